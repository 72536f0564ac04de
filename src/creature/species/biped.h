#pragma once
// What the two-legged families share after animation: the head steering spread over the spine
// and neck bones and the head, the tail swinging against the turn, the hips leaning into it,
// the jaw opened by a recent hit, and the feet finding the ground.

#include <array>
#include <string>
#include <vector>

#include "creature/species/table_species.h"

namespace dinosim {

class Biped : public TableSpecies {
  public:
    // The bones a family steers and swings; the legs are the same for every biped.
    struct BoneNames {
        std::array<const char*, 5> steered;  // spine and neck, from the hips forward
        std::array<const char*, 5> tail;
    };

    void Start() override;
    void LateUpdate() override;

  protected:
    Biped(std::string_view family, std::string_view species, std::span<const char* const> actions,
          const BoneNames& bones, IkType ik);

    // Every bone a family with these names looks up (besides the head, the creature's own link).
    static std::vector<std::string> AllBoneNames(const BoneNames& bones);

  private:
    const BoneNames& names_;
    IkType ik_;
    bool posed_ = false;
    std::array<NodeRef, 5> steered_, tail_;
    std::array<NodeRef, 6> legs_;  // hips, leg, foot: right, then left
};

}  // namespace dinosim
