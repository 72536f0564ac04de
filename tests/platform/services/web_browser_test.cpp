// Web addresses handed to the system browser: only plain http(s) addresses with a host.
#include <gtest/gtest.h>

#include "platform/services/web_browser.h"

namespace dinosim {
namespace {

// Tables accepted and refused addresses for the check made before the browser is started: a scheme
// alone is not enough, a host must follow, and spaces or line breaks rule an address out.
TEST(WebAddresses, OnlyPlainHttpAndHttpsAddressesAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://dinosim.example.org/privacy", true},
        {"http://example.org", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--x", false},
        {"", false},
    };
    for (const auto& [address, ok] : cases) EXPECT_EQ(IsWebAddress(address), ok) << address;
}

// The refusal must also reach the caller as text that quotes the address, so a message can show
// it.
TEST(WebAddresses, ARefusedAddressIsNamedAndNothingIsStarted) {
    std::string error;
    EXPECT_FALSE(OpenWebAddress("file:///etc/passwd", error));
    EXPECT_NE(error.find("file:///etc/passwd"), std::string::npos) << error;
}

}  // namespace
}  // namespace dinosim
