/*
 * Reads a stored configuration text as a typed value. Each reader trims surrounding blanks and
 * accepts the text only when all of it fits the type.
 */
#include "platform/services/config_value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace dinosim {

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<bool> ConfigValue::BooleanValue() const {
    std::string t = Trimmed(text_);
    // std::tolower needs a non-negative value, hence the unsigned char.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    if (t == "true" || t == "1" || t == "yes" || t == "on" || t == "t" || t == "y") return true;
    // An empty or blank text is false here, while both number readers give no value for it.
    if (t == "false" || t == "0" || t == "no" || t == "off" || t == "f" || t == "n" || t.empty()) {
        return false;
    }
    return std::nullopt;
}

std::optional<std::int64_t> ConfigValue::LongValue() const {
    const std::string t = Trimmed(text_);
    std::int64_t value = 0;
    const char* end = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(t.data(), end, value);
    // Parsing "12.5" stops at the point, so ptr falls short of the end and the text is refused.
    if (t.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<double> ConfigValue::DoubleValue() const {
    const std::string t = Trimmed(text_);
    double value = 0;
    const char* end = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(t.data(), end, value);
    // from_chars also accepts "inf" and "nan"; isfinite turns them away.
    if (t.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace dinosim
