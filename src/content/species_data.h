#pragma once
// The authored data of the game's 39 species: capabilities, mass and damage multipliers, turning
// rate and head limits, the constants each species controller passes to the shared creature code
// (ground model, head steering, action codes, pushes, jump), and the body proportions and colour
// hints the procedural model builders read.
//
// The data lives in assets/species/, one JSON file per species named after it (Carn.json); a
// single file holding a JSON array of species objects loads the same way. The loaders validate
// everything and never throw: each problem comes back as one message naming the file, the
// species and the field ("Carn.json: species \"Carn\": field \"ang_T\": must be in (0, 1] (got
// 1.5)"). docs/species.md explains the units and the reasoning behind the values.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "creature/creature_types.h"
#include "platform/math/types.h"

namespace dinosim {

inline constexpr std::size_t kSpeciesCount = 39;

// Every species of the game, in the game's own order. A species' name is also the prefix of its
// animation state names ("Carn|Walk") and the name of its model node.
inline constexpr std::array<std::string_view, kSpeciesCount> kSpeciesNames = {
    "Anky", "Brach", "Comp",   "Dilo", "Dime",  "Ovi",   "Para",   "Ptera", "Spino", "Steg",
    "Tric", "Rex",   "Rap",    "Arge", "Bary",  "Carn",  "Dimo",   "Galli", "Igua",  "Kent",
    "Oura", "Pachy", "Proto",  "Quet", "Styra", "Troo",  "Ammo",   "Anom",  "Arche", "Came",
    "Dunk", "Heli",  "Ichthy", "Leed", "Mosa",  "Oncho", "Plesio", "Sarco", "Xena"};

// Which procedural body builder makes the species' skeleton, mesh and colliders.
enum class BodyPlan {
    LargeBiped,
    SmallBiped,
    Quadruped,
    Sauropod,
    Sprawler,
    Flyer,
    Swimmer,
    Fish,
    ShelledSwimmer
};

// Whether head steering may turn the head: always (walkers and flyers), never (swimmers), or only
// while the creature stands on the ground (the amphibious Sarco).
enum class HeadMove { Always, Never, OnGround };

// The bone along whose forward axis a swimmer's push is applied.
enum class SwimPushBone { Root, Neck0, Head };

enum class SkinPattern { Plain, Stripes, Bands, Spots, Mottled };

// Distinctive body parts the builders add on top of the body plan.
enum class BodyFeature {
    Armor,
    Beak,
    Claws,
    Crest,
    Dome,
    Feathers,
    Frill,
    Horns,
    LongSnout,
    Osteoderms,
    Plates,
    Sail,
    Saw,
    Spikes,
    TailClub,
    TailSpikes,
    Tentacles,
    ThumbSpikes,
    ToothWhorl
};

std::string_view BodyPlanName(BodyPlan plan);           // as written in the files: "large biped"
std::string_view IkTypeName(IkType type);               // "LgBiped"
std::string_view BodyFeatureName(BodyFeature feature);  // "tailClub"

// The head-steering call of the species controller: RotateBone(ikType, maxX, maxY, head, t).
struct HeadSteering {
    float maxX = 0;  // spine yaw at full turn error, degrees
    float maxY = 0;  // spine pitch at full climb (swimmers and flyers), degrees
    HeadMove canMoveHead = HeadMove::Always;
    float t = 0.5f;  // steering step, degrees per call; t / 10 is the easing factor
};

// The "Idle" codes the controller passes to the AI and to player input; 0 means "none".
struct SpeciesCodes {
    std::array<int, 4> idle{};  // idle1..idle4
    int eat = 0;
    int drink = 0;
    int sleep = 0;
    int rise = 0;
};

// Push forces (accelerations) of the main gaits. A gait the species does not have is 0.
struct Pushes {
    // Walkers, and flyers on the ground.
    float walk = 0;
    float run = 0;
    float back = 0;
    float strafe = 0;
    // Species that can swim: "Move" -1, 1, ±10 and any other non-zero value.
    float swimBack = 0;
    float swimForward = 0;
    float swimSide = 0;
    float swimFast = 0;
    float stranded = 0;  // flopping on land (swimmers that cannot walk); 0 = none
    SwimPushBone swimBone = SwimPushBone::Root;
    // Flyers: take-off lift and the flight push flight + flightPitch × |"Pitch"|.
    float takeoff = 0;
    float flight = 0;
    float flightPitch = 0;
};

// Jumpers only.
struct JumpData {
    float impulse = 0;                  // upward velocity change of the take-off
    bool scalesWithMultiplier = false;  // impulse × jumpMultiplier instead of a fixed impulse
    float carryRun = 0;                 // horizontal carry while running
    float carryWalk = 0;                // horizontal carry while walking
    bool attack = false;                // has the mid-air attack
};

// Proportions at size 1, in world units. For animals without legs hipHeight is the height of
// the body's centre line above the model's root; it is the creature's withersSize at size 1.
struct BodyProportions {
    float length = 0;  // snout to tail tip
    float bodyWidth = 0;
    float hipHeight = 0;
    float neckLength = 0;
    float tailLength = 0;
    float headLength = 0;
    float legLength = 0;  // hind legs
    float armLength = 0;  // fore limbs (arms, fore legs, wing arms)
    float wingSpan = 0;   // flyers
    float finSize = 0;    // swimmers, fish and shelled swimmers: main fin or flipper length
    float shellSize = 0;  // shelled swimmers and turtles
};

struct SkinColours {
    Color primary;
    Color secondary;
    Color belly;
    SkinPattern pattern = SkinPattern::Plain;
};

struct SpeciesData {
    std::string name;         // "Carn"
    std::string displayName;  // "Carnotaurus"
    BodyPlan bodyPlan = BodyPlan::LargeBiped;
    std::string statesAs;  // species whose state names and sound frames this one shares

    // Capabilities.
    bool herbivorous = false;
    bool canAttack = false;
    bool canHeadAttack = false;
    bool canTailAttack = false;
    bool canWalk = false;
    bool canJump = false;
    bool canFly = false;
    bool canSwim = false;
    bool lowAltitude = false;
    bool canInvertBody = false;

    // Combat and tuning.
    float baseMass = 1;          // rigid-body mass at size 1
    float damageMultiplier = 1;  // scales the damage it deals
    float armorMultiplier = 1;   // divides the damage it receives
    float ang_T = 0.025f;        // per-step turning interpolation factor, (0, 1]
    float crouch_Max = 0;        // crouch depth at size 1, world units
    float yaw_Max = 0;           // head yaw limit, degrees, [0, 180)
    float pitch_Max = 0;         // head pitch limit, degrees, [0, 90)
    float cameraOffset = 35;     // follow-camera distance, world units

    // Sledge attack.
    bool canSledge_ON_thisCreature = false;  // accepts the attack (has anchor points)
    bool thisCreatureCanSledge = false;      // may perform it when player-controlled

    // Controller constants.
    IkType ikType = IkType::None;
    HeadSteering head;
    SpeciesCodes codes;
    Pushes pushes;
    std::optional<JumpData> jump;  // present exactly when canJump

    // For the model builders.
    BodyProportions proportions;
    SkinColours colours;
    std::vector<BodyFeature> features;

    std::string sourceFile;  // the file (or source name) it was read from
    // A digest of the text it was read from (0 when made in code): content made from the
    // species and kept between runs is used only while this stays the same.
    std::uint64_t sourceDigest = 0;

    bool HasFeature(BodyFeature feature) const;
};

// The species data of the assets folder: AssetsDirectory()/species.
std::filesystem::path DefaultSpeciesPath();

// Parses one file's text (`sourceName` is used in messages): a species object or an array of
// them. Each species is validated and appended to `out`; a species already in `out` is an error.
// Does not require the full list. On failure `out` is unchanged and `error` says what is wrong.
bool LoadSpeciesFromJson(std::string_view text, std::string_view sourceName,
                         std::vector<SpeciesData>& out, std::string& error);

// Loads a directory (every *.json file in it; a file holding one species must be named after
// it) or a single file, then checks the set with CheckSpeciesSet. On success `out` holds the 39
// species in kSpeciesNames order; on failure `out` is unchanged.
bool LoadSpeciesData(const std::filesystem::path& dirOrFile, std::vector<SpeciesData>& out,
                     std::string& error);

// The whole set: every species exactly once, and every statesAs naming a species that uses its
// own states. `sourceName` names the set in messages.
bool CheckSpeciesSet(const std::vector<SpeciesData>& all, std::string_view sourceName,
                     std::string& error);

// The species called `name`, or nullptr.
const SpeciesData* FindSpecies(const std::vector<SpeciesData>& all, std::string_view name);

}  // namespace dinosim
