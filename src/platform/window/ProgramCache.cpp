// The program binary cache file:
//   "TXPC", format version (u32), FNV-1a 64 sum of all that follows it (u64),
//   driver text (u32 length, bytes), entry count (u32), then per entry:
//   key of its sources (u64), binary format (u32), binary length (u32), the binary.
// Numbers are in the device's own byte order: the file never leaves the device.
#include "platform/window/ProgramCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include <unistd.h>

#include "platform/core/Log.h"

namespace engine::gl {
namespace {

constexpr char kMagic[4] = {'T', 'X', 'P', 'C'};
constexpr std::uint32_t kVersion = 1;
constexpr size_t kHeader = 16;  // magic, version, sum
constexpr std::uint32_t kMaxEntries = 64;
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

std::uint64_t Fnv1a(const unsigned char* data, size_t length, std::uint64_t hash = 14695981039346656037ull) {
    for (size_t i = 0; i < length; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

std::uint64_t KeyOf(const char* vertex, const char* fragment) {
    std::uint64_t key = Fnv1a(reinterpret_cast<const unsigned char*>(vertex), std::strlen(vertex) + 1);
    return Fnv1a(reinterpret_cast<const unsigned char*>(fragment), std::strlen(fragment), key);
}

std::string GlText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

// The driver's binary formats; none in WebGL, which has no program binaries (and so the cache is
// off there before any other call of this file reaches GL).
std::vector<GLint> BinaryFormats() {
    GLint count = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &count);
    std::vector<GLint> formats(static_cast<size_t>(std::max(count, 0)));
    if (!formats.empty()) glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, formats.data());
    return formats;
}

// Reads numbers and byte runs from a file's bytes; `failed` once something ran past the end.
struct Reader {
    const std::vector<unsigned char>& bytes;
    size_t at = 0;
    bool failed = false;

    template <class T>
    T Number() {
        T value{};
        if (at + sizeof(T) > bytes.size()) failed = true;
        else std::memcpy(&value, &bytes[at], sizeof(T));
        at += sizeof(T);
        return value;
    }
    std::vector<unsigned char> Run(size_t length) {
        if (at + length > bytes.size() || at + length < at) {
            failed = true;
            return {};
        }
        at += length;
        return std::vector<unsigned char>(bytes.begin() + static_cast<long>(at - length), bytes.begin() + static_cast<long>(at));
    }
};

template <class T>
void Put(std::vector<unsigned char>& out, T value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

}  // namespace

ProgramCache::ProgramCache(std::string file) : path(std::move(file)) {
    on = !path.empty() && !BinaryFormats().empty();
    if (!on) return;
    driver = GlText(GL_VENDOR) + "\n" + GlText(GL_RENDERER) + "\n" + GlText(GL_VERSION);
    std::string why = Read();
    if (why.empty()) return;
    entries.clear();
    Log::Write("shader cache " + path + " " + why + "; the shaders are compiled afresh");
}

// Empty when the file was read, else what keeps it from being used.
std::string ProgramCache::Read() {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return "is not there yet";
    if (size > kMaxFileBytes) return "is not usable (larger than any cache the game writes)";
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "is not usable (cannot be opened)";
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (got != bytes.size()) return "is not usable (cannot be read whole)";
    const std::string why = Parse(bytes);
    return why.empty() ? why : "is not usable (" + why + ")";
}

std::string ProgramCache::Parse(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return "not a shader cache";
    Reader in{bytes, sizeof kMagic};
    if (in.Number<std::uint32_t>() != kVersion) return "written in another version of the format";
    if (in.Number<std::uint64_t>() != Fnv1a(bytes.data() + kHeader, bytes.size() - kHeader)) return "damaged: its checksum does not match";
    std::vector<unsigned char> made = in.Run(in.Number<std::uint32_t>());
    if (std::string(made.begin(), made.end()) != driver) return "made with another graphics driver";
    const auto count = in.Number<std::uint32_t>();
    if (count > kMaxEntries) return "more programs than the game has";
    for (std::uint32_t i = 0; i < count && !in.failed; ++i) {
        const auto key = in.Number<std::uint64_t>();
        Entry entry;
        entry.format = in.Number<std::uint32_t>();
        entry.binary = in.Run(in.Number<std::uint32_t>());
        entries[key] = std::move(entry);
    }
    if (in.failed || in.at != bytes.size()) return "damaged: its entries do not fill it exactly";
    return "";
}

bool ProgramCache::Load(GLuint program, const char* vertex, const char* fragment) {
    auto found = on ? entries.find(KeyOf(vertex, fragment)) : entries.end();
    if (found == entries.end()) return false;
    const Entry& entry = found->second;
    std::vector<GLint> formats = BinaryFormats();
    GLint linked = 0;
    if (std::find(formats.begin(), formats.end(), static_cast<GLint>(entry.format)) != formats.end()) {
        glProgramBinary(program, entry.format, entry.binary.data(), static_cast<GLsizei>(entry.binary.size()));
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    }
    if (linked) {
        ++loads;
        return true;
    }
    // The GL error a refused binary raises is the refusal itself, reported here.
    while (glGetError() != GL_NO_ERROR) {
    }
    Log::Write("shader cache " + path + ": the driver refused a stored program; it is compiled afresh");
    entries.erase(found);
    dirty = true;
    return false;
}

void ProgramCache::Store(GLuint program, const char* vertex, const char* fragment) {
    if (!on) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    Entry entry;
    entry.binary.resize(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, entry.binary.data());
    if (written <= 0) return;
    entry.binary.resize(static_cast<size_t>(written));
    entry.format = format;
    entries[KeyOf(vertex, fragment)] = std::move(entry);
    ++stores;
    dirty = true;
}

std::vector<unsigned char> ProgramCache::Serialise() const {
    std::vector<unsigned char> body;
    Put(body, static_cast<std::uint32_t>(driver.size()));
    body.insert(body.end(), driver.begin(), driver.end());
    Put(body, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, entry] : entries) {
        Put(body, key);
        Put(body, entry.format);
        Put(body, static_cast<std::uint32_t>(entry.binary.size()));
        body.insert(body.end(), entry.binary.begin(), entry.binary.end());
    }
    std::vector<unsigned char> file;
    file.reserve(kHeader + body.size());
    for (char c : kMagic) file.push_back(static_cast<unsigned char>(c));
    Put(file, kVersion);
    Put(file, Fnv1a(body.data(), body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Written beside the file and renamed over it, so that a reader (another copy of the game)
// sees the old file or the new one, never half of one.
bool ProgramCache::Save() {
    if (!on || !dirty) return true;
    const std::vector<unsigned char> file = Serialise();
    const std::string temporary = path + "." + std::to_string(getpid()) + ".new";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    bool ok = f && std::fwrite(file.data(), 1, file.size(), f) == file.size();
    ok = f && std::fclose(f) == 0 && ok;
    std::error_code error;
    if (ok) std::filesystem::rename(temporary, path, error);
    if (!ok || error) {
        std::filesystem::remove(temporary, error);
        Log::Write("cannot write the shader cache " + path + "; the next start compiles the shaders again");
        return false;
    }
    dirty = false;
    return true;
}

}  // namespace engine::gl
