#pragma once
// Opening a web address in the system's browser (privacy policy, store pages). Only http:// and
// https:// addresses with a host and no spaces or control characters are accepted; the desktop
// opener (xdg-open) is started directly with the address as its one argument, never through a
// shell, and is not waited for.

#include <string>
#include <string_view>

namespace dinosim {

bool IsWebAddress(std::string_view address);

// False with `error` naming the address when it is refused or the opener cannot be started.
bool OpenWebAddress(std::string_view address, std::string& error);

}  // namespace dinosim
