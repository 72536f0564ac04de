// After animation every species turns its head, neck, spine, tail, jaw and body and bends its
// legs on top of the animated pose. Those turns must go on the pose the animator has just
// written, once: on a pose that was not rewritten they would add up frame after frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/species_data.h"
#include "creature/ground/ground_world.h"
#include "platform/animation/animator.h"
#include "platform/core/node.h"

namespace dinosim {
namespace {

void CollectBones(const Node& node, std::vector<const Node*>& out) {
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        out.push_back(node.GetChild(i));
        CollectBones(*node.GetChild(i), out);
    }
}

struct Posed {
    Creature* creature;
    std::vector<const Node*> bones;
    std::vector<Quat> rotations;

    void Snapshot() {
        rotations.clear();
        for (const Node* bone : bones) rotations.push_back(bone->localRotation());
    }
    // The first bone whose rotation moved since the snapshot, or null.
    const Node* Moved() const {
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const float dot = std::abs(glm::dot(bones[i]->localRotation(), rotations[i]));
            if (dot < 1 - 1e-6f) return bones[i];
        }
        return nullptr;
    }
};

TEST(AfterAnimation, TurnsGoOnTheFreshPoseOnceAndNeverAddUp) {
    std::vector<SpeciesData> species;
    std::string error;
    ASSERT_TRUE(LoadSpeciesData(DefaultSpeciesPath(), species, error)) << error;
    testing::GroundWorld w([](float, float) { return 40.0f; });
    std::vector<Posed> all;
    for (std::size_t i = 0; i < species.size(); ++i) {
        const float x = -60 + 20.0f * static_cast<float>(i % 7);
        const float z = -60 + 20.0f * static_cast<float>(i / 7);
        all.push_back({&w.Place(species[i].name, x, z, 30), {}, {}});
        CollectBones(all.back().creature->GetNode(), all.back().bones);
    }
    w.camera->SetPosition({0, 150, -120});
    w.camera->LookAt({0, 40, 0});
    w.Frames(30);

    // Time stands still (a frozen animation also freezes the steering angles), and every turn
    // the species make after animation is set; the legs' hip correction settles in a few
    // frames.
    for (Posed& p : all) {
        Creature& c = *p.creature;
        c.animSpeed = 0;
        c.headX = 20;
        c.headY = 10;
        c.spineX = 15;
        c.pitch = 8;
        c.roll = 6;
        c.lastHit = 3;
    }
    w.Frames(20);
    for (Posed& p : all) p.Snapshot();

    // Each frame the animator writes the same pose and the same turns go on it.
    w.Frames(3);
    for (const Posed& p : all) {
        const Node* moved = p.Moved();
        EXPECT_EQ(moved, nullptr) << p.creature->GetNode().name() << ": "
                                  << (moved ? moved->name() : "") << " turned again";
    }

    // An animator that writes no pose (disabled here, like one culled) leaves the bones as
    // they were.
    for (Posed& p : all) p.creature->anm.Get()->SetEnabled(false);
    w.Frames(3);
    for (const Posed& p : all) {
        const Node* moved = p.Moved();
        EXPECT_EQ(moved, nullptr) << p.creature->GetNode().name() << ": "
                                  << (moved ? moved->name() : "") << " turned without a pose";
    }
}

}  // namespace
}  // namespace dinosim
