#pragma once
// The four-legged species: the quadrupeds Anky, Steg, Kent (tail swingers), Tric, Styra, Proto
// (horned heads), Oura, Para, Igua (hadrosaur-like, with seated states and a rise action). The
// sauropods (sauropod.h) and the sprawlers (sprawler.h) build on the same base.
//
// Every physics step: status, drive (AI or player), support against gravity, the state mapping
// to pushes, sounds, attack windows and posture flags, then head steering. After animation: the
// neck and head take the head angles, the tail swings against the turn, the limb roots lean
// with the body roll, the jaw opens on a hit, and the four feet find the ground.
//
// State names are the species prefix, a bar and the state ("Kent|Walk"); each species lists the
// ones it tests in StateNames(). Names are hashed once per creature; the step compares ints.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "creature/creature.h"

namespace dinosim {

class Quadruped : public Creature {
  public:
    // What the animal fights with; decides the attack states and their flags and sounds.
    enum class Weapon { None, Tail, Horns, Thumb, Jaws };

    // Body lean in fast turns: roll moves toward gain × spineX by `rate`, within ±limit.
    struct RunLean {
        float gain = 0, rate = 0, limit = 0;
    };

    // What tells one species of the family from another.
    struct Traits {
        std::string prefix;      // the model node's name and the state prefix
        std::string stepClip;    // footstep on dry ground
        std::string landClip;    // body falling on land
        std::string splashClip;  // footstep at the surface, body falling into water
        std::string sniffClip;
        ActionCodes codes;
        float walk = 15, run = 60, back = 15, strafe = 8;
        IkType ik = IkType::Quad;
        float maxX = 40, maxY = 0, headStep = 0.5f;  // RotateBone's limits and step
        float feetOffset = 0;  // × size: the Quad leg solver's correction to the foot length
        Weapon weapon = Weapon::None;
        bool seated = false;  // sits down and rises again ("ToSit1", "SitIdle", "ToStand1")
        bool giant = false;   // a sauropod: one set of idles, steps and death
        RunLean lean;
    };

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionStay(const Collision& collision) override;

    // Plays a named sound at its fifteenth of the cycle (once per cycle): "Growl", "Bite",
    // "Repose", "Die" (which marks the creature dead), "Step", "Atk", "Sniff", "Food".
    void PlaySound(std::string_view name, int time);

    // The constants this species passes to the shared creature code (checkable against the
    // species data).
    const Traits& traits() const { return traits_; }
    // Every state name this creature tests, prefixed ("Kent|Walk").
    const std::vector<std::string>& stateNames() const { return names_; }

    // Bone names the family looks up under the model (missing ones are skipped).
    static const std::vector<std::string>& BoneNames();

  protected:
    // `ownStates` are the states a sub-family adds (without prefix); MapOwnState gets their
    // index in this list.
    explicit Quadruped(Traits traits, std::span<const char* const> ownStates = {});

    // Every state name a species with these traits tests (the sub-family's own appended).
    static std::vector<std::string> NamesFor(const Traits& traits,
                                             std::span<const char* const> ownStates = {});

    // Hooks for the sub-families.
    virtual void Support() { WalkerSupport(); }
    virtual void MapOwnState(int /*index*/, float /*t*/) {}
    virtual bool CanMoveHead() const { return true; }

    // The model's "Root" bone (null when the model has none).
    Node* rootBone() const;
    // Attack window of this step (a tail swing also holds the spine straight).
    void Strike();
    // The body is held in place (eating, sleeping, sitting, rearing): posture resets.
    void Pin() { onReset = isConstrained = true; }
    // Two footfalls per cycle, the gait's rhythm.
    void Steps() {
        PlaySound("Step", 6);
        PlaySound("Step", 13);
    }

  private:
    struct Clips {
        AudioClipPtr voice1, voice2, voice3, voice4, bite, idle, sniff, swallow;
        AudioClipPtr step, land, splash, waterflush, hitJaw, hitHead, hitTail;
    };
    struct Bones {
        static constexpr std::size_t kMaxNeck = 8, kMaxTail = 12;  // Neck0…Neck7, Tail0…Tail11
        std::array<NodeRef, kMaxNeck> neck;
        std::array<NodeRef, kMaxTail> tail;
        std::size_t necks = 0, tails = 0;
        NodeRef root;
        // Hind right, hind left, fore right, fore left; each upper joint, middle joint, foot.
        std::array<NodeRef, 12> limbs;
    };
    // Hashes of one list of state names; Find gives the index of a hash or −1.
    struct StateTable {
        std::vector<int> hashes;
        int Find(int hash) const;
    };

    void MapState();
    void MapCommonState(int state, float t);
    void LeanIntoTurn();
    void PoseBones(Node* jaw);

    Traits traits_;
    std::vector<std::string> names_;
    StateTable common_;
    StateTable own_;
    Clips clips_;
    Bones bones_;
};

// --- tail swingers -------------------------------------------------------------------------------
class Kent final : public Quadruped {
  public:
    Kent();
    static const std::vector<std::string>& StateNames();
};
class Anky final : public Quadruped {
  public:
    Anky();
    static const std::vector<std::string>& StateNames();
};
class Steg final : public Quadruped {
  public:
    Steg();
    static const std::vector<std::string>& StateNames();
};

// --- horned heads --------------------------------------------------------------------------------
class Tric final : public Quadruped {
  public:
    Tric();
    static const std::vector<std::string>& StateNames();
};
class Styra final : public Quadruped {
  public:
    Styra();
    static const std::vector<std::string>& StateNames();
};
class Proto final : public Quadruped {
  public:
    Proto();
    static const std::vector<std::string>& StateNames();
};

// --- seated hadrosaur-likes ----------------------------------------------------------------------
class Oura final : public Quadruped {
  public:
    Oura();
    static const std::vector<std::string>& StateNames();
};
class Para final : public Quadruped {
  public:
    Para();
    static const std::vector<std::string>& StateNames();
};
class Igua final : public Quadruped {
  public:
    Igua();
    static const std::vector<std::string>& StateNames();
};

}  // namespace dinosim
