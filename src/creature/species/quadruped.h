#pragma once
// The four-legged species: the quadrupeds Anky, Steg, Kent (tail swingers), Tric, Styra, Proto
// (horned heads), Oura, Para, Igua (hadrosaur-like, with seated states and a rise action). The
// sauropods (sauropod.h) and the sprawlers (sprawler.h) build on the same base.
//
// What each animation state does (pushes, sounds, attack windows, posture flags) is the
// family's behaviour table (assets/controllers/quadruped.json). This code adds the support
// against gravity and, after animation, the posing: the neck and head take the head angles,
// the tail swings against the turn, the limb roots lean with the body roll, the jaw opens on a
// hit, and the four feet find the ground.

#include <array>
#include <string>
#include <vector>

#include "creature/species/table_species.h"

namespace dinosim {

class Quadruped : public TableSpecies {
  public:
    static constexpr const char* kFamily = "quadruped";

    // What the shared creature code gets from the species besides its data.
    struct Traits {
        ActionCodes codes;
        IkType ik = IkType::Quad;
        float maxX = 40, maxY = 0, headStep = 0.5f;  // RotateBone's limits and step
        float feetOffset = 0;  // × size: the Quad leg solver's correction to the foot length
    };

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    const Traits& traits() const { return traits_; }

    // Bone names the family looks up under the model (missing ones are skipped).
    static const std::vector<std::string>& BoneNames();

  protected:
    Quadruped(std::string_view species, const Traits& traits);

    // Hooks for the sub-families.
    virtual void Support() { WalkerSupport(); }
    virtual bool CanMoveHead() const { return true; }

    // The model's "Root" bone (null when the model has none).
    Node* rootBone() const;

  private:
    struct Bones {
        static constexpr std::size_t kMaxNeck = 8, kMaxTail = 12;  // Neck0…Neck7, Tail0…Tail11
        std::array<NodeRef, kMaxNeck> neck;
        std::array<NodeRef, kMaxTail> tail;
        std::size_t necks = 0, tails = 0;
        NodeRef root;
        // Hind right, hind left, fore right, fore left; each upper joint, middle joint, foot.
        std::array<NodeRef, 12> limbs;
    };

    void PoseBones(Node* jaw);

    Traits traits_;
    Bones bones_;
};

// --- tail swingers -------------------------------------------------------------------------------
class Kent final : public Quadruped {
  public:
    Kent();
};
class Anky final : public Quadruped {
  public:
    Anky();
};
class Steg final : public Quadruped {
  public:
    Steg();
};

// --- horned heads --------------------------------------------------------------------------------
class Tric final : public Quadruped {
  public:
    Tric();
};
class Styra final : public Quadruped {
  public:
    Styra();
};
class Proto final : public Quadruped {
  public:
    Proto();
};

// --- seated hadrosaur-likes ----------------------------------------------------------------------
class Oura final : public Quadruped {
  public:
    Oura();
};
class Para final : public Quadruped {
  public:
    Para();
};
class Igua final : public Quadruped {
  public:
    Igua();
};

}  // namespace dinosim
