/*
 * Turns a species' behaviour data into per-step effects. The constructor resolves action names to
 * indices and state names to sorted hashes; Start resolves clip names to clips, after which
 * collisions are handled. Each RunStateTable call finds the current animation state by hash and
 * passes its first matching rule to RunRule, which sets flags, moves the body and plays cues. The
 * tables built here share their indices with the behaviour's own lists, so order and length must
 * match.
 */
#include "creature/species/table_species.h"

#include <algorithm>

#include "creature/creature_clips.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/math/math.h"

namespace dinosim {

TableSpecies::TableSpecies(std::string_view family, std::string_view species,
                           std::span<const char* const> actions)
    : behaviour_(&LoadSpeciesBehaviour(family, species)),
      tailStrike_(behaviour_->HasTag("tailStrike")) {
    // An unknown action is logged but still stored, as -1, so later entries keep the index the
    // rules use. With family actions {A, B} and behaviour actions {B, X, A}, the result is {1, -1,
    // 0}.
    for (const std::string& name : behaviour_->actions) {
        const auto it =
            std::find_if(actions.begin(), actions.end(), [&](const char* a) { return name == a; });
        if (it == actions.end()) {
            Log::Error(std::string(family) + ".json: " + std::string(species) + ": no action \"" +
                       name + "\" in this family's code");
        }
        actions_.push_back(it == actions.end() ? -1 : static_cast<int>(it - actions.begin()));
    }
    // Hashes the prefixed name, such as "Carn|Walk", for comparison with the animator's full path
    // hash. The entry points into the behaviour's list, which must not be resized afterwards.
    for (const StateRules& s : behaviour_->states) {
        states_.push_back({StringToHash(behaviour_->species + "|" + s.state), &s});
    }
    // RunStateTable's binary search depends on this order.
    std::sort(states_.begin(), states_.end(),
              [](const StateEntry& a, const StateEntry& b) { return a.hash < b.hash; });
}

void TableSpecies::Start() {
    Creature::Start();
    const CreatureClips* library = GetNode().GetComponent<CreatureClips>();
    // A missing clip is replaced only if its name belongs to the voice set: the first clip of the
    // set that the library has stands in. Other missing names stay null.
    auto find = [&](const std::string& name) {
        AudioClipPtr clip = library ? library->Find(name) : nullptr;
        const auto& set = behaviour_->voiceSet;
        if (clip || !library || std::find(set.begin(), set.end(), name) == set.end()) return clip;
        for (const std::string& other : set) {
            if ((clip = library->Find(other))) break;
        }
        return clip;
    };
    // Cleared first so that a repeated Start does not append a second set and shift the indices.
    voiceClips_.clear();
    for (const VoiceCue& voice : behaviour_->voices) {
        std::vector<AudioClipPtr>& clips = voiceClips_.emplace_back();
        // Null results are stored too, keeping each clip at the position PlayCue picks by.
        for (const std::string& name : voice.clips) clips.push_back(find(name));
    }
    painClips_.clear();
    for (const std::string& name : behaviour_->painClips) painClips_.push_back(find(name));
    hitJaw_ = find("Hit_jaw"), hitHead_ = find("Hit_head"), hitTail_ = find("Hit_tail");
    started_ = true;
}

void TableSpecies::OnCollisionStay(const Collision& collision) {
    // The hit and pain clips are not resolved until Start has run.
    if (!started_) return;
    ManageCollision(collision, source, PainClip(), hitJaw_, hitHead_, hitTail_);
}

// --- sounds -------------------------------------------------------------------------------------

void TableSpecies::PlaySound(std::string_view name, int frame) {
    PlayCue(behaviour_->VoiceIndex(name), frame);
}

void TableSpecies::PlayCue(int index, int frame) {
    // Before Start the clip table is empty, so this check also turns away early cues.
    if (!SoundDue(frame) || index < 0 || index >= static_cast<int>(voiceClips_.size())) return;
    const VoiceCue& voice = behaviour_->voices[index];
    const std::vector<AudioClipPtr>& clips = voiceClips_[index];
    AudioClipPtr clip;
    // The picks index without a size check: Random needs at least one clip, Footstep three, and
    // Fall two, the water sound first. Random also relies on the upper bound of Range being
    // exclusive.
    switch (voice.pick) {
        case ClipPick::Random:
            clip = clips.size() > 1 ? clips[Random::Range(0, static_cast<int>(clips.size()))]
                                    : clips[0];
            break;
        case ClipPick::Footstep:
            clip = FootstepClip(clips[0], clips[1], clips[2]);
            // A step finds no surface in the air: nothing sounds, but the frame counts as played.
            if (!clip) {
                lastframe = currframe;
                return;
            }
            break;
        case ClipPick::Fall:
            clip = (isOnWater || isInWater) ? clips[0] : clips[1];
            break;
    }
    const float volume = voice.volumeMin == voice.volumeMax
                             ? voice.volumeMin
                             : Random::Range(voice.volumeMin, voice.volumeMax);
    PlayOn(voice.source, clip, voice.pitchMin, voice.pitchMax, volume);
    // Death is set by the sound cue itself, so it takes effect in the step the cue plays.
    if (voice.marksDead) isDead = true;
    lastframe = currframe;
}

AudioClipPtr TableSpecies::PainClip() const {
    if (painClips_.empty()) return nullptr;
    if (painClips_.size() == 1) return painClips_[0];
    return painClips_[Random::Range(0, static_cast<int>(painClips_.size()))];
}

AudioClipPtr TableSpecies::LibraryClip(std::string_view name) const {
    const CreatureClips* library = GetNode().GetComponent<CreatureClips>();
    return library ? library->Find(name) : nullptr;
}

// --- the state table -------------------------------------------------------------------------

float TableSpecies::GaitSpeed(Gait gait) const {
    switch (gait) {
        case Gait::Walk:
            return gaits.walk;
        case Gait::Run:
            return gaits.run;
        case Gait::Back:
            return gaits.back;
        case Gait::Strafe:
            return gaits.strafe;
        case Gait::Takeoff:
            return gaits.takeoff;
        case Gait::Stranded:
            return gaits.stranded;
    }
    return 0;
}

void TableSpecies::LeanIntoTurn() {
    const TurnLean& l = behaviour_->lean;
    // A zero rate leaves roll as it is, without even clamping it.
    if (l.rate == 0) return;
    // Closes a fixed share of the gap to the target each step. With gain 2, rate 0.5, limit 10 and
    // spineX 4, roll goes 0, 4, 6, 7 towards 8.
    roll = std::clamp(roll + (l.gain * spineX - roll) * l.rate, -l.limit, l.limit);
}

bool TableSpecies::RunStateTable() {
    if (!OnAnm.valid) return false;
    const int hash = OnAnm.fullPathHash;
    const auto it = std::lower_bound(states_.begin(), states_.end(), hash,
                                     [](const StateEntry& e, int h) { return e.hash < h; });
    // The search yields the first hash not below the wanted one, so equality still has to be
    // checked.
    if (it == states_.end() || it->hash != hash) return false;
    const float t = OnAnm.normalizedTime;
    for (const StateRule& rule : it->rules->rules) {
        if (rule.Holds(t)) {
            RunRule(rule, t);
            break;
        }
    }
    // True means the state is in the table, even if none of its rules held at this time.
    return true;
}

void TableSpecies::RunRule(const StateRule& rule, float t) {
    // The directions as the step began, before the push turns the body.
    const Node& root = GetNode();
    const Vec3 fwd = root.forward();
    const Vec3 right = root.right();

    if (rule.attack) {
        onAttack = true;
        // A tail swing keeps the spine out of the turn so the tail carries the blow.
        if (tailStrike_) onTailAttack = true;
    }
    if (rule.reset) onReset = true;
    if (rule.constrained) isConstrained = true;
    if (rule.levitation) isOnLevitation = true;
    if (rule.jump) onJump = true;
    // Two cases are skipped: a rule without an action, and an action the family does not have.
    if (rule.action >= 0 && actions_[rule.action] >= 0) RunAction(actions_[rule.action], t);
    if (rule.lean) LeanIntoTurn();
    // Stop still calls Move, with a zero push; None makes no Move call at all.
    if (rule.push == PushDirection::Stop) {
        Move(Vec3(0), 0);
    } else if (rule.push != PushDirection::None) {
        const Vec3 dir = rule.push == PushDirection::Forward ? fwd
                         : rule.push == PushDirection::Back  ? -fwd
                         : rule.push == PushDirection::Right ? right
                         : rule.push == PushDirection::Left  ? -right
                                                             : kUp;
        Move(dir, GaitSpeed(rule.gait));
    }
    PlayCues(rule.cues);
    // Read after the cues above, so a cue that marks the creature dead silences these in the same
    // step.
    if (!isDead) PlayCues(rule.whileAlive);
    // Comes last: in the step that revives the creature, the cues for the living are still
    // withheld.
    if (rule.revive) isDead = false;
}

void TableSpecies::PlayCues(const std::vector<StateCue>& cues) {
    for (const StateCue& cue : cues) {
        PlayCue(cue.voice, cue.frame);
    }
}

}  // namespace dinosim
