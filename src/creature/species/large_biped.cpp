/*
 * Runs the physics step of the large walkers, with the flags cleared before the drive and the
 * state table so that each step sets them afresh; the species differ here only in family, name and
 * action codes.
 */
#include "creature/species/large_biped.h"

namespace dinosim {

namespace {

constexpr ActionCodes kCarnivoreCodes{1, 2, 3, 4, 5, 6, 7, 0};
constexpr ActionCodes kPachyCodes{1, 2, 3, 0, 4, 5, 6, 0};

constexpr Biped::BoneNames kBones{{"Spine0", "Spine2", "Neck0", "Neck1", "Neck2"},
                                  {"Tail2", "Tail3", "Tail4", "Tail5", "Tail6"}};

}  // namespace

LargeBiped::LargeBiped(std::string_view family, std::string_view species, const ActionCodes& codes)
    : Biped(family, species, {}, kBones, IkType::LgBiped), codes_(codes) {}

Carn::Carn() : LargeBiped(kFamily, "Carn", kCarnivoreCodes) {}
Rex::Rex() : LargeBiped(kFamily, "Rex", kCarnivoreCodes) {}
Spino::Spino() : LargeBiped(kFamily, "Spino", kCarnivoreCodes) {}
Bary::Bary() : LargeBiped(kFamily, "Bary", kCarnivoreCodes) {}
// Inside this constructor kFamily is Pachy's own constant, which hides the one in LargeBiped, so
// the family passed on is "pachy" and not "large_biped".
Pachy::Pachy() : LargeBiped(kFamily, "Pachy", kPachyCodes) {}

const std::vector<std::string>& LargeBiped::BoneNames() {
    static const std::vector<std::string> names = AllBoneNames(kBones);
    return names;
}

void LargeBiped::FixedUpdate() {
    StatusUpdate();
    if (SleepIfInactive()) return;
    onReset = onAttack = isConstrained = false;
    Drive(codes_);
    WalkerSupport();
    RunStateTable();
    SettleSupport();
    RotateBone(IkType::LgBiped, 65, 0, true, 0.5f);
}

}  // namespace dinosim
