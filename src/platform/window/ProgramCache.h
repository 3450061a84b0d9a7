// Linked shader programs kept in a file between runs, so that a later start hands the driver
// its own program binaries instead of compiling and linking GLSL again. The file is trusted only
// as far as it checks out: it must come from this driver (vendor, renderer and version strings),
// each entry must match the sources it was built from and its checksum, and the driver has the
// last word when it loads a binary. Anything else is reported in the log and the programs are
// compiled afresh. WebGL has no program binaries: there the cache keeps nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/window/GlInternal.h"

namespace engine::gl {

class ProgramCache {
public:
    // Reads `path` (empty: no file, nothing kept) for the driver of the current GL context.
    explicit ProgramCache(std::string path);

    // False without a file or where the driver gives out no program binaries.
    bool enabled() const { return on; }
    // Fills `program` (fresh from glCreateProgram) from the entry for these sources; false when
    // there is none or the driver refuses it, and the caller compiles.
    bool Load(GLuint program, const char* vertex, const char* fragment);
    // Keeps the binary of `program`, just linked from these sources.
    void Store(GLuint program, const char* vertex, const char* fragment);
    // Writes the file when an entry was stored since it was read; false (with a log line) when
    // it cannot be written.
    bool Save();

    // How many programs came from the file and how many were compiled, since it was read.
    int loaded() const { return loads; }
    int compiled() const { return stores; }

private:
    struct Entry {
        std::uint32_t format = 0;
        std::vector<unsigned char> binary;
    };
    std::string Read();
    std::string Parse(const std::vector<unsigned char>& bytes);
    std::vector<unsigned char> Serialise() const;

    std::string path;
    std::string driver;  // vendor, renderer and version of the context
    std::map<std::uint64_t, Entry> entries;
    bool on = false;
    bool dirty = false;
    int loads = 0, stores = 0;
};

}  // namespace engine::gl
