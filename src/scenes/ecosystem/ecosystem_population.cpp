/*
 * Holds the fixed table the Ecosystem scene is populated from. The scene walks it twice, once to
 * count the sites it needs and once to place the creatures, so earlier rows get first pick of the
 * sites. A Herd row asks for one site and an Alone row for one per creature: 16 herds, 44 lone
 * hunters and 8 spares make 68. The scene also finds creatures by these species names when it sets
 * up paths, enemies and friends.
 */
#include "scenes/ecosystem/ecosystem_population.h"

namespace dinosim {

namespace {

using Place = EcosystemGroup::Place;

// clang-format off
constexpr EcosystemGroup kPopulation[] = {
    // Herds of herbivores (99).
    {"Galli", 11, Place::Herd}, {"Para", 11, Place::Herd},  {"Oura", 10, Place::Herd},
    {"Tric", 8, Place::Herd, 8},   {"Steg", 6, Place::Herd, 8},   {"Anky", 6, Place::Herd, 8},
    {"Kent", 8, Place::Herd},   {"Pachy", 9, Place::Herd},  {"Proto", 10, Place::Herd},
    {"Igua", 8, Place::Herd},   {"Styra", 6, Place::Herd},  {"Brach", 4, Place::Herd, 16},
    {"Arge", 2, Place::Herd, 22},
    // Predators on land, each on its own (44).
    {"Rap", 8, Place::Alone},   {"Dilo", 5, Place::Alone},  {"Carn", 3, Place::Alone},
    {"Rex", 2, Place::Alone},   {"Spino", 2, Place::Alone}, {"Bary", 3, Place::Alone},
    {"Troo", 5, Place::Alone},  {"Comp", 6, Place::Alone},  {"Ovi", 4, Place::Alone},
    {"Dime", 3, Place::Alone},  {"Sarco", 3, Place::Alone},
    // Flyers (16).
    {"Ptera", 6, Place::Herd},  {"Dimo", 6, Place::Herd},   {"Quet", 4, Place::Herd},
    // Swimmers (41).
    {"Plesio", 4, Place::Sea},  {"Ichthy", 6, Place::Sea},  {"Mosa", 2, Place::Sea},
    {"Came", 3, Place::Sea},    {"Ammo", 5, Place::Sea},    {"Dunk", 3, Place::Sea},
    {"Heli", 3, Place::Sea},    {"Oncho", 3, Place::Sea},   {"Xena", 4, Place::Sea},
    {"Anom", 4, Place::Sea},    {"Leed", 2, Place::Sea},    {"Arche", 2, Place::Sea},
};
// clang-format on

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const EcosystemGroup> EcosystemPopulation() {
    return kPopulation;
}

}  // namespace dinosim
