/*
 * Holds species' clips in memory and moves them to and from one binary kept file. Open checks the
 * format and rebuilds the map through a bounds-checked reader, and Save sends the same map back
 * out through Write. Find and Keep sit between the two and compare the species' current digest
 * with the stored one, so clips of changed data are neither returned nor mixed with new ones. The
 * field order in Write must match that in Open and ReadClip, since the payload carries no field
 * names.
 */
#include "content/animation/clip_cache.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/io/kept_file.h"

namespace dinosim {

namespace {

// The payload holds the format, then per species its name, its data's digest and its
// clips; per clip its kind, name, length, loop flag and curves; per curve the bone and the raw
// keys. Written and read by the same build only (the kept file's key), so raw is safe.
constexpr std::string_view kFileName = "clips.bin";
constexpr std::uint32_t kFormat = 1;

// Keys are copied to and from the file as plain bytes, which C++ defines only for trivially
// copyable types.
static_assert(std::is_trivially_copyable_v<RotationKey> &&
              std::is_trivially_copyable_v<PositionKey>);

// --- reading -------------------------------------------------------------------------------

// Reads a payload; every count is checked against what is left, so a damaged file fails
// rather than reading past its end.
class Reader {
  public:
    Reader(const char* at, std::size_t size) : at_(at), end_(at + size) {}

    template <class T>
    bool Value(T& v) {
        // Nothing is consumed when too few bytes remain. The subtraction cannot go negative
        // because at_ never passes end_.
        if (std::size_t(end_ - at_) < sizeof v) return false;
        std::memcpy(&v, at_, sizeof v);
        at_ += sizeof v;
        return true;
    }
    bool Text(std::string& text) {
        std::uint32_t n = 0;
        if (!Value(n) || std::size_t(end_ - at_) < n) return false;
        text.assign(at_, n);
        at_ += n;
        return true;
    }
    template <class Key>
    bool Keys(std::vector<Key>& keys) {
        std::uint32_t n = 0;
        // Dividing what is left avoids the overflow n * sizeof(Key) could hit, and stops a bad
        // count before resize allocates for it. With 100 bytes left and a 16-byte key, at most 6
        // keys are accepted.
        if (!Value(n) || std::size_t(end_ - at_) / sizeof(Key) < n) return false;
        keys.resize(n);
        if (n > 0) std::memcpy(keys.data(), at_, n * sizeof(Key));
        at_ += n * sizeof(Key);
        return true;
    }
    bool done() const { return at_ == end_; }

  private:
    const char* at_;
    const char* end_;
};

// Sets `out` only on success, but may already have changed `kind` when it fails, so the caller
// must drop both.
bool ReadClip(Reader& in, std::string& kind, AnimationClipPtr& out) {
    std::string name;
    float length = 0;
    std::uint8_t loop = 0;
    std::uint32_t curves = 0;
    if (!in.Text(kind) || !in.Text(name) || !in.Value(length) || !in.Value(loop) ||
        !in.Value(curves))
        return false;
    auto clip = std::make_shared<AnimationClip>(std::move(name), length, loop != 0);
    for (std::uint32_t c = 0; c < curves; ++c) {
        BoneCurve curve;
        if (!in.Text(curve.bone) || !in.Keys(curve.rotations) || !in.Keys(curve.positions))
            return false;
        clip->AddCurve(std::move(curve));
    }
    if (clip->curves().size() != curves) return false;  // two curves of one bone
    out = std::move(clip);
    return true;
}

}  // namespace

// Appends to a kept file's buffer. Run first without a buffer to measure what it will write.
class ClipCache::Writer {
  public:
    explicit Writer(std::string* bytes) : bytes_(bytes) {}

    template <class T>
    void Value(const T& v) {
        Append(&v, sizeof v);
    }
    void Text(std::string_view text) {
        Value(std::uint32_t(text.size()));
        Append(text.data(), text.size());
    }
    template <class Key>
    void Keys(const std::vector<Key>& keys) {
        Value(std::uint32_t(keys.size()));
        Append(keys.data(), keys.size() * sizeof(Key));
    }
    std::size_t size() const { return size_; }

  private:
    void Append(const void* data, std::size_t n) {
        // With a null buffer the bytes are only counted, so measuring and writing run the same
        // code and agree on the size.
        if (bytes_ && n > 0) bytes_->append(static_cast<const char*>(data), n);
        size_ += n;
    }

    std::string* bytes_;
    std::size_t size_ = 0;
};

// Any failed read returns the cache still empty. Species gather in a local map that is moved in at
// the end, so a half-read file never shows through.
ClipCache ClipCache::Open() {
    ClipCache cache;
    std::string bytes;
    std::string_view payload;
    if (!ReadKeptFile(kFileName, bytes, payload)) return cache;
    Reader in(payload.data(), payload.size());
    std::uint32_t format = 0;
    if (!in.Value(format) || format != kFormat) return cache;
    std::map<std::string, Species, std::less<>> read;
    std::uint32_t speciesCount = 0;
    if (!in.Value(speciesCount)) return cache;
    for (std::uint32_t s = 0; s < speciesCount; ++s) {
        std::string name;
        Species species;
        std::uint32_t clips = 0;
        if (!in.Text(name) || !in.Value(species.digest) || !in.Value(clips)) return cache;
        for (std::uint32_t c = 0; c < clips; ++c) {
            std::string kind;
            AnimationClipPtr clip;
            if (!ReadClip(in, kind, clip)) return cache;
            species.clips.emplace(std::move(kind), std::move(clip));
        }
        read.emplace(std::move(name), std::move(species));
    }
    // Bytes left over mean the layout was misread somewhere, so the whole file is refused.
    if (!in.done()) return cache;
    cache.species_ = std::move(read);
    return cache;
}

AnimationClipPtr ClipCache::Find(const SpeciesData& species, std::string_view kind) const {
    // Digest 0 marks a species without source data, so there is nothing to compare a kept clip
    // against.
    if (species.sourceDigest == 0) return nullptr;
    auto s = species_.find(species.name);
    if (s == species_.end() || s->second.digest != species.sourceDigest) return nullptr;
    auto c = s->second.clips.find(kind);
    return c == s->second.clips.end() ? nullptr : c->second;
}

void ClipCache::Keep(const SpeciesData& species, std::string_view kind, AnimationClipPtr clip) {
    if (species.sourceDigest == 0 || !clip) return;
    auto s = species_.find(species.name);
    if (s == species_.end()) s = species_.emplace(species.name, Species{}).first;
    // A new entry starts with digest 0 and also lands here, which stamps it with the real digest.
    // For an older digest all kinds are dropped together, because they came from the old data.
    if (s->second.digest != species.sourceDigest) {
        s->second.digest = species.sourceDigest;
        s->second.clips.clear();
    }
    if (s->second.clips.emplace(std::string(kind), std::move(clip)).second) changed_ = true;
}

std::size_t ClipCache::clipCount() const {
    std::size_t n = 0;
    for (const auto& [name, species] : species_) n += species.clips.size();
    return n;
}

void ClipCache::Write(Writer& out) const {
    out.Value(kFormat);
    out.Value(std::uint32_t(species_.size()));
    for (const auto& [name, species] : species_) {
        out.Text(name);
        out.Value(species.digest);
        out.Value(std::uint32_t(species.clips.size()));
        for (const auto& [kind, clip] : species.clips) {
            out.Text(kind);
            out.Text(clip->name());
            out.Value(clip->length());
            out.Value(std::uint8_t(clip->loop()));
            out.Value(std::uint32_t(clip->curves().size()));
            for (const BoneCurve& curve : clip->curves()) {
                out.Text(curve.bone);
                out.Keys(curve.rotations);
                out.Keys(curve.positions);
            }
        }
    }
}

bool ClipCache::Save(std::string& error) {
    // The first pass finds the payload size KeptFileBuffer needs; the second appends the payload
    // to the buffer it returned.
    Writer measure(nullptr);
    Write(measure);
    std::string buffer = KeptFileBuffer(measure.size());
    Writer out(&buffer);
    Write(out);
    if (!WriteKeptFile(kFileName, buffer, error)) return false;
    // Cleared only after a successful write, so a failed Save still reports unsaved clips.
    changed_ = false;
    return true;
}

}  // namespace dinosim
