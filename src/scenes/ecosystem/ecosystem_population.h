#pragma once
// Who lives in the Ecosystem: groups of one species each, placed together (a herd) or apart (lone
// hunters), on land, in the air or in the sea. 200 creatures in all.

#include <span>

namespace dinosim {

struct EcosystemGroup {
    const char* species;
    int count;
    enum class Place { Herd, Alone, Sea } place;
    float spacing = 5;  // metres between neighbours of a herd (more for the giants)
};

std::span<const EcosystemGroup> EcosystemPopulation();

}  // namespace dinosim
