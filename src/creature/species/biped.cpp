/*
 * Looks up a two-legged creature's bones by name once in Start, then works on those cached
 * references in every LateUpdate, first posing the body and then placing the feet. The constructor
 * only stores the names, so LateUpdate does nothing until Start has run.
 */
#include "creature/species/biped.h"

#include <iterator>

#include "platform/core/node.h"

namespace dinosim {

namespace {
// Order matters: LateUpdate takes entries 0 and 3 as the hips and passes all six on by position.
constexpr const char* kLegBones[] = {"Right_Hips", "Right_Leg", "Right_Foot0",
                                     "Left_Hips",  "Left_Leg",  "Left_Foot0"};
}  // namespace

// The bone table is held by reference, not copied, so it must outlive the creature.
Biped::Biped(std::string_view family, std::string_view species,
             std::span<const char* const> actions, const BoneNames& bones, IkType ik)
    : TableSpecies(family, species, actions), names_(bones), ik_(ik) {}

std::vector<std::string> Biped::AllBoneNames(const BoneNames& bones) {
    std::vector<std::string> all(bones.steered.begin(), bones.steered.end());
    all.insert(all.end(), bones.tail.begin(), bones.tail.end());
    all.insert(all.end(), std::begin(kLegBones), std::end(kLegBones));
    return all;
}

void Biped::Start() {
    TableSpecies::Start();
    for (std::size_t i = 0; i < steered_.size(); ++i)
        steered_[i] = NodeRef(FindBone(names_.steered[i]));
    for (std::size_t i = 0; i < tail_.size(); ++i) tail_[i] = NodeRef(FindBone(names_.tail[i]));
    for (std::size_t i = 0; i < legs_.size(); ++i) legs_[i] = NodeRef(FindBone(kLegBones[i]));
    posed_ = true;
}

void Biped::LateUpdate() {
    if (!isActive || !posed_) return;
    if (PoseIsFresh()) {  // without a new pose nothing is turned and no bone need be read
        WarmHeadChain();  // the spine and neck bones steered are on it
        WarmBones(tail_);
        WarmBones(legs_);
    }
    // Called without a fresh pose too; only the warming above is conditional.
    PoseBipedBones(steered_, tail_, legs_[0], legs_[3]);
    GetGroundPos(ik_, legs_[0].Get(), legs_[1].Get(), legs_[2].Get(), legs_[3].Get(),
                 legs_[4].Get(), legs_[5].Get());
    MarkPoseSteered();
}

}  // namespace dinosim
