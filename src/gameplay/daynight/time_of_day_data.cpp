// Reads the phases of the day. The first problem found is reported as
// "<file>: phase \"<name>\": field \"<field>\": <problem>"; nothing throws out.

#include "gameplay/daynight/time_of_day_data.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/io/assets_directory.h"
#include "platform/render/material.h"

namespace dinosim {

namespace {

using nlohmann::json;

constexpr std::size_t kMaxFileBytes = 1 << 20;  // a phase file is a few kilobytes

// Reads the fields of one JSON object into values that already hold their defaults. A reader
// returns true for an absent field and leaves the value alone, so calls can be chained with && and
// stop at the first bad one. The object is held by reference and must outlive the reader.
struct Reader {
    const json& object;
    std::string where;  // "<file>: phase \"<name>\""
    std::string error;

    // Keeps only the first problem and returns false, so a reader can report and give up in a
    // single return statement.
    bool Fail(std::string_view field, std::string_view problem) {
        if (error.empty())
            error = where + ": field \"" + std::string(field) + "\": " + std::string(problem);
        return false;
    }

    // Both limits are allowed values, and the check runs on the double before it is narrowed to
    // float. With limits 0 and 1, a value of 1.5 is refused with "must be between 0 and 1" and
    // `out` keeps what it had.
    bool Number(const char* field, float& out, float min, float max) {
        const auto it = object.find(field);
        if (it == object.end()) return true;
        if (!it->is_number()) return Fail(field, "must be a number");
        const double v = it->get<double>();
        if (!std::isfinite(v) || v < min || v > max)
            return Fail(field, "must be between " + Format(min) + " and " + Format(max));
        out = static_cast<float>(v);
        return true;
    }

    // Takes only JSON true and false; 0, 1 or "true" in quotes are refused.
    bool Flag(const char* field, bool& out) {
        const auto it = object.find(field);
        if (it == object.end()) return true;
        if (!it->is_boolean()) return Fail(field, "must be true or false");
        out = it->get<bool>();
        return true;
    }

    bool Text(const char* field, std::string& out) {
        const auto it = object.find(field);
        if (it == object.end()) return true;
        if (!it->is_string()) return Fail(field, "must be a string");
        out = it->get<std::string>();
        return true;
    }

    // Takes the value itself rather than looking it up, so it also serves nested colours such as
    // "sky.top". Components are gathered in `c` and copied out only when all are good, so a bad
    // one leaves `out` unchanged.
    bool ColorAt(const json& value, const std::string& field, Color& out) {
        if (!value.is_array() || value.size() < 3 || value.size() > 4)
            return Fail(field, "must be [r, g, b] or [r, g, b, a]");
        // Alpha starts at 1 for colours of three numbers: [1, 0.8, 0.6] becomes (1, 0.8, 0.6, 1).
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return Fail(field, "must hold numbers");
            const double v = value[i].get<double>();
            if (!std::isfinite(v) || v < 0 || v > 8) return Fail(field, "must be between 0 and 8");
            c[i] = static_cast<float>(v);
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }

    bool ColorField(const char* field, Color& out) {
        const auto it = object.find(field);
        return it == object.end() || ColorAt(*it, field, out);
    }

    // Names are matched exactly, capitals included; a value that is not a string gets the same
    // error as an unknown name.
    bool Fog(FogMode& out) {
        const auto it = object.find("fogMode");
        if (it == object.end()) return true;
        const std::string mode = it->is_string() ? it->get<std::string>() : "";
        if (mode == "linear")
            out = FogMode::Linear;
        else if (mode == "exponential")
            out = FogMode::Exponential;
        else if (mode == "exponentialSquared")
            out = FogMode::ExponentialSquared;
        else
            return Fail("fogMode", "must be \"linear\", \"exponential\" or \"exponentialSquared\"");
        return true;
    }

    // Starts from the default sky, so a colour left out keeps that sky's own. `out` is set only
    // once the given colours have been read without error; an empty object still replaces it.
    bool Sky(std::shared_ptr<Material>& out) {
        const auto it = object.find("sky");
        if (it == object.end()) return true;
        if (!it->is_object()) return Fail("sky", "must be an object");
        auto sky = MakeDefaultSkyMaterial();
        const std::pair<const char*, const char*> colours[] = {{"top", "_TopColor"},
                                                               {"horizon", "_HorizonColor"},
                                                               {"ground", "_GroundColor"},
                                                               {"sun", "_SunColor"}};
        for (const auto& [key, property] : colours) {
            const auto c = it->find(key);
            if (c == it->end()) continue;
            Color value;
            if (!ColorAt(*c, std::string("sky.") + key, value)) return false;
            sky->SetColor(property, value);
        }
        // The cycle drives these on the sky it shows.
        sky->SetFloat("_Exposure", 1);
        sky->SetColor("_SkyTint", {1, 1, 1, 1});
        sky->SetFloat("_FogFill", 0);
        sky->SetFloat("_FogHeight", 0.2f);
        sky->SetFloat("_FogSmoothness", 0.01f);
        out = std::move(sky);
        return true;
    }

    // Stream output drops trailing zeros, so the limit 8 reads "8" in a message, where
    // std::to_string would give "8.000000".
    static std::string Format(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
};

// The && chain stops at the first bad field, so the order here decides which of several problems
// is reported. Fields read before it stay written to `p`, so the caller must throw that phase away
// on failure. Keys not named here are ignored.
bool ReadPhase(const json& object, const std::string& where, TimeOfDay& p, std::string& error) {
    Reader r{object, where, {}};
    const bool ok =
        r.Text("name", p.name) && r.Number("lifeTime", p.lifeTime, 0, 1000) &&
        r.ColorField("lightColor", p.lightColor) &&
        r.Number("lightIntensity", p.lightIntensity, 0, 8) &&
        r.Number("sunAngle", p.sunAngle, -360, 360) &&
        r.Number("ambientIntensity", p.ambientIntensity, 0, 8) && r.Fog(p.fogMode) &&
        r.ColorField("fogColor", p.fogColor) && r.Number("fogDensity", p.fogDensity, 0, 1) &&
        r.Number("fogStartDistance", p.fogStartDistance, 0, 100000) &&
        r.Number("fogEndDistance", p.fogEndDistance, 0, 100000) &&
        r.Number("skyBoxExposure", p.skyBoxExposure, 0, 8) &&
        r.ColorField("skyBoxTint", p.skyBoxTint) && r.Sky(p.skyboxMaterial) &&
        r.Number("fogFill", p.fogFill, 0, 1) && r.Number("fogHeight", p.fogHeight, -1, 1) &&
        r.Number("fogSmoothness", p.fogSmoothness, 0, 1) &&
        r.ColorField("sunFlareColor", p.sunFlareColor) &&
        r.Number("sunFlareBrightness", p.sunFlareBrightness, 0, 8) &&
        r.Number("audioFadeTime", p.audioFadeTime, 0, 600) &&
        r.Text("audioMixerSnapshot", p.audioMixerSnapshot) && r.Flag("isNight", p.isNight);
    if (!ok) error = r.error;
    return ok;
}

}  // namespace

bool LoadTimeOfDayPhases(const std::filesystem::path& file, std::vector<TimeOfDay>& phases,
                         std::string& error) {
    const std::string name = file.string();
    std::error_code ec;
    // The error_code overload reports failure without throwing; a missing file or a folder ends
    // here.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = name + ": not a readable file";
        return false;
    }
    // Checked before reading, so an oversized file is not loaded into memory; exactly 1048576
    // bytes still passes.
    if (std::filesystem::file_size(file, ec) > kMaxFileBytes) {
        error = name + ": larger than a phase file can be (1 MB)";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened is caught here; an empty one goes on and is turned down by
    // the parser.
    if (!in && !in.eof()) {
        error = name + ": cannot be read";
        return false;
    }
    // The false turns parse exceptions off: bad text gives a discarded value, tested next.
    const json document = json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        error = name + ": not valid JSON";
        return false;
    }
    const auto list = document.is_object() ? document.find("phases") : document.end();
    if (list == document.end() || !list->is_array() || list->empty()) {
        error = name + ": field \"phases\": must be a non-empty list of phases";
        return false;
    }
    std::vector<TimeOfDay> read;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        TimeOfDay phase;
        // A phase without a name keeps its place in the list, counted from 1, as its name, so
        // errors can still point at it: the second becomes "#2".
        phase.name = "#" + std::to_string(i + 1);
        if (entry.is_object()) {
            if (auto n = entry.find("name"); n != entry.end() && n->is_string())
                phase.name = n->get<std::string>();
        }
        const std::string where = name + ": phase \"" + phase.name + "\"";
        if (!entry.is_object()) {
            error = where + ": must be an object";
            return false;
        }
        if (!ReadPhase(entry, where, phase, error)) return false;
        read.push_back(std::move(phase));
    }
    // Reached only when every phase was good, so the caller's list is replaced whole or not at
    // all.
    phases = std::move(read);
    return true;
}

std::filesystem::path DefaultDayPhasesPath() {
    return AssetsDirectory() / "daynight" / "phases.json";
}

}  // namespace dinosim
