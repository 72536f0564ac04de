#pragma once
// The animation controllers of the 39 species, built from the family files in
// assets/controllers/ (docs/controllers.md describes the format and the state scheme).
//
// Every controller has the six parameters "Move" (Int), "Idle" (Int), "Attack" (Bool), "Turn"
// (Float), "Pitch" (Float) and "OnGround" (Bool), and states named "<Species>|<State>". A
// family is resolved for one species: states whose requirements the species lacks (an idle
// code of 0, no back steps, no jump attack) are left out with every transition touching them,
// code names become the species' action codes, and the clips are authored for its skeleton.
//
//   ControllerLibrary library;
//   std::string error;
//   if (!library.Load(DefaultControllerPath(), error)) { ... }
//   SpeciesController built;
//   if (!library.Build(species, built, error)) { ... }   // error names file, species, field
//   animator.SetController(built.controller);
//
// Besides the controller, a build carries each state's rest clauses (the parameter values it
// is the resting state of) and the parameter values players and the AI write, so tests can
// show every state is reachable and no state traps the creature.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/animation/controller_family.h"
#include "content/species_data.h"
#include "platform/animation/animator_controller.h"

namespace dinosim {

// One value of each parameter.
struct ParameterValues {
    int move = 0;
    int idle = 0;
    bool attack = false;
    float turn = 0;
    float pitch = 0;
    bool onGround = true;

    float Get(ControllerParameter p) const;
};

// A resolved test of one parameter (ops other than In and Without).
struct ParameterTest {
    ControllerParameter parameter = ControllerParameter::Move;
    ConditionOp op = ConditionOp::Equals;
    float value = 0;

    bool Holds(const ParameterValues& values) const;
};

// A state's rest: it is where the controller settles for the values of any clause. A clause
// holds when each of its items holds; an item holds when any of its tests does.
struct StateRest {
    std::vector<std::vector<std::vector<ParameterTest>>> clauses;

    bool Holds(const ParameterValues& values) const;
    bool empty() const { return clauses.empty(); }
};

// The values each parameter takes from player input and the AI, for one species.
struct ParameterDomain {
    std::vector<int> move;
    std::vector<int> idle;
    std::vector<bool> attack;
    std::vector<bool> onGround;
    std::vector<float> pitch;
};

struct SpeciesController {
    AnimatorControllerPtr controller;
    std::vector<std::string> states;  // full names, in the controller's state order
    std::vector<StateRest> rests;     // per state, same order
    ParameterDomain domain;
    std::string family;  // the family file it came from
    // The clips its states play, by clip kind (each once).
    std::map<std::string, AnimationClipPtr, std::less<>> clips;
};

class ClipCache;

class ControllerLibrary {
  public:
    // Reads every *.json family file of `dir`. Fails on the first malformed file, and when a
    // species is listed by two files or a listed name is not a species.
    bool Load(const std::filesystem::path& dir, std::string& error);
    // Adds one family from text (tests, tools); `file` names it in messages.
    bool AddFamily(std::string_view text, std::string_view file, std::string& error);

    const ControllerFamily* FamilyOf(std::string_view species) const;

    // Resolves and builds the species' controller with its clips (those `cache` keeps for the
    // species are taken from it).
    bool Build(const SpeciesData& species, SpeciesController& out, std::string& error,
               const ClipCache* cache = nullptr) const;
    // The full state names the species' controller will have (no clips are made).
    bool StateNames(const SpeciesData& species, std::vector<std::string>& out,
                    std::string& error) const;

  private:
    std::vector<ControllerFamily> families_;
};

// The values players and the AI write to the parameters of `species`' controller.
ParameterDomain ParameterDomainOf(const SpeciesData& species);

// The family files of the assets folder: AssetsDirectory()/controllers.
std::filesystem::path DefaultControllerPath();

// Convenience on the shipped files (each call reads them): the species' controller, or null
// after logging the error.
AnimatorControllerPtr BuildSpeciesController(const SpeciesData& species);
// The full state names of the species' shipped controller ("Carn|Walk", …); empty after
// logging the error.
std::vector<std::string> SpeciesStates(const SpeciesData& species);

}  // namespace dinosim
