#include "platform/io/json_text.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "platform/io/printable.h"

namespace dinosim {

namespace {

using nlohmann::json;
using DomBuilder = nlohmann::detail::json_sax_dom_parser<json>;

// Builds the document as the standard parser does, and knows at every event where in the
// document it is.
class TrackingBuilder {
  public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit TrackingBuilder(json& out) : dom_(out, false) {}

    bool null() { return Value() && dom_.null(); }
    bool boolean(bool v) { return Value() && dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return Value() && dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) {
        return Value() && dom_.number_float(v, s);
    }
    bool string(string_t& v) { return Value() && dom_.string(v); }
    bool binary(binary_t& v) { return Value() && dom_.binary(v); }

    bool start_object(std::size_t n) {
        if (!Value()) return false;
        frames_.push_back({false, 0, {}, {}});
        return dom_.start_object(n);
    }
    bool key(string_t& k) {
        Frame& frame = frames_.back();
        frame.key = k;
        frame.count = 1;
        if (!frame.keys.insert(k).second && duplicate_.empty()) duplicate_ = Path();
        return dom_.key(k);
    }
    bool end_object() {
        frames_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        if (!Value()) return false;
        frames_.push_back({true, 0, {}, {}});
        return dom_.start_array(n);
    }
    bool end_array() {
        frames_.pop_back();
        return dom_.end_array();
    }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        position_ = position;
        outOfRange_ = e.id == 406;
        if (outOfRange_) {
            // The place of a number is where it starts.
            position_ -= std::min(position_, token.size() > 0 ? token.size() - 1 : 0);
            problem_ = "the number " + Printable(token) + " is out of range";
        } else {
            problem_ = WithoutPrefix(e.what());
        }
        return false;
    }

    // The field being read, as "states[3].blend" (empty at the top level).
    std::string Path() const {
        std::string path;
        for (const Frame& frame : frames_) {
            if (frame.isArray) {
                if (frame.count > 0) path += "[" + std::to_string(frame.count - 1) + "]";
            } else if (frame.count > 0) {
                if (!path.empty()) path += ".";
                path += Printable(frame.key);
            }
        }
        return path;
    }
    const std::string& problem() const { return problem_; }
    // The first field given twice in one object, or empty.
    const std::string& duplicate() const { return duplicate_; }
    std::size_t position() const { return position_; }
    bool outOfRange() const { return outOfRange_; }

  private:
    struct Frame {
        bool isArray;
        std::size_t count;  // values started in an array; 1 once an object has met a key
        std::string key;
        std::set<std::string> keys;
    };

    // Every value (scalar, object or array) starts here: arrays count their elements.
    bool Value() {
        if (!frames_.empty() && frames_.back().isArray) ++frames_.back().count;
        return true;
    }

    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error …"
    // → "syntax error …": the place is given in our own form.
    static std::string WithoutPrefix(const std::string& what) {
        std::string rest =
            what.substr(what.find("] ") == std::string::npos ? 0 : what.find("] ") + 2);
        if (rest.rfind("parse error", 0) == 0) {
            const std::size_t colon = rest.find(": ");
            if (colon != std::string::npos) rest = rest.substr(colon + 2);
        }
        return rest;
    }

    DomBuilder dom_;
    std::vector<Frame> frames_;
    std::string problem_;
    std::string duplicate_;
    std::size_t position_ = std::string::npos;
    bool outOfRange_ = false;
};

// 1-based line and column of the character before byte `offset` (the parser stops just past
// the problem), not counting the white space it read past it.
std::string Place(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    while (offset > 1 && std::isspace(static_cast<unsigned char>(text[offset - 1]))) --offset;
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    const std::size_t column = offset > lineStart ? offset - lineStart : 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

bool ParseJsonText(std::string_view text, std::string_view sourceName, json& out,
                   std::string& error) {
    json parsed;
    TrackingBuilder builder(parsed);
    const bool ok = json::sax_parse(text.begin(), text.end(), &builder);
    if (ok && builder.duplicate().empty()) {
        out = std::move(parsed);
        return true;
    }
    if (ok) {
        error = Printable(sourceName) + ": field \"" + builder.duplicate() +
                "\": is given twice in the same object";
        return false;
    }
    std::size_t position = builder.position();
    if (position == std::string::npos) position = text.size();
    // A number too large for a double is valid JSON, but no value the game can use.
    error = Printable(sourceName) + (builder.outOfRange() ? ": at " : ": not valid JSON at ") +
            Place(text, position) + ": ";
    const std::string path = builder.Path();
    if (!path.empty()) error += "field \"" + path + "\": ";
    error += builder.problem().empty() ? "not valid JSON" : builder.problem();
    return false;
}

}  // namespace dinosim
