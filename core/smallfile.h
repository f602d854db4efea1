#pragma once

#include <cstddef>
#include <string>

namespace ktr90 {

// A settings file or a file holding a secret, read whole through one descriptor, with the
// mode and owner that descriptor saw: checking them by name and opening afterwards would
// let the file be swapped in between.
struct SmallFile
{
    std::string text;
    unsigned mode = 0;  // the permission bits (0777 and the set-id bits)
    unsigned owner = 0; // the owner's user id
    // Why it could not be read, without the file's name ("No such file or directory",
    // "not a regular file", "larger than 65536 octets"); empty when it was read.
    std::string problem;
    int systemError = 0; // errno where the system refused it, else 0
    bool ok() const { return problem.empty(); }
};

// Reads `path` whole when it is a regular file of at most `limit` octets. A FIFO or a
// device is refused without waiting for a writer.
SmallFile readSmallFile(const std::string &path, std::size_t limit);

// Whether users other than the owner (the file's group, or everyone) may read or change
// a file of this mode.
bool othersMayRead(unsigned mode);
bool othersMayWrite(unsigned mode);

// "0644", as chmod takes a mode.
std::string modeText(unsigned mode);

} // namespace ktr90
