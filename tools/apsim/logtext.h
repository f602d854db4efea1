#pragma once

#include <string>
#include <string_view>

namespace ktr90::apsim {

// A device text as the simulator's log shows it: printable ASCII as it is, a backslash
// doubled, and every other octet (control characters such as ESC, DEL, the C1 range, and
// the upper half of Latin-1) as \xHH. A text from the network can then neither move the
// cursor, clear the screen nor retitle the terminal, and two different texts never look
// the same in the log.
std::string escapeForLog(std::string_view text);

} // namespace ktr90::apsim
