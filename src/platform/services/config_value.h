#pragma once
// One remote-configuration value as the client holds it: the text the service sent, readable
// as a boolean, a 64-bit integer, a double or a string. A text that is not of the asked type
// yields no value (the caller decides what then).

#include <cstdint>
#include <optional>
#include <string>

namespace dinosim {

class ConfigValue {
  public:
    ConfigValue() = default;
    explicit ConfigValue(std::string text) : text_(std::move(text)) {}

    // "true", "1", "yes", "on", "t", "y" and "false", "0", "no", "off", "f", "n", "" (any case).
    std::optional<bool> BooleanValue() const;
    // A whole number in the 64-bit range; a number with a fraction is not one.
    std::optional<std::int64_t> LongValue() const;
    std::optional<double> DoubleValue() const;
    const std::string& StringValue() const { return text_; }

    friend bool operator==(const ConfigValue&, const ConfigValue&) = default;

  private:
    std::string text_;
};

}  // namespace dinosim
