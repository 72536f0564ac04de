// The privacy button refuses an address that is not a web page with a message instead of
// handing it to the system.
#include <gtest/gtest.h>

#include "frontend/links.h"
#include "platform/core/log.h"

namespace dinosim {
namespace {

TEST(Links, ThePrivacyButtonRefusesAnAddressThatIsNotAWebPage) {
    const std::string kept = Links::privacyPolicyLink;
    Links::privacyPolicyLink = "file:///etc/passwd";
    ScopedLogCapture log;
    EXPECT_FALSE(Links::OnPrivacyButtonPressed());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not an http:// or https:// address"));
    Links::privacyPolicyLink = kept;
}

}  // namespace
}  // namespace dinosim
