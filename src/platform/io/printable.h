#pragma once
// Text from outside the game (names, paths, file contents) shown in a message. Control
// characters and bytes that are not UTF-8 are written as escapes, so a name cannot move the
// cursor, change colours or clear the terminal it is printed on.

#include <string>
#include <string_view>

namespace dinosim {

// `text` with \t, \n, \r, \e and \xNN in place of control characters (C0, DEL and the C1
// range) and of bytes that are not part of valid UTF-8. Printable text passes unchanged.
std::string Printable(std::string_view text);

// Printable(text) in single quotes, the way messages quote a name or a path.
std::string Quoted(std::string_view text);

}  // namespace dinosim
