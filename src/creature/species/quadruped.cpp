#include "creature/species/quadruped.h"

#include <algorithm>
#include <iterator>

#include "platform/core/node.h"
#include "platform/math/math.h"

namespace dinosim {

namespace {

// Limb bones in GetGroundPos order: hind right, hind left, fore right, fore left.
constexpr const char* kLimbBones[12] = {
    "Right_Hips", "Right_Leg",  "Right_Foot0", "Left_Hips", "Left_Leg",  "Left_Foot0",
    "Right_Arm0", "Right_Arm1", "Right_Hand",  "Left_Arm0", "Left_Arm1", "Left_Hand",
};

// The bone axes the steering turns about, as the large bipeds use them: the head and tail swing
// about a bone's forward axis, the head nods, the jaw opens and the limbs lean about its x axis.
constexpr Vec3 kSwingAxis{0, 1, 0};  // yaw about the bone's up
constexpr Vec3 kNodAxis = kRight;

}  // namespace

// --- set-up --------------------------------------------------------------------------------------

Quadruped::Quadruped(std::string_view species, const Traits& traits)
    : TableSpecies(kFamily, species), traits_(traits) {}

const std::vector<std::string>& Quadruped::BoneNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"Root", "Head"};
        for (std::size_t i = 0; i < Bones::kMaxNeck; ++i) n.push_back("Neck" + std::to_string(i));
        for (std::size_t i = 0; i < Bones::kMaxTail; ++i) n.push_back("Tail" + std::to_string(i));
        n.insert(n.end(), std::begin(kLimbBones), std::end(kLimbBones));
        return n;
    }();
    return names;
}

Node* Quadruped::rootBone() const {
    return bones_.root.Get();
}

void Quadruped::Start() {
    TableSpecies::Start();
    Bones& b = bones_;
    b.root = NodeRef(FindBone("Root"));
    b.necks = b.tails = 0;
    for (std::size_t i = 0; i < Bones::kMaxNeck; ++i) {
        if (Node* n = FindBone("Neck" + std::to_string(i))) b.neck[b.necks++] = NodeRef(n);
    }
    for (std::size_t i = 0; i < Bones::kMaxTail; ++i) {
        if (Node* n = FindBone("Tail" + std::to_string(i))) b.tail[b.tails++] = NodeRef(n);
    }
    for (std::size_t i = 0; i < b.limbs.size(); ++i) b.limbs[i] = NodeRef(FindBone(kLimbBones[i]));
    // The template links the head bone; a model that names it is enough.
    if (!Head.Get()) Head = NodeRef(FindBone("Head"));
}

// --- the physics step ----------------------------------------------------------------------------

void Quadruped::FixedUpdate() {
    StatusUpdate();
    if (SleepIfInactive()) return;
    onReset = onAttack = isConstrained = onTailAttack = isOnLevitation = false;
    Drive(traits_.codes);
    Support();
    RunStateTable();
    SettleSupport();
    RotateBone(traits_.ik, traits_.maxX, traits_.maxY, CanMoveHead(), traits_.headStep);
}

// --- after animation -----------------------------------------------------------------------------

void Quadruped::LateUpdate() {
    if (!isActive) return;
    const Bones& b = bones_;
    // Without a new pose nothing is turned and no bone need be read.
    const bool fresh = PoseIsFresh();
    if (fresh) {
        WarmHeadChain();
        WarmBones(std::span(b.tail).first(b.tails));
        WarmBones(b.limbs);
    }
    UpdateHeadPos(fresh);
    if (fresh) {
        Node* head = Head.Get();
        PoseBones(head ? head->GetChild(0) : nullptr);
    }
    const auto& l = bones_.limbs;
    const float feetOffset = traits_.ik == IkType::Quad ? size * traits_.feetOffset : 0;
    GetGroundPos(traits_.ik, l[0].Get(), l[1].Get(), l[2].Get(), l[3].Get(), l[4].Get(), l[5].Get(),
                 l[6].Get(), l[7].Get(), l[8].Get(), l[9].Get(), l[10].Get(), l[11].Get(),
                 feetOffset);
    MarkPoseSteered();
}

void Quadruped::PoseBones(Node* jaw) {
    auto turn = [](Node* n, const Quat& by) {
        if (n) n->SetLocalRotation(n->localRotation() * by);
    };
    const Bones& b = bones_;
    // The head angles are spread over the neck and the head.
    const Quat headTurn = AngleAxis(headX, kSwingAxis) * AngleAxis(-headY, kNodAxis);
    for (std::size_t i = 0; i < b.necks; ++i) turn(b.neck[i].Get(), headTurn);
    turn(Head.Get(), headTurn);
    // The tail swings against the turn.
    const Quat tailTurn = AngleAxis(-spineX, kSwingAxis);
    for (std::size_t i = 0; i < b.tails; ++i) turn(b.tail[i].Get(), tailTurn);
    // The limb roots lean with the body in fast turns.
    const Quat lean = AngleAxis(-roll, Vec3(0, 0, 1));  // roll about the bone's forward
    for (std::size_t i = 0; i < b.limbs.size(); i += 3) turn(b.limbs[i].Get(), lean);
    // The mouth opens when hit and closes as the cooldown runs out.
    if (!isDead) turn(jaw, AngleAxis(lastHit, kNodAxis));
}

// --- the species ---------------------------------------------------------------------------------

namespace {

using Traits = Quadruped::Traits;

// Armoured and spiked herbivores that fight with the tail.
Traits TailSwinger() {
    Traits t;
    t.codes = {1, 2, 3, 0, 4, 5, 6, 0};
    t.maxX = 40;
    t.feetOffset = -0.1f;  // short, stout feet
    return t;
}

// Ceratopsians: horns or beak and frill.
Traits Horned(float feetOffset) {
    Traits t;
    t.codes = {1, 2, 3, 4, 5, 6, 7, 0};
    t.maxX = 55;
    t.feetOffset = feetOffset;
    return t;
}

// Hadrosaur-likes that sit down and rise again (rise code 4).
Traits Sitter() {
    Traits t;
    t.codes = {1, 2, 3, 4, 5, 6, 7, 4};
    t.maxX = 50;
    t.feetOffset = 0;  // long hind feet: the toe chain reaches the ground
    return t;
}

}  // namespace

Kent::Kent() : Quadruped("Kent", TailSwinger()) {}
Anky::Anky() : Quadruped("Anky", TailSwinger()) {}
Steg::Steg() : Quadruped("Steg", TailSwinger()) {}
Tric::Tric() : Quadruped("Tric", Horned(-0.1f)) {}
Styra::Styra() : Quadruped("Styra", Horned(-0.1f)) {}
Proto::Proto() : Quadruped("Proto", Horned(0)) {}
Oura::Oura() : Quadruped("Oura", Sitter()) {}
Para::Para() : Quadruped("Para", Sitter()) {}
Igua::Igua() : Quadruped("Igua", Sitter()) {}  // with thumb-spike stabs

}  // namespace dinosim
