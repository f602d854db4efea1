/*
 * Reads a bounded regular file through one descriptor and reports its text, mode and owner, or a
 * problem in words; small helpers test and print mode bits. Every path after a successful open
 * closes the descriptor, and every failure leaves the text empty.
 */
#include "smallfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ktr90 {

SmallFile readSmallFile(const std::string &path, std::size_t limit)
{
    SmallFile file;
    const auto refuse = [&file](int error) {
        file.systemError = error;
        file.problem = std::strerror(error);
        file.text.clear();
        return file;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return refuse(errno);
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return refuse(error);
    }
    file.mode = status.st_mode & 07777;
    file.owner = status.st_uid;
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        file.problem = "not a regular file";
        return file;
    }
    // One octet past the limit tells a file at the limit from one over it, even when it
    // grows while it is read.
    char chunk[4096];
    // With a limit of 10 the loop still reads at 10 octets and stops at 11 or more; the last chunk
    // can overshoot the limit by up to 4096 octets.
    while (file.text.size() <= limit) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return refuse(error);
        }
        if (got == 0)
            break;
        file.text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (file.text.size() > limit) {
        // Mode and owner stay filled in and systemError stays 0, as no system call failed.
        file.text.clear();
        file.problem = "larger than " + std::to_string(limit) + " octets";
    }
    return file;
}

bool othersMayRead(unsigned mode)
{
    return (mode & (S_IRGRP | S_IROTH)) != 0;
}

bool othersMayWrite(unsigned mode)
{
    return (mode & (S_IWGRP | S_IWOTH)) != 0;
}

std::string modeText(unsigned mode)
{
    std::string out(4, '0');
    // Digits fill from the right: 0644 yields 4, 4, 6, then 0.
    for (int i = 3; i >= 0; --i, mode >>= 3)
        out[static_cast<std::size_t>(i)] = static_cast<char>('0' + (mode & 7));
    return out;
}

} // namespace ktr90
