// The one-writer lock on the desktop: flock on a file beside the store. A file of its own, so
// that it stays put while a damaged store is moved aside, and flock rather than fcntl locks,
// which SQLite uses on the store itself and which any close of the file would drop.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/store/StoreFile.h"

namespace engine {

StoreLock::StoreLock(const std::string& path) {
    std::string name = path + ".lock";
    fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file that is there already can be locked read-only, in a read-only folder too.
    if (fd < 0) fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = "cannot open " + name + ": " + std::strerror(errno);
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        current = State::Held;
        return;
    }
    if (errno == EWOULDBLOCK) {
        current = State::HeldByOther;
        reason = "another copy of the game is using it";
    } else {
        reason = "cannot lock " + name + ": " + std::strerror(errno);
    }
}

StoreLock::~StoreLock() {
    if (fd >= 0) close(fd);
}

}  // namespace engine
