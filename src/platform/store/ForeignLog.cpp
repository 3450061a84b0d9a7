// Telling the store's own write-ahead log from another database's. SQLite replays any log
// whose header and frames are self-consistent, whatever database it came from, so the store
// reads the log first: every commit of the store writes page 1 stamped with the store's
// identity, and every page 1 in a log that SQLite would replay must carry the same stamp as
// the database file.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/store/StoreFile.h"

namespace engine {
namespace {

constexpr std::size_t kDbHeaderSize = 100;
constexpr std::size_t kLogHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr std::uint32_t kLogMagic = 0x377f0682;  // the low bit gives the checksums' byte order
constexpr std::uint32_t kLogVersion = 3007000;

using Bytes = std::vector<unsigned char>;

std::uint32_t Big32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint32_t Little32(const unsigned char* p) {
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// Up to `limit` bytes of the file at `path` (none when it cannot be read).
Bytes ReadBytes(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes;
    if (!in) return bytes;
    bytes.resize(limit);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The log's running checksum over `size` bytes (a multiple of 8).
struct Checksum {
    bool bigEndian;
    std::uint32_t s0 = 0, s1 = 0;
    void Add(const unsigned char* p, std::size_t size) {
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            s0 += Word(p + i) + s1;
            s1 += Word(p + i + 4) + s0;
        }
    }
    std::uint32_t Word(const unsigned char* p) const { return bigEndian ? Big32(p) : Little32(p); }
    bool Matches(const unsigned char* p) const { return Big32(p) == s0 && Big32(p + 4) == s1; }
};

// The page size a database header gives (1 stands for 65536).
std::uint32_t PageSize(const Bytes& header) {
    std::uint32_t size = std::uint32_t(header[16]) << 8 | header[17];
    return size == 1 ? 65536 : size;
}

struct LogReader {
    const Bytes& log;
    std::uint32_t pageSize;
    Checksum sum;

    // The stamps of page 1 in every transaction SQLite would replay, and whether some
    // replayed transaction had no page 1 at all.
    void Walk(std::vector<Bytes>& stamps, bool& unstamped) {
        std::size_t frameSize = kFrameHeaderSize + pageSize;
        std::vector<Bytes> open;
        for (std::size_t at = kLogHeaderSize; at + frameSize <= log.size(); at += frameSize) {
            const unsigned char* frame = log.data() + at;
            if (!Valid(frame)) break;
            if (Big32(frame) == 1) open.emplace_back(frame + kFrameHeaderSize + 60, frame + kFrameHeaderSize + 72);
            if (Big32(frame + 4) == 0) continue;  // not the last frame of a transaction
            unstamped = unstamped || open.empty();
            stamps.insert(stamps.end(), open.begin(), open.end());
            open.clear();
        }
    }
    bool Valid(const unsigned char* frame) {
        if (!std::equal(frame + 8, frame + 16, log.data() + 16)) return false;  // salts
        sum.Add(frame, 8);
        sum.Add(frame + kFrameHeaderSize, pageSize);
        return sum.Matches(frame + 16);
    }
};

// True for the header bytes 60 to 71 of a store that stamps its commits.
bool IsStamp(const Bytes& stamp) { return Big32(stamp.data() + 8) == kStoreApplicationId; }

// Why `log` cannot belong to the database whose header is `db`, or empty.
std::string Mismatch(const Bytes& db, const Bytes& log) {
    Checksum header {(Big32(log.data()) & 1) != 0};
    header.Add(log.data(), 24);
    if (!header.Matches(log.data() + 24)) return "";  // SQLite ignores a log with a bad header
    if (Big32(log.data() + 4) != kLogVersion) return "a log of an unknown version";
    if (db.size() < kDbHeaderSize) return "a log beside an empty database";
    std::uint32_t pageSize = Big32(log.data() + 8);
    if (pageSize != PageSize(db)) return "its pages are not the size of the database's";
    LogReader reader {log, pageSize, header};
    std::vector<Bytes> stamps;
    bool unstamped = false;
    reader.Walk(stamps, unstamped);
    Bytes own(db.begin() + 60, db.begin() + 72);
    // A store from before stamps takes its stamp with its first commit.
    bool stamped = IsStamp(own);
    for (const Bytes& stamp : stamps)
        if (stamp != own && (stamped || !IsStamp(stamp))) return "it holds another database's header";
    if (stamped && unstamped) return "it holds commits the store did not make";
    return "";
}

}  // namespace

std::string ForeignLogProblem(const std::string& path) {
    Bytes log = ReadAll(path + "-wal");
    if (log.size() < kLogHeaderSize) return "";
    if ((Big32(log.data()) & ~1u) != kLogMagic) return "";  // SQLite ignores it
    return Mismatch(ReadBytes(path, kDbHeaderSize), log);
}

}  // namespace engine
