// The species controllers as state graphs, driven through a real Animator.
//
// For each species, the explorer enumerates every combination of the parameter values players
// and the AI write ("Move", "Idle", "Attack", and "OnGround" and "Pitch" where the species
// uses them). Starting from the default state it follows, for each combination held constant,
// where the controller goes: a "node" is a state entered at a known normalized time; from it
// the Animator is stepped to the next point something can happen (at once for conditions, at
// each exit point for exit times), through the blend into the next state. A state that fires
// nothing within a full pass (conditions are constant) keeps the creature for good. Following
// these steps from every node reached, for every combination, shows:
//  - every state is reached, so every name the species code tests can play;
//  - wherever the creature is and whatever the values, it settles (within seconds) into states
//    whose rest clauses hold for those values: it is never stuck in a state that ignores them.
// Nodes are also entered half a pass late, as values change in the middle of a state, and, for
// states with a single exit point, ten passes late, when that point has long gone by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "content/animation/species_controller.h"
#include "content/species_data.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {
namespace {

// --- shared data -----------------------------------------------------------------------------

const std::vector<SpeciesData>& AllSpecies() {
    // Loaded on first use and kept until the process ends, so references into the list stay valid
    // and the tests share one load. A failed load is reported in whichever test asks first.
    static const std::vector<SpeciesData> species = [] {
        std::vector<SpeciesData> out;
        std::string error;
        EXPECT_TRUE(LoadSpeciesData(DefaultSpeciesPath(), out, error)) << error;
        return out;
    }();
    return species;
}

const ControllerLibrary& Library() {
    // Built and the check of the state names both read this one library, so names and controllers
    // come from the same family files.
    static const ControllerLibrary library = [] {
        ControllerLibrary l;
        std::string error;
        EXPECT_TRUE(l.Load(DefaultControllerPath(), error)) << error;
        return l;
    }();
    return library;
}

// Each species' controller, built once for every test here.
const SpeciesData& Species(std::string_view name);
const SpeciesController& Built(std::string_view name) {
    // A map keeps its entries in place when others are added, so the references handed out stay
    // valid. The transparent comparison lets a string_view be looked up without making a string of
    // it.
    static std::map<std::string, SpeciesController, std::less<>> built;
    auto it = built.find(name);
    if (it == built.end()) {
        SpeciesController controller;
        std::string error;
        // A build that fails is reported once and its result is stored all the same. Later callers
        // then get an entry that may lack a controller, which is why the tests assert the
        // controller before using it.
        EXPECT_TRUE(Library().Build(Species(name), controller, error)) << error;
        it = built.emplace(std::string(name), std::move(controller)).first;
    }
    return it->second;
}

const SpeciesData& Species(std::string_view name) {
    const SpeciesData* s = FindSpecies(AllSpecies(), name);
    if (!s) {
        ADD_FAILURE() << "no species " << name;
        // Gives the returned reference something to refer to after the failure is recorded, so the
        // test can end in an ordinary way.
        static const SpeciesData none;
        return none;
    }
    return *s;
}

// --- the explorer ----------------------------------------------------------------------------

struct NodeKey {
    // The index into the controller's list of states.
    int state = 0;
    // A rounded integer lets two arrivals at nearly the same time count as one node: normalized
    // time 0.5 becomes 5000, and so does 0.50003. Without the rounding, small float differences
    // would hide that a walk has come back to where it was, and cycles would not be recognised.
    long time = 0;  // normalized time × 10^4
    auto operator<=>(const NodeKey&) const = default;
};

// What Simulate found for one node and one set of values. When stays is true, next is the node
// itself and seconds is just the time watched, which Follow does not count.
struct Step {
    bool stays = false;  // no transition fires from this node for these values
    NodeKey next;
    double seconds = 0;  // until the next state is current
};

// Use it once: construct it, call Run, then read the public results. One Animator serves all the
// simulations, and each of them places it anew. The controller description is held by reference
// and has to outlive the explorer.
class Explorer {
  public:
    // The controller pointer is dereferenced in the initializers, so callers check that it is set
    // before they make an explorer.
    explicit Explorer(const SpeciesController& built)
        : built_(built),
          controller_(*built.controller),
          node_(engine_.activeScene().CreateNode(built.controller->name)),
          animator_(node_.AddComponent<Animator>()) {
        animator_.SetController(built.controller);
        MakeAssignments();
    }

    std::set<int> reached;
    // Fail stops adding at 12 entries, while unexpected log lines are added without that limit.
    std::vector<std::string> failures;
    // The longest time in seconds that a walk took to reach the state or cycle it ends in. The
    // path beside it is the walk that set this record.
    double slowestSettle = 0;
    std::string slowestPath;

    void Run() {
        // A bare node: the animator binds no bones, which it reports once per bone.
        ScopedLogCapture quiet;
        struct Item {
            NodeKey node;
            bool late;
        };
        std::vector<Item> queue{{{controller_.defaultState, 0}, false}};
        // The flag is part of the key, so one node can be queued both as freshly entered and as a
        // late variant. Late variants do not produce further late ones; otherwise the times would
        // grow without end.
        std::set<std::pair<NodeKey, bool>> seen{{queue.front().node, false}};
        auto enqueue = [&](NodeKey n, bool late) {
            if (seen.insert({n, late}).second) queue.push_back({n, late});
        };
        // The queue grows while it is walked, so the loop compares with its current size and ends
        // when no walk has found a new node. Nothing is removed, which makes the index the
        // boundary between nodes done and nodes waiting.
        for (std::size_t i = 0; i < queue.size(); ++i) {
            // Copied, because enqueue may make the vector move its elements while this item is
            // still in use.
            const Item item = queue[i];
            reached.insert(item.node.state);
            // The same state half a pass after it was entered (values that change mid-state), and
            // long after, when any exit point of a single pass has gone by.
            if (!item.late) {
                enqueue({item.node.state, item.node.time + 5000}, true);
                if (HasSingleExitPoint(item.node.state)) {
                    // 102500 stands for 10.25 passes after entry. An exit time of 1.5, for
                    // example, lies far behind by then and must not be the only way out.
                    enqueue({item.node.state, item.node.time + 102500}, true);
                }
            }
            // Trying all sets of values from each node stands for values that change at the moment
            // the creature gets there. Sequences of changes are covered too, since the nodes of
            // one walk become the starts of others.
            for (std::size_t a = 0; a < assignments_.size(); ++a) {
                const std::vector<NodeKey> path = Follow(item.node, a);
                // The first entry of the path is the item itself, so the new nodes begin at 1.
                for (std::size_t p = 1; p < path.size(); ++p) enqueue(path[p], false);
            }
        }
        // The bare node makes the missing bone messages expected. Any other warning or error from
        // the animator counts as a failure of the controller.
        for (const LogLine& line : quiet.Lines()) {
            if (line.level >= LogLevel::Warning && line.text.find("bone '") == std::string::npos) {
                failures.push_back("unexpected log: " + line.text);
            }
        }
    }

    std::size_t assignmentCount() const { return assignments_.size(); }

  private:
    // An exit time of 1 or more fires once, at that point of the state's first pass.
    bool HasSingleExitPoint(int state) const {
        // An exit time below 1 comes round again in each pass, so such a transition needs no very
        // late start.
        const auto& transitions = controller_.states[state].transitions;
        return std::any_of(transitions.begin(), transitions.end(), [](const AnimatorTransition& t) {
            return t.hasExitTime && t.exitTime >= 1;
        });
    }

    // Every combination of the domain's values, one per class of values the controller's
    // conditions and the rest clauses cannot tell apart.
    void MakeAssignments() {
        const ParameterDomain& d = built_.domain;
        std::vector<ParameterTest> tests;
        for (const AnimatorState& s : controller_.states) {
            for (const AnimatorTransition& t : s.transitions) {
                for (const AnimatorCondition& c : t.conditions) tests.push_back(Test(c));
            }
        }
        // The rest clauses are included because two sets of values that no transition tells apart
        // may still differ in whether a state rests for them.
        for (const StateRest& rest : built_.rests) {
            for (const auto& clause : rest.clauses) {
                for (const auto& item : clause) tests.insert(tests.end(), item.begin(), item.end());
            }
        }
        // A signature lists the answers of all the tests for one set of values, and only the first
        // set with a given signature is kept. If the tests were just "Move == 0" and "Move != 0",
        // Move 1 and Move 2 would both answer false and true, so Move 2 would be dropped. The
        // explorer's work grows with this count, and equal answers lead to equal behaviour.
        std::set<std::vector<bool>> signatures;
        for (int move : d.move) {
            for (int idle : d.idle) {
                for (bool attack : d.attack) {
                    for (bool ground : d.onGround) {
                        for (float pitch : d.pitch) {
                            ParameterValues v;
                            v.move = move, v.idle = idle, v.attack = attack;
                            v.onGround = ground, v.pitch = pitch;
                            std::vector<bool> signature;
                            for (const ParameterTest& t : tests) signature.push_back(t.Holds(v));
                            if (signatures.insert(signature).second) assignments_.push_back(v);
                        }
                    }
                }
            }
        }
    }

    // Puts an animator condition into the form the rest clauses use, so that one Holds function
    // answers for both when the signatures are made.
    ParameterTest Test(const AnimatorCondition& c) const {
        ParameterTest t;
        t.parameter = ParameterOf(controller_.parameters[c.parameter].name);
        t.value = c.threshold;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                t.op = ConditionOp::IsTrue;
                break;
            case AnimatorConditionMode::IfNot:
                t.op = ConditionOp::IsFalse;
                break;
            case AnimatorConditionMode::Greater:
                t.op = ConditionOp::Greater;
                break;
            case AnimatorConditionMode::Less:
                t.op = ConditionOp::Less;
                break;
            case AnimatorConditionMode::Equals:
                t.op = ConditionOp::Equals;
                break;
            case AnimatorConditionMode::NotEquals:
                t.op = ConditionOp::NotEquals;
                break;
        }
        return t;
    }

    static ControllerParameter ParameterOf(const std::string& name) {
        // The position of a name in the table is cast to the enum value, so the table and the enum
        // have to keep the same order.
        for (std::size_t i = 0; i < kControllerParameterNames.size(); ++i) {
            if (kControllerParameterNames[i] == name) return static_cast<ControllerParameter>(i);
        }
        ADD_FAILURE() << "controller parameter " << name << " is not one of the six";
        // The test has already failed here; the value is returned only so that the function has a
        // result.
        return ControllerParameter::Turn;
    }

    void Apply(const ParameterValues& v) {
        static const int move = StringToHash("Move"), idle = StringToHash("Idle"),
                         attack = StringToHash("Attack"), ground = StringToHash("OnGround"),
                         pitch = StringToHash("Pitch");
        // Turn is not written here, so it keeps the value the animator gave it. A condition on
        // Turn would therefore not be explored.
        animator_.SetInteger(move, v.move);
        animator_.SetInteger(idle, v.idle);
        animator_.SetBool(attack, v.attack);
        animator_.SetBool(ground, v.onGround);
        animator_.SetFloat(pitch, v.pitch);
    }

    double Rate(int state) const {
        const AnimatorState& s = controller_.states[state];
        // Normalized time gained per second. A state 2 s long at speed 1 gains 0.5 a second, and
        // at speed 2 it gains 1. Dividing a number of passes by this rate gives seconds.
        return static_cast<double>(s.speed) / s.length;
    }

    int Current() const {
        return controller_.FindState(animator_.GetCurrentAnimatorStateInfo(0).fullPathHash);
    }

    // The next exit point of `state`'s transitions after normalized time `now`, or -1.
    double NextExitPoint(int state, double now) const {
        double best = -1;
        for (const AnimatorTransition& t : controller_.states[state].transitions) {
            if (!t.hasExitTime) continue;
            double at = t.exitTime;
            // An exit time below 1 recurs in each pass, so it is moved to the first pass in which
            // it is still ahead. For exit time 0.8 at time 2.3, floor(1.5) + 1 adds 2 and gives
            // 2.8; at time 0.5 the sum is 0 and the point stays at 0.8. An exit time of 1 or more
            // is not moved, because it comes only once.
            if (t.exitTime < 1) at += std::max(0.0, std::floor(now - t.exitTime) + 1);
            // A point within 1e-9 of the current time counts as passed, so Simulate is not sent on
            // a step of practically no length.
            if (at <= now + 1e-9) continue;
            if (best < 0 || at < best) best = at;
        }
        return best;
    }

    Step Simulate(NodeKey node, const ParameterValues& values) {
        const double entered = static_cast<double>(node.time) / 1e4;
        // Play comes first because the animator still holds whatever the previous simulation left.
        // The values follow before the first Update, so that update already judges the conditions
        // by them.
        animator_.Play(controller_.states[node.state].hash, 0, static_cast<float>(entered));
        Apply(values);
        constexpr double kFrame = 1.0 / 60.0;
        double now = entered;
        double seconds = 0;
        // One ordinary frame gives transitions without an exit time the chance to fire at once.
        // From then on the animator jumps from exit point to exit point, which keeps thousands of
        // simulations cheap.
        animator_.Update(static_cast<float>(kFrame));
        // The time is tracked by hand in double precision, with the state's own rate, next to the
        // animator's float time.
        now += kFrame * Rate(node.state);
        seconds += kFrame;
        // Conditions are constant, so past one full pass nothing new can fire.
        while (!animator_.IsInTransition(0) && Current() == node.state) {
            const double next = NextExitPoint(node.state, now);
            // Exit times below 1 repeat in each pass, so one pass from the entry tries each of
            // them. Entered at 0 with an exit time of 0.8, the state is tested at 0.8; the next
            // point, 1.8, lies beyond the limit of about 1 and the creature is said to stay. The
            // allowance of one frame makes up for the frame already played.
            if (next < 0 || next > entered + 1.0 + 1e-6 + kFrame * Rate(node.state)) {
                return {true, node, seconds};
            }
            // The distance to the exit point turned into seconds, plus a hair. With 0.5 still to
            // go at a rate of 0.5 a second, that is 1.00001 s. The surplus makes sure that float
            // rounding does not leave the animator just short of the point, where nothing would
            // fire.
            const double dt = (next - now) / Rate(node.state) + 1e-5;
            animator_.Update(static_cast<float>(dt));
            now += dt * Rate(node.state);
            seconds += dt;
        }
        // The state has changed but no blend is running, so the change was completed within the
        // last update. The animator's own state and time then tell where the creature is.
        if (!animator_.IsInTransition(0)) {
            const AnimatorStateInfo info = animator_.GetCurrentAnimatorStateInfo(0);
            return {false, {Current(), std::lround(info.normalizedTime * 1e4)}, seconds};
        }
        const AnimatorStateInfo next = animator_.GetNextAnimatorStateInfo(0);
        const AnimatorTransitionInfo blend = animator_.GetAnimatorTransitionInfo(0);
        const int to = controller_.FindState(next.fullPathHash);
        // The blend is worked out, not stepped. The next state runs on while it blends in, so its
        // time at the end is its present time plus the blend's seconds times its rate. From 0,
        // with a blend of 0.2 s and a rate of 0.5, it arrives at 0.1, which is stored as 1000.
        const double arrives = next.normalizedTime + blend.duration * Rate(to);
        return {false, {to, std::lround(arrives * 1e4)}, seconds + blend.duration};
    }

    // Follows the values `a` from `start` until the creature stays in one state or goes round
    // a cycle, and checks those states rest for `a`. Each (node, values) is settled once: a walk
    // that reaches a node already settled for `a` stops there. Returns the nodes passed.
    std::vector<NodeKey> Follow(NodeKey start, std::size_t a) {
        const ParameterValues& values = assignments_[a];
        std::vector<NodeKey> path{start};
        std::vector<double> seconds;  // from path[i] to path[i + 1]
        // Index of the first node of the part where the walk ends: the last node if the creature
        // stays there, or the node a cycle returns to. The nodes before it are only passed
        // through.
        std::size_t loopFrom = 0;
        double beyond = 0;  // time to the attractor from the last node, when already settled
        bool known = false;
        for (;;) {
            // Looked up before simulating, so a walk that joins an earlier one for the same values
            // reuses its result. This is what keeps the number of simulations close to one per
            // node and set of values.
            if (auto done = settled_.find(Key(path.back(), a)); done != settled_.end()) {
                beyond = done->second;
                known = true;
                break;
            }
            const Step step = Simulate(path.back(), values);
            if (step.stays) {
                loopFrom = path.size() - 1;
                break;
            }
            // With constant values a node leads to the same next node each time, so meeting one
            // again proves a cycle. The search covers this walk's own path, because nodes of
            // earlier walks were caught by the lookup above.
            auto again = std::find(path.begin(), path.end(), step.next);
            if (again != path.end()) {
                loopFrom = static_cast<std::size_t>(again - path.begin());
                // The time of the closing step lies inside the cycle, and the sums below do not
                // use it.
                seconds.push_back(step.seconds);
                break;
            }
            path.push_back(step.next);
            seconds.push_back(step.seconds);
            // Stops a walk whose nodes keep differing and so neither settles nor repeats. It
            // returns before anything is stored, so these nodes do not count as settled.
            if (path.size() > 400) {
                Fail(start, values, path, loopFrom, "no end after 400 states");
                return path;
            }
        }
        // A walk that joined a settled node needs no check, since its end was checked when that
        // node was first settled.
        if (!known) {
            for (std::size_t i = loopFrom; i < path.size(); ++i) {
                // Each state of a cycle has to rest for the values, not just one of them, because
                // the creature goes on passing through them all. One report per walk is enough, so
                // the loop stops at the first.
                if (!built_.rests[path[i].state].Holds(values)) {
                    Fail(start, values, path, loopFrom, "settles where it does not rest");
                    break;
                }
            }
        }
        // Settle every node passed: its time to the attractor.
        const std::size_t last = known ? path.size() - 1 : loopFrom;
        // Runs from the end to the start, adding up the steps that lie before the end part. If the
        // steps take 1 s and 3 s and the last node was already settled at 2 s, the middle node
        // gets 5 s and the start 6 s. If the walk found a new end instead, its nodes get 0,
        // whatever time a round of the cycle takes.
        double toEnd = beyond;
        for (std::size_t i = path.size(); i-- > 0;) {
            if (i < last) toEnd += seconds[i];
            const double t = i >= last ? (known && i == path.size() - 1 ? beyond : 0.0) : toEnd;
            // emplace leaves an existing entry as it is, so the node that was already settled
            // keeps its time.
            settled_.emplace(Key(path[i], a), t);
        }
        // After the loop the sum belongs to the start of the walk, the largest of the times just
        // stored.
        if (toEnd > slowestSettle) {
            slowestSettle = toEnd;
            slowestPath = Describe(start, values, path, loopFrom);
        }
        return path;
    }

    static std::uint64_t Key(NodeKey n, std::size_t a) {
        // The state sits from bit 48 up, the time in the 32 bits below and the values' index in
        // the lowest 16. Keys stay distinct as long as there are no more than 65536 sets of
        // values. The cast through 32 bits keeps a negative time from spilling its sign into the
        // state's bits.
        return (static_cast<std::uint64_t>(n.state) << 48) ^
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(n.time)) << 16) ^
               static_cast<std::uint64_t>(a);
    }

    std::string Describe(NodeKey start, const ParameterValues& v, const std::vector<NodeKey>& path,
                         std::size_t loopFrom) const {
        std::ostringstream s;
        s << "from " << controller_.states[start.state].name << " (t " << start.time / 1e4
          << ") with Move " << v.move << ", Idle " << v.idle << ", Attack " << v.attack
          << ", OnGround " << v.onGround << ", Pitch " << v.pitch << ":";
        for (std::size_t i = 0; i < path.size(); ++i) {
            // The bracket opens at loopFrom: a walk from Idle1A that stays in Walk prints
            // "Carn|Idle1A [Carn|Walk ]".
            s << (i == loopFrom ? " [" : " ") << controller_.states[path[i].state].name;
        }
        s << " ]";
        return s.str();
    }

    void Fail(NodeKey start, const ParameterValues& v, const std::vector<NodeKey>& path,
              std::size_t loopFrom, const std::string& why) {
        // One wrong transition can fail from many nodes and for many values; a dozen examples show
        // the pattern without flooding the log.
        if (failures.size() < 12)
            failures.push_back(why + ": " + Describe(start, v, path, loopFrom));
    }

    const SpeciesController& built_;
    const AnimatorController& controller_;
    // Members are initialized in the order they are declared. The node is made in this engine's
    // scene and the animator on that node, so these three have to keep their order.
    Engine engine_;
    Node& node_;
    Animator& animator_;
    std::vector<ParameterValues> assignments_;
    std::unordered_map<std::uint64_t, double> settled_;  // (node, values) → seconds to settle
};

// --- tests -----------------------------------------------------------------------------------

class SpeciesGraph : public ::testing::TestWithParam<std::string_view> {};

TEST_P(SpeciesGraph, EveryStateIsReachedAndNoValuesLeaveTheCreatureStuck) {
    const SpeciesController& built = Built(GetParam());
    // The explorer dereferences the controller, so a failed build must end the test here.
    ASSERT_TRUE(built.controller);

    Explorer explorer(built);
    explorer.Run();
    for (const std::string& failure : explorer.failures) ADD_FAILURE() << failure;
    // The explorer reports states by index. That index also fits this list of names, because both
    // have the same order, which a test below confirms.
    for (std::size_t s = 0; s < built.states.size(); ++s) {
        EXPECT_TRUE(explorer.reached.count(static_cast<int>(s)))
            << built.states[s] << " is never reached";
    }
    // Even the longest way to where the values lead (lying down, then getting up) is short.
    EXPECT_LT(explorer.slowestSettle, 15.0) << explorer.slowestPath;
}

// Makes one test per species, named after it, so a failure or a test filter can name the species
// directly. Test names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllSpecies, SpeciesGraph, ::testing::ValuesIn(kSpeciesNames),
                         [](const auto& info) { return std::string(info.param); });

// The state names the species code tests, as its descriptions give them.
struct Required {
    std::vector<std::string_view> species;
    std::vector<std::string_view> present;
    std::vector<std::string_view> absent;
};

// Each row applies to all the species it lists, and the names stand without the species prefix,
// which the test adds. The lists are a lower bound: a state that appears in neither list is
// allowed. The absent names guard against a species being given states that its relatives have,
// such as the jump attack for Galli.
const Required kRequired[] = {
    {{"Carn", "Rex", "Spino", "Bary"},
     {"Idle1A",    "Idle2A",   "Die1",     "Die2",     "Step1+",   "Step2+",   "ToIdle1C",
      "ToIdle2B",  "ToIdle2D", "ToEatA",   "ToEatC",   "StepAtk1", "StepAtk2", "Walk",
      "WalkGrowl", "Run",      "RunGrowl", "WalkAtk1", "WalkAtk2", "Step1-",   "Step2-",
      "ToSleep2",  "Strafe1-", "Strafe2+", "Strafe1+", "Strafe2-", "IdleAtk1", "IdleAtk2",
      "EatA",      "EatB",     "EatC",     "Sleep",    "ToSleep1", "ToIdle2A", "Idle1B",
      "Idle1C",    "Idle2B",   "Idle2C",   "Idle2D",   "Die1-",    "Die2-"},
     {}},
    {{"Quet", "Dimo"},
     {"Walk", "Run", "FlightToRun", "RunToFlight", "Walk-", "Strafe+", "Strafe-", "Takeoff",
      "Flight", "FlightGrowl", "Glide", "GlideGrowl", "Statio", "StatioGrowl", "IdleD", "FlyAtk",
      "Fall", "Sleep"},
     {}},
    {{"Ptera"},
     {"Walk", "Run", "FlightToRun", "RunToFlight", "Takeoff", "Flight", "FlightGrowl", "Glide",
      "GlideGrowl", "Statio", "StatioGrowl", "IdleD", "FlyAtk", "Fall"},
     {"Walk-", "Strafe+", "Strafe-"}},
    {{"Mosa", "Plesio"}, {"SwimAtk", "SwimFastAtk", "OnGround", "SwimFast", "Die", "Die-"}, {}},
    {{"Troo", "Dilo", "Rap", "Ovi", "Comp"},
     {"IdleJumpStart", "RunJumpStart", "JumpIdle", "JumpAtk", "IdleJumpEnd", "RunJumpEnd", "Run",
      "RunGrowl", "RunAtk1", "RunAtk2", "IdleAtk3", "Sleep"},
     {}},
    // Galli lacks only the jump attack: its run and stand attacks stay.
    {{"Galli"},
     {"IdleJumpStart", "RunJumpStart", "JumpIdle", "IdleJumpEnd", "RunJumpEnd", "RunAtk1",
      "RunAtk2", "IdleAtk1", "IdleAtk2", "IdleAtk3"},
     {"JumpAtk"}},
    {{"Pachy"}, {"RunAtk", "IdleAtk", "Sleep"}, {}},
    // Resting herbivores sit (the AI's rest reads the seated state by name).
    {{"Oura", "Para", "Igua"}, {"ToSit1", "SitIdle", "Sleep"}, {}},
};

TEST(SpeciesStates, HaveEveryNameTheSpeciesCodeTests) {
    for (const Required& r : kRequired) {
        for (std::string_view name : r.species) {
            const std::vector<std::string> states = SpeciesStates(Species(name));
            auto has = [&](std::string_view state) {
                // State names carry the species in front, so "Walk" is looked up as "Carn|Walk".
                return std::find(states.begin(), states.end(),
                                 std::string(name) + "|" + std::string(state)) != states.end();
            };
            for (std::string_view state : r.present)
                EXPECT_TRUE(has(state)) << name << "|" << state;
            for (std::string_view state : r.absent)
                EXPECT_FALSE(has(state)) << name << "|" << state;
        }
    }
}

TEST(SpeciesStates, ListTheBuiltControllersStatesAndEveryDeathHasItsGetUp) {
    for (const SpeciesData& species : AllSpecies()) {
        SCOPED_TRACE(species.name);
        const SpeciesController& built = Built(species.name);
        ASSERT_TRUE(built.controller);
        std::string error;
        std::vector<std::string> names;
        ASSERT_TRUE(Library().StateNames(species, names, error)) << error;
        // The comparison includes the order, on which any use of a state's index as an index into
        // the names depends.
        EXPECT_EQ(names, built.states);
        ASSERT_EQ(built.controller->states.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(built.controller->states[i].name, names[i]);
            EXPECT_TRUE(names[i].starts_with(species.name + "|")) << names[i];
        }
        auto has = [&](const std::string& state) {
            return std::find(names.begin(), names.end(), species.name + "|" + state) != names.end();
        };
        int deaths = 0;
        // A species may have one death or several. Each one it has needs a partner with a "-" at
        // the end, and the count below makes sure that at least one was found, so a species
        // without deaths cannot pass unnoticed.
        for (const char* death : {"Die", "Die1", "Die2"}) {
            if (!has(death)) continue;
            ++deaths;
            EXPECT_TRUE(has(std::string(death) + "-")) << death << " has no get-up";
        }
        EXPECT_GT(deaths, 0);
        if (species.codes.sleep != 0) {
            EXPECT_TRUE(has("Sleep"));
        }
        // The six parameters, typed as player input and the AI write them.
        const auto& p = built.controller->parameters;
        // Asserted before the loop reads six entries by index.
        ASSERT_EQ(p.size(), 6u);
        using T = AnimatorParameterType;
        const std::pair<const char*, T> expected[] = {{"Move", T::Int},    {"Idle", T::Int},
                                                      {"Attack", T::Bool}, {"Turn", T::Float},
                                                      {"Pitch", T::Float}, {"OnGround", T::Bool}};
        // Compared position by position, so a change in the order of the parameters fails as well
        // as a change of name or type.
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(p[i].name, expected[i].first);
            EXPECT_EQ(p[i].type, expected[i].second);
        }
    }
}

TEST(SpeciesStates, ShippedConvenienceBuildsTheSameController) {
    const SpeciesData& carn = Species("Carn");
    AnimatorControllerPtr controller = BuildSpeciesController(carn);
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->name, "Carn");
    EXPECT_EQ(controller->states[controller->defaultState].name, "Carn|Idle1A");
    EXPECT_EQ(controller->states.size(), SpeciesStates(carn).size());
}

// --- the explorer itself catches broken controllers -------------------------------------------

// A tiny family for Carn: Idle1A and Walk, with the given extra states and transitions.
std::string TinyFamily(const std::string& extraStates, const std::string& transitions) {
    // The two arguments are spliced in behind existing entries, so each must be empty or begin
    // with a comma. The fixed states get the indices 0, 1 and 2, and an added one gets 3. There is
    // deliberately no direct way from Walk back to Idle1A; a test adds it or leaves it out.
    return R"({"species": ["Carn"], "states": [
        {"name": "Idle1A", "clip": "idle", "rest": ["Move == 0"]},
        {"name": "Walk", "clip": "walk", "rest": ["Move != 0"]},
        {"name": "Die1", "clip": "die_left", "rest": ["Idle == -1"]})" +
           extraStates + R"(], "transitions": [
        {"from": ["Idle1A", "Walk"], "to": "Die1", "when": ["Idle == -1"]},
        {"from": "Die1", "to": "Idle1A", "when": ["Idle != -1"]},
        {"from": "Idle1A", "to": "Walk", "when": ["Move != 0"]})" +
           transitions + "]}";
}

std::vector<std::string> Explore(const std::string& family, std::set<int>* reached = nullptr) {
    ControllerLibrary library;
    std::string error;
    EXPECT_TRUE(library.AddFamily(family, "tiny.json", error)) << error;
    SpeciesController built;
    EXPECT_TRUE(library.Build(Species("Carn"), built, error)) << error;
    // The explorer cannot be made without a controller. Returning a failure also keeps a test that
    // expects no failures from passing by accident.
    if (!built.controller) return {"no controller"};
    Explorer explorer(built);
    explorer.Run();
    if (reached) *reached = explorer.reached;
    return explorer.failures;
}

TEST(ControllerExplorer, PassesASoundControllerAndReportsAStateThatIgnoresTheValues) {
    const std::string back = R"(, {"from": "Walk", "to": "Idle1A", "when": ["Move == 0"]})";
    EXPECT_TRUE(Explore(TinyFamily("", back)).empty());
    // Without the way back, Move 0 leaves the creature walking.
    const std::vector<std::string> failures = Explore(TinyFamily("", ""));
    ASSERT_FALSE(failures.empty());
    EXPECT_NE(failures.front().find("settles where it does not rest"), std::string::npos);
    EXPECT_NE(failures.front().find("Carn|Walk"), std::string::npos) << failures.front();
}

TEST(ControllerExplorer, FindsUnreachableStatesAndExitTimesThatComeTooLate) {
    const std::string back = R"(, {"from": "Walk", "to": "Idle1A", "when": ["Move == 0"]})";
    std::set<int> reached;
    Explore(TinyFamily(R"(, {"name": "Idle1B", "clip": "idle_call", "rest": ["Move == 0"]})", back),
            &reached);
    // Idle1B follows the three fixed states, so its index is 3. No transition names it as a
    // target.
    EXPECT_EQ(reached.count(3), 0u) << "Idle1B has no way in";
    // A single exit point (1.5) that has passed by the time the values change can never fire.
    const std::string late =
        R"(, {"from": "Walk", "to": "Idle1A", "when": ["Move == 0"], "exit": 1.5})";
    EXPECT_FALSE(Explore(TinyFamily("", late)).empty());
}

// --- malformed family files ----------------------------------------------------------------

TEST(ControllerFiles, NameTheFileAndTheFieldOfEveryProblem) {
    const std::string state = R"({"name": "Idle1A", "clip": "idle"})";
    // Wraps a list of states and a list of transitions into an otherwise valid family, so a case
    // shows just the part that is wrong.
    auto family = [&](const std::string& states, const std::string& transitions) {
        return R"({"species": ["Carn"], "states": [)" + states + R"(], "transitions": [)" +
               transitions + "]}";
    };
    struct Case {
        std::string text;
        std::string message;
    };
    // The expected texts give the place as a path with indices counted from 0, such as
    // transitions[0].when[0] for the first condition of the first transition. Numbers like 1e300
    // are valid JSON and finite, so they get past the parser and have to be caught by the range of
    // the field.
    const Case cases[] = {
        {"{ not json", "bad.json: not valid JSON"},
        {R"({"species": ["Carn"], "states": [], "transitions": []})",
         "bad.json: states: must be a non-empty list"},
        {R"({"species": ["Carn"], "sates": [], "states": [)" + state + R"(], "transitions": []})",
         "bad.json: unknown field \"sates\""},
        {family(R"({"name": "Idle1A", "clip": "moonwalk"})", ""),
         "bad.json: states[0].clip: unknown clip kind \"moonwalk\""},
        {family(state + "," + state, ""),
         "bad.json: states[1].name: state \"Idle1A\" is declared twice"},
        {family(R"({"name": "Carn|Idle1A", "clip": "idle"})", ""),
         "bad.json: states[0].name: must not contain '|'"},
        {family(R"({"name": "Idle1A", "clip": "idle", "requires": ["wings"]})", ""),
         "bad.json: states[0].requires: unknown requirement \"wings\""},
        {family(R"({"name": "Idle1A", "clip": {"sits": "sit"}})", ""),
         "bad.json: states[0].clip: needs a \"default\" clip kind"},
        {family(state, R"({"from": "Idle1A", "to": "Walk", "when": ["Move == 1"]})"),
         "bad.json: transitions[0].to: unknown state \"Walk\""},
        {family(state, R"({"from": "@moving", "to": "Idle1A", "when": ["Move == 1"]})"),
         "bad.json: transitions[0].from: unknown group \"@moving\""},
        {family(state, R"({"from": "Idle1A", "to": "Idle1A", "when": ["Mvoe == 1"]})"),
         "bad.json: transitions[0].when[0]: unknown parameter \"Mvoe\""},
        {family(state, R"({"from": "Idle1A", "to": "Idle1A", "when": ["Move == eat"]})"),
         "bad.json: transitions[0].when[0]: action code \"eat\" only applies to \"Idle\""},
        {family(state, R"({"from": "Idle1A", "to": "Idle1A", "when": ["Pitch <= 0"]})"),
         "bad.json: transitions[0].when[0]: \"<=\" only belongs in rest clauses"},
        {family(state, R"({"from": "Idle1A", "to": "Idle1A", "when": ["Pitch == 0"]})"),
         "can only be compared with < or >"},
        {family(state, R"({"from": "Idle1A", "to": "Idle1A", "when": ["Move == 1.5"]})"),
         "compared with a fraction"},
        {family(state, R"({"from": "Idle1A", "to": "Idle1A", "when": ["Attack == 1"]})"),
         "is tested as \"Attack\" or \"!Attack\""},
        {family(state, R"({"from": "Idle1A", "to": "Idle1A"})"),
         "bad.json: transitions[0]: needs conditions (\"when\") or an exit time (\"exit\")"},
        {family(state, R"({"from": "Idle1A", "to": "Idle1A", "exit": -1})"),
         "bad.json: transitions[0].exit: must be in [0, 100] (got -1)"},
        {family(state, R"({"from": "Idle1A", "to": "Idle1A", "exit": 0.5, "blend": 1e300})"),
         "bad.json: transitions[0].blend: must be in [0, 10] (got 1e+300)"},
        {R"({"species": ["Carn", "Rex", "Carn"], "states": [)" + state + R"(], "transitions": []})",
         "bad.json: species[2]: species \"Carn\" is listed twice"},
        {R"({"species": ["Carn"], "defaults": {"Move": 1e300}, "states": [)" + state +
             R"(], "transitions": []})",
         "bad.json: defaults.Move: must be in [-1000, 1000]"},
        {R"({"species": ["Nessie"], "states": [)" + state + R"(], "transitions": []})",
         "bad.json: species: \"Nessie\" is not a species"},
        {R"({"species": ["Carn"], "default": "Walk", "states": [)" + state +
             R"(], "transitions": []})",
         "bad.json: default: unknown state \"Walk\""},
        {R"({"species": ["Carn"], "defaults": {"OnGround": 1}, "states": [)" + state +
             R"(], "transitions": []})",
         "bad.json: defaults.OnGround: must be true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new library for each case, so that a family from an earlier case cannot be the reason
        // for a refusal.
        ControllerLibrary library;
        std::string error;
        EXPECT_FALSE(library.AddFamily(c.text, "bad.json", error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(ControllerFiles, BuildProblemsNameTheSpeciesAndASpeciesBelongsToOneFamily) {
    ControllerLibrary library;
    std::string error;
    // Adding succeeds because "fly_flap" is a known kind of clip. Whether it suits the body can
    // only be judged for a particular species, so the problem shows up in Build, whose message
    // still names the file the family came from.
    ASSERT_TRUE(library.AddFamily(
        R"({"species": ["Carn"], "states": [{"name": "Fly", "clip": "fly_flap"}],
            "transitions": []})",
        "odd.json", error))
        << error;
    SpeciesController built;
    EXPECT_FALSE(library.Build(Species("Carn"), built, error));
    EXPECT_EQ(
        error,
        "odd.json: species \"Carn\": states[0] \"Fly\": clip: clip kind \'fly_flap\' does not "
        "fit the body plan 'large biped'");
    // The family is valid in itself and is refused only because the first file has already claimed
    // the species. The message names both files.
    EXPECT_FALSE(library.AddFamily(
        R"({"species": ["Carn"], "states": [{"name": "Idle1A", "clip": "idle"}],
            "transitions": []})",
        "again.json", error));
    EXPECT_EQ(error, "again.json: species: \"Carn\" is already listed by odd.json");
    // No family added here lists Rex, so the message has a species to name but no file.
    EXPECT_FALSE(library.Build(Species("Rex"), built, error));
    EXPECT_EQ(error, "species \"Rex\": no controller family lists it");
}

TEST(ControllerFiles, AFolderWithoutFamiliesIsAnError) {
    ControllerLibrary library;
    std::string error;
    EXPECT_FALSE(library.Load("/nonexistent/controllers", error));
    EXPECT_NE(error.find("/nonexistent/controllers: cannot read the controller folder"),
              std::string::npos)
        << error;
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / "dinosim_empty_controllers";
    std::filesystem::create_directories(empty);
    // A folder that exists but holds no families gets a message of its own, different from the one
    // for a folder that cannot be read. Without an error, the missing controllers would be noticed
    // only when a species is built.
    EXPECT_FALSE(library.Load(empty, error));
    EXPECT_NE(error.find("no controller family files"), std::string::npos) << error;
    std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace dinosim
