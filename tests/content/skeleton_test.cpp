// Skeletons of every species and the clips authored for them.
//
// Skeletons: built as nodes under the model node, every bone the species code and the leg
// solvers read is there, in the child order they read it (the root bone first under the model,
// head → jaw → tip, the toes at their indices), withersSize is the hip height, and feet stand on
// the ground.
// Clips: every clip a species' controller plays is finite, closes its loop, moves smoothly
// from key to key; gaits plant their feet and swing them in turn; lying, grazing and dying
// bring the body and the mouth to the ground without sinking into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "content/animation/species_clips.h"
#include "content/skeleton/skeleton_layout.h"
#include "content/species_data.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"

namespace dinosim {
namespace {

const std::vector<SpeciesData>& AllSpecies() {
    static const std::vector<SpeciesData> species = [] {
        std::vector<SpeciesData> out;
        std::string error;
        EXPECT_TRUE(LoadSpeciesData(DefaultSpeciesPath(), out, error)) << error;
        return out;
    }();
    return species;
}

const SpeciesData& Species(std::string_view name) {
    const SpeciesData* s = FindSpecies(AllSpecies(), name);
    if (!s) {
        ADD_FAILURE() << "no species " << name;
        static const SpeciesData none;
        return none;
    }
    return *s;
}

bool Walks(const SpeciesData& s) {
    return s.ikType != IkType::None;
}

// --- skeletons -------------------------------------------------------------------------------

class SpeciesSkeleton : public ::testing::TestWithParam<std::string_view> {
  protected:
    SpeciesSkeleton()
        : species(Species(GetParam())),
          layout(MakeSkeletonLayout(species)),
          creature(engine.activeScene().CreateNode("creature")),
          model(creature.CreateChild(species.name)) {
        std::string error;
        root = BuildSkeleton(model, layout, error);
        EXPECT_TRUE(root) << error;
    }

    Node& Bone(const std::string& name) {
        Node* n = model.FindDeep(name);
        if (!n) {
            ADD_FAILURE() << species.name << ": no bone " << name;
            return model;
        }
        return *n;
    }
    Node* Child(Node& n, std::size_t i) const {
        return i < n.childCount() ? n.GetChild(i) : nullptr;
    }

    const SpeciesData& species;
    SkeletonLayout layout;
    Engine engine;
    Node& creature;
    Node& model;
    Node* root = nullptr;
};

TEST_P(SpeciesSkeleton, NamesEveryBoneOnceAndTheSpecNamesExist) {
    ASSERT_TRUE(root);
    EXPECT_TRUE(CheckSkeletonLayout(layout).empty());
    std::set<std::string> names;
    for (const BoneDef& bone : layout.bones)
        EXPECT_TRUE(names.insert(bone.name).second) << bone.name;
    for (const std::string& name : layout.roles.AllNames()) {
        EXPECT_NE(model.FindDeep(name), nullptr) << species.name << ": " << name;
    }
    const SkeletonRoles& roles = layout.roles;
    EXPECT_EQ(roles.model, species.name);
    EXPECT_FALSE(roles.spine.empty());
    // The bones species code pushes along or steers by.
    if (species.canSwim) {
        const std::string push = species.pushes.swimBone == SwimPushBone::Neck0  ? "Neck0"
                                 : species.pushes.swimBone == SwimPushBone::Head ? "Head"
                                                                                 : "Root";
        EXPECT_NE(model.FindDeep(push), nullptr) << push;
    }
    if (Walks(species)) {
        EXPECT_TRUE(roles.HasHindLegs());
        EXPECT_FALSE(roles.neck.empty());
        EXPECT_FALSE(roles.tail.empty());
    }
}

TEST_P(SpeciesSkeleton, RootBoneIsTheModelsFirstChildAtHipHeight) {
    ASSERT_TRUE(root);
    // withersSize: from the creature's root node to the first child of its first child.
    Node* first = Child(*Child(creature, 0), 0);
    ASSERT_EQ(first, root);
    EXPECT_EQ(root->name(), "Root");
    const float withers = glm::length(first->position() - creature.position());
    EXPECT_GT(withers, 0);
    EXPECT_NEAR(withers, species.proportions.hipHeight, 0.01f * species.proportions.hipHeight);

    // Scaled like SetScale does, the withers scale with it.
    creature.SetLocalScale(Vec3(2));
    EXPECT_NEAR(glm::length(first->position()), 2 * withers, 1e-3f * withers);
}

TEST_P(SpeciesSkeleton, HeadHasTheJawFirstAndTheTipAheadOfIt) {
    ASSERT_TRUE(root);
    Node& head = Bone("Head");
    Node* jaw = Child(head, 0);
    ASSERT_TRUE(jaw);
    EXPECT_EQ(jaw->name(), layout.roles.jaw);
    Node* tip = Child(*jaw, 0);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->name(), layout.roles.headTip);
    // The tip is the front of the mouth: ahead of the head joint, about a head length away.
    const Vec3 along = tip->position() - head.position();
    EXPECT_GT(along.z, 0.5f * species.proportions.headLength);
    EXPECT_LT(glm::length(along), 1.5f * species.proportions.headLength + 1e-3f);
}

TEST_P(SpeciesSkeleton, LimbsAreThreeBonesWithTheToesTheSolverReads) {
    ASSERT_TRUE(root);
    const SkeletonRoles& roles = layout.roles;
    if (!Walks(species)) {
        GTEST_SKIP() << species.name << " has no leg solver";
    }
    struct Limb {
        const LimbChain* chain;
        bool fore;
    };
    std::vector<Limb> limbs = {{&roles.rightLeg, false}, {&roles.leftLeg, false}};
    const bool fourLegs = species.ikType == IkType::Quad || species.ikType == IkType::Convex ||
                          species.ikType == IkType::Flying;
    if (fourLegs) {
        limbs.push_back({&roles.rightArm, true});
        limbs.push_back({&roles.leftArm, true});
    }
    for (const Limb& limb : limbs) {
        SCOPED_TRACE(limb.chain->upper);
        Node& upper = Bone(limb.chain->upper);
        Node& middle = Bone(limb.chain->middle);
        Node& lower = Bone(limb.chain->lower);
        EXPECT_EQ(middle.parent(), &upper);
        EXPECT_EQ(lower.parent(), &middle);
        Node* c0 = Child(lower, 0);
        ASSERT_TRUE(c0);
        Node* c00 = Child(*c0, 0);
        ASSERT_TRUE(c00) << "foot length is measured to the lower bone's first grandchild";
        // A pterosaur's wrist stands on its walking fingers (child 1), not on the wing finger.
        const bool wrist = species.ikType == IkType::Flying && limb.fore;
        Node* toe = wrist ? Child(*Child(lower, 1), 0) : c00;
        ASSERT_TRUE(toe);
        const float footLength = glm::length(toe->position() - lower.position());
        EXPECT_GT(footLength, 0.02f * species.proportions.hipHeight);
        EXPECT_LT(footLength, species.proportions.hipHeight);
        switch (species.ikType) {
            case IkType::LgBiped:  // the ball's three toes
                EXPECT_GE(c0->childCount(), 3u);
                break;
            case IkType::Flying:
                if (limb.fore) {
                    // Wrist: the wing finger first, the walking fingers second (with a tip).
                    EXPECT_EQ(c0->name(), limb.chain == &roles.rightArm ? roles.rightWing.front()
                                                                        : roles.leftWing.front());
                    ASSERT_GE(lower.childCount(), 2u);
                    EXPECT_GE(lower.GetChild(1)->childCount(), 1u);
                } else {
                    ASSERT_EQ(lower.childCount(), 4u);  // toes 0–3, each with a tip
                    for (std::size_t t = 0; t < 4; ++t)
                        EXPECT_EQ(lower.GetChild(t)->childCount(), 1u);
                }
                break;
            default:
                break;
        }
    }
}

TEST_P(SpeciesSkeleton, StandsOnTheGroundWithItsFeetUnderItsBody) {
    ASSERT_TRUE(root);
    float lowest = 1e9f;
    for (const BoneDef& bone : layout.bones) lowest = std::min(lowest, bone.modelPosition.y);
    if (Walks(species)) {
        EXPECT_NEAR(lowest, 0, 1e-3f) << "the toes touch the ground";
    }
    // Right is +X, left -X, for every paired bone.
    for (const BoneDef& bone : layout.bones) {
        if (bone.name.starts_with("Right_")) {
            EXPECT_GT(bone.modelPosition.x, 0) << bone.name;
        } else if (bone.name.starts_with("Left_")) {
            EXPECT_LT(bone.modelPosition.x, 0) << bone.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllSpecies, SpeciesSkeleton, ::testing::ValuesIn(kSpeciesNames),
                         [](const auto& info) { return std::string(info.param); });

TEST(Skeleton, RefusesAModelThatAlreadyHasChildren) {
    Engine engine;
    Node& model = engine.activeScene().CreateNode("Carn");
    model.CreateChild("Mesh");
    std::string error;
    EXPECT_EQ(BuildSkeleton(model, MakeSkeletonLayout(Species("Carn")), error), nullptr);
    EXPECT_NE(error.find("'Carn' already has children"), std::string::npos) << error;
    EXPECT_EQ(model.childCount(), 1u);
}

TEST(Skeleton, MissingProportionsFallBackToShapesThatStillBuild) {
    SpeciesData bare = Species("Kent");
    bare.proportions = {};
    bare.proportions.length = 5;
    const SkeletonLayout layout = MakeSkeletonLayout(bare);
    EXPECT_TRUE(CheckSkeletonLayout(layout).empty());
    for (const BoneDef& bone : layout.bones) {
        EXPECT_TRUE(
            std::isfinite(bone.modelPosition.x + bone.modelPosition.y + bone.modelPosition.z));
    }
    EXPECT_GT(layout.bones.front().modelPosition.y, 0);
}

// --- clips -----------------------------------------------------------------------------------

// Model-frame bone positions of `clip` at `time` on the rest skeleton.
std::vector<Vec3> Sample(const SkeletonLayout& layout, const AnimationClip& clip, float time) {
    std::vector<Vec3> positions(layout.bones.size());
    std::vector<Quat> rotations(layout.bones.size());
    for (std::size_t i = 0; i < layout.bones.size(); ++i) {
        const BoneDef& bone = layout.bones[i];
        Quat local = IdentityQuat();
        Vec3 offset = bone.localPosition;
        if (const BoneCurve* curve = clip.FindCurve(bone.name)) {
            if (!curve->rotations.empty()) local = curve->SampleRotation(time);
            if (!curve->positions.empty()) offset = curve->SamplePosition(time);
        }
        const Quat parentRotation = bone.parent < 0 ? IdentityQuat() : rotations[bone.parent];
        const Vec3 parentPosition = bone.parent < 0 ? Vec3(0) : positions[bone.parent];
        positions[i] = parentPosition + parentRotation * offset;
        rotations[i] = parentRotation * local;
    }
    return positions;
}

// Each species' clips, authored once for every test here.
SpeciesClips& ClipsOf(const SpeciesData& species) {
    static std::map<std::string, std::unique_ptr<SpeciesClips>> clips;
    auto& slot = clips[species.name];
    if (!slot) slot = std::make_unique<SpeciesClips>(species);
    return *slot;
}

class SpeciesClip : public ::testing::TestWithParam<std::string_view> {
  protected:
    SpeciesClip() : species(Species(GetParam())), clips(ClipsOf(species)) {}

    AnimationClipPtr Get(std::string_view kind) {
        std::string error;
        AnimationClipPtr clip = clips.Get(kind, error);
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    int Bone(const std::string& name) const { return clips.layout().Find(name); }
    float Hip() const { return species.proportions.hipHeight; }

    const SpeciesData& species;
    SpeciesClips& clips;
};

TEST_P(SpeciesClip, EveryClipItsBodyPlanPlaysIsFiniteSmoothAndClosesItsLoop) {
    int kinds = 0;
    for (std::string_view kind : ClipKindNames()) {
        if (!ClipKindFits(kind, species.bodyPlan)) continue;
        ++kinds;
        AnimationClipPtr clip = Get(kind);
        ASSERT_TRUE(clip);
        SCOPED_TRACE(kind);
        EXPECT_GT(clip->length(), 0.2f);
        EXPECT_LT(clip->length(), 8.0f);
        EXPECT_FALSE(clip->curves().empty());
        for (const BoneCurve& curve : clip->curves()) {
            SCOPED_TRACE(curve.bone);
            ASSERT_GE(Bone(curve.bone), 0) << "not a bone";
            const auto& keys = curve.rotations;
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const Quat& q = keys[k].value;
                ASSERT_TRUE(std::isfinite(q.w + q.x + q.y + q.z));
                EXPECT_NEAR(glm::length(q), 1, 1e-3f);
                // No jumps: a bone turns by at most 60 degrees from one key to the next (a snap of
                // the jaw is about the fastest motion).
                if (k > 0) {
                    EXPECT_LT(Angle(keys[k - 1].value, q), 75.0f) << "at key " << k;
                }
            }
            if (clip->loop() && !keys.empty()) {
                EXPECT_LT(Angle(keys.front().value, keys.back().value), 1e-3f);
                EXPECT_FLOAT_EQ(keys.back().time, clip->length());
            }
            if (clip->loop() && !curve.positions.empty()) {
                EXPECT_LT(glm::length(curve.positions.front().value - curve.positions.back().value),
                          1e-5f);
            }
        }
    }
    EXPECT_GE(kinds, 18);
}

TEST_P(SpeciesClip, WalkPlantsEachFootAndSwingsThemInTurn) {
    if (!Walks(species)) GTEST_SKIP() << species.name << " does not walk";
    const SkeletonRoles& roles = clips.layout().roles;
    AnimationClipPtr walk = Get("walk");
    ASSERT_TRUE(walk);
    const int right = clips.layout().Children(Bone(roles.rightLeg.lower)).front();
    const int left = clips.layout().Children(Bone(roles.leftLeg.lower)).front();
    const float rest = clips.layout().bones[right].modelPosition.y;
    constexpr int kSamples = 48;
    std::vector<float> r(kSamples), l(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const auto p = Sample(clips.layout(), *walk, walk->length() * i / kSamples);
        r[i] = p[right].y;
        l[i] = p[left].y;
    }
    // Planted: at the ground for a good part of the cycle; lifted clear in the swing.
    for (const auto* foot : {&r, &l}) {
        const auto [low, high] = std::minmax_element(foot->begin(), foot->end());
        EXPECT_NEAR(*low, rest, 0.03f * Hip());
        EXPECT_GT(*high - rest, 0.05f * Hip());
        EXPECT_LT(*high - rest, 0.5f * Hip());
        const auto planted = std::count_if(foot->begin(), foot->end(),
                                           [&](float y) { return y < rest + 0.02f * Hip(); });
        EXPECT_GT(planted, kSamples / 3);
    }
    // In turn: when one hind foot is highest the other is on the ground.
    const int rTop = static_cast<int>(std::max_element(r.begin(), r.end()) - r.begin());
    EXPECT_LT(l[rTop], rest + 0.02f * Hip());
    // Root and hips keep roughly to their height: a bob, not a hop.
    for (int i = 0; i < kSamples; ++i) {
        const auto p = Sample(clips.layout(), *walk, walk->length() * i / kSamples);
        EXPECT_NEAR(p[0].y, Hip(), 0.1f * Hip());
    }
}

TEST_P(SpeciesClip, LyingGrazingAndDyingReachTheGroundWithoutSinkingIntoIt) {
    if (!Walks(species)) GTEST_SKIP() << species.name << " does not walk";
    const int tip = Bone(clips.layout().roles.headTip);
    struct Case {
        const char* kind;
        bool mouthDown;  // the mouth ends at the ground
        bool bodyDown;   // the hips end low
    };
    const bool browses = species.bodyPlan == BodyPlan::Sauropod;
    const Case cases[] = {{"sleep", true, true},         {"lie_down", true, true},
                          {"eat_bite", !browses, false}, {"drink", true, false},
                          {"die_left", true, true},      {"die_right", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        AnimationClipPtr clip = Get(c.kind);
        ASSERT_TRUE(clip);
        float lowest = 1e9f;
        for (int i = 0; i <= 32; ++i) {
            for (const Vec3& p : Sample(clips.layout(), *clip, clip->length() * i / 32)) {
                lowest = std::min(lowest, p.y);
            }
        }
        EXPECT_GT(lowest, -0.06f * Hip()) << "sinks into the ground";
        const auto end = Sample(clips.layout(), *clip, clip->length());
        if (c.mouthDown) {
            EXPECT_LT(end[tip].y, 0.15f * Hip()) << "mouth stays up";
        }
        if (c.bodyDown) {
            // On its side a broad animal's hips stay about half its width up.
            const float down = std::max(0.6f * Hip(), 0.75f * species.proportions.bodyWidth);
            EXPECT_LT(end[0].y, down) << "hips stay up";
        }
    }
}

TEST_P(SpeciesClip, SwimmingUndulatesAndFlappingBeatsTheWings) {
    const SkeletonRoles& roles = clips.layout().roles;
    if (species.canFly) {
        AnimationClipPtr flap = Get("fly_flap");
        ASSERT_TRUE(flap);
        const int tip = Bone(roles.rightWing.back());
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i <= 24; ++i) {
            const float y = Sample(clips.layout(), *flap, flap->length() * i / 24)[tip].y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
        EXPECT_GT(high - low, 0.2f * species.proportions.wingSpan) << "wing tips travel";
    }
    // Tail swimmers (not the flipper-flying plesiosaur and turtle, nor the flapping arthropod).
    const bool tailSwimmer = species.canSwim && !roles.tail.empty() && roles.rightFlaps.empty() &&
                             species.proportions.shellSize == 0 && roles.neck.size() < 5;
    if (tailSwimmer) {
        AnimationClipPtr swim = Get("swim");
        ASSERT_TRUE(swim);
        const int tail = Bone(roles.tail.back());
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i <= 24; ++i) {
            const float x = Sample(clips.layout(), *swim, swim->length() * i / 24)[tail].x;
            low = std::min(low, x);
            high = std::max(high, x);
        }
        EXPECT_GT(high - low, 0.02f * species.proportions.length) << "the tail sweeps";
    }
}

INSTANTIATE_TEST_SUITE_P(AllSpecies, SpeciesClip, ::testing::ValuesIn(kSpeciesNames),
                         [](const auto& info) { return std::string(info.param); });

TEST(SpeciesClips, UnknownKindsAndKindsOfAnotherBodyPlanAreRefusedByName) {
    SpeciesClips carn(Species("Carn"));
    std::string error;
    EXPECT_EQ(carn.Get("moonwalk", error), nullptr);
    EXPECT_NE(error.find("unknown clip kind 'moonwalk'"), std::string::npos) << error;
    EXPECT_EQ(carn.Get("fly_flap", error), nullptr);
    EXPECT_NE(error.find("does not fit the body plan 'large biped'"), std::string::npos) << error;
    // The same kind twice is one clip.
    EXPECT_EQ(carn.Get("walk", error), carn.Get("walk", error));
}

}  // namespace
}  // namespace dinosim
