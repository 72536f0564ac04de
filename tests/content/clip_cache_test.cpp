// Clips kept between runs: read back to the bit, and only for the species data they were made
// from.
#include "content/animation/clip_cache.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../support/scratch_directory.h"
#include "content/animation/species_clips.h"
#include "content/template/template_assets.h"
#include "platform/io/kept_file.h"

namespace dinosim {
namespace {

// Makes clips, stores them through ClipCache and compares what comes back. The fixture points the
// kept files at a scratch directory, so a Save by one cache and an Open of another meet through a
// file there. The first test uses the cache directly and checks which species and digest a clip
// answers to; the second goes through TemplateAssets, where Prepare comes before Controller.
// Shipped loads the species once and hands out references into a list that lives as long as the
// process.
const SpeciesData& Shipped(std::string_view name) {
    static const std::vector<SpeciesData> all = [] {
        std::vector<SpeciesData> out;
        std::string error;
        EXPECT_TRUE(LoadSpeciesData(DefaultSpeciesPath(), out, error)) << error;
        return out;
    }();
    const SpeciesData* s = FindSpecies(all, name);
    EXPECT_NE(s, nullptr) << name;
    return *s;
}

// Comparing bytes is stricter than comparing values: 0.0 and -0.0 count as different, and a NaN
// equals itself when its bits match. Empty vectors are settled first, because their data pointer
// may be null and memcmp must not be given one.
template <class Key>
bool SameBits(const std::vector<Key>& a, const std::vector<Key>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Key)) == 0);
}

void ExpectSameClip(const AnimationClip& made, const AnimationClip& read) {
    EXPECT_EQ(read.name(), made.name());
    EXPECT_EQ(read.length(), made.length());
    EXPECT_EQ(read.loop(), made.loop());
    // The loop indexes both curve lists by the same number, so a difference in size has to stop
    // the helper first.
    ASSERT_EQ(read.curves().size(), made.curves().size()) << made.name();
    for (std::size_t c = 0; c < made.curves().size(); ++c) {
        EXPECT_EQ(read.curves()[c].bone, made.curves()[c].bone);
        EXPECT_TRUE(SameBits(read.curves()[c].rotations, made.curves()[c].rotations));
        EXPECT_TRUE(SameBits(read.curves()[c].positions, made.curves()[c].positions));
    }
}

class ClipCacheTest : public ::testing::Test {
  protected:
    // The scratch directory is a member and so exists before this body runs. The destructor body
    // runs before members are destroyed, so the setting is reset while the directory is still
    // there.
    ClipCacheTest() { SetKeptFilesDirectory(dir_.Path()); }
    ~ClipCacheTest() override { SetKeptFilesDirectory({}); }

    test::ScratchDirectory dir_;
};

TEST_F(ClipCacheTest, KeptClipsReadBackToTheBitForTheSameSpeciesDataOnly) {
    const SpeciesData& carn = Shipped("Carn");
    const SpeciesData& ptera = Shipped("Ptera");
    // A digest of 0 marks species data made in code, which the cache refuses; with it nothing
    // below would be kept.
    ASSERT_NE(carn.sourceDigest, 0u);
    std::string error;
    SpeciesClips made(carn);
    ClipCache cache;
    for (std::string_view kind : {"walk", "die_left", "idle"}) {
        cache.Keep(carn, kind, made.Get(kind, error));
    }
    cache.Keep(ptera, "fly_flap", SpeciesClips(ptera).Get("fly_flap", error));
    ASSERT_TRUE(cache.changed());
    ASSERT_TRUE(cache.Save(error)) << error;
    EXPECT_FALSE(cache.changed());

    const ClipCache read = ClipCache::Open();
    // Three clips of Carn and one of Ptera.
    EXPECT_EQ(read.clipCount(), 4u);
    for (std::string_view kind : {"walk", "die_left", "idle"}) {
        const AnimationClipPtr clip = read.Find(carn, kind);
        ASSERT_TRUE(clip) << kind;
        ExpectSameClip(*made.Get(kind, error), *clip);
    }
    EXPECT_FALSE(read.Find(carn, "run"));    // never kept
    EXPECT_FALSE(read.Find(ptera, "walk"));  // kept for another species only
    EXPECT_TRUE(read.Find(ptera, "fly_flap"));

    SpeciesData edited = carn;  // its data file changed since
    // Flipping one bit is sure to give a different digest while the rest of the data stays equal,
    // so the digest alone decides the lookup.
    edited.sourceDigest ^= 1;
    EXPECT_FALSE(read.Find(edited, "walk"));
    SpeciesData inCode = carn;  // made in code: never kept or found
    inCode.sourceDigest = 0;
    EXPECT_FALSE(read.Find(inCode, "walk"));
    ClipCache again = ClipCache::Open();
    again.Keep(inCode, "run", made.Get("run", error));
    EXPECT_FALSE(again.changed());
    // Clips of the changed data replace the old version's.
    again.Keep(edited, "run", made.Get("run", error));
    EXPECT_TRUE(again.Find(edited, "run"));
    // Only a run was kept under the new digest, yet the old walk is gone as well: a species has
    // clips of one digest at a time.
    EXPECT_FALSE(again.Find(carn, "walk"));
}

// The content registry reads kept clips instead of making them, and keeps those it made.
TEST_F(ClipCacheTest, ControllersMadeFromKeptClipsMatchThoseMadeAfresh) {
    const std::vector<SpeciesData> species{Shipped("Galli")};
    TemplateAssets fresh;
    fresh.Prepare(species);
    std::string error;
    const AnimatorControllerPtr made = fresh.Controller(species[0], error);
    ASSERT_TRUE(made) << error;
    // Opened while the first assets object is still alive, so its clips must be on disk by the
    // time Controller has returned, not when the object is destroyed.
    const ClipCache kept = ClipCache::Open();
    EXPECT_GT(kept.clipCount(), 10u);

    TemplateAssets later;
    later.Prepare(species);
    const AnimatorControllerPtr read = later.Controller(species[0], error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->states.size(), made->states.size());
    for (std::size_t s = 0; s < made->states.size(); ++s) {
        // A state may have no clip. Both controllers must agree on that before the clips are
        // dereferenced.
        ASSERT_EQ(bool(read->states[s].clip), bool(made->states[s].clip));
        if (made->states[s].clip) ExpectSameClip(*made->states[s].clip, *read->states[s].clip);
    }
    EXPECT_EQ(ClipCache::Open().clipCount(), kept.clipCount());  // nothing new to keep

    // What is kept is what plays: a stand-in kept for the walk shows up in the controller.
    auto standIn = std::make_shared<AnimationClip>("stand-in", 1.0f, true);
    standIn->AddRotationKey("", 0, IdentityQuat());
    // Starts empty, so it holds just what the loop adds: the clips as they were made, with the
    // walk exchanged.
    ClipCache replaced;
    for (const AnimatorState& state : made->states) {
        if (!state.clip) continue;
        // The clip's name serves as its kind, the key under which the registry looks it up.
        replaced.Keep(species[0], state.clip->name(),
                      state.clip->name() == "walk" ? standIn : state.clip);
    }
    ASSERT_TRUE(replaced.Save(error)) << error;
    TemplateAssets third;
    third.Prepare(species);
    const AnimatorControllerPtr standing = third.Controller(species[0], error);
    ASSERT_TRUE(standing) << error;
    int standIns = 0;
    for (const AnimatorState& state : standing->states)
        standIns += state.clip == nullptr ? 0 : state.clip->name() == "stand-in";
    EXPECT_GT(standIns, 0);
}

}  // namespace
}  // namespace dinosim
