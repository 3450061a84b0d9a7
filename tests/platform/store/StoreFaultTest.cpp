// The store under injected file faults: a SQLite VFS wrapping the default one fails one kind
// of operation (open, read, write, sync, lock, truncate) with an I/O error or a full disk, once
// or every time, while the game opens the store, plays frames, closes and opens it again. A
// sound file is never moved aside, every commit the store acknowledged is in the file once the
// fault is gone, and a failure is never reported as a save.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "support/TempFolder.h"
#include "support/WasmSkip.h"

using engine::PrefsStore;
namespace fs = std::filesystem;

namespace {

enum class Op { Open, Read, Write, Sync, Lock, Truncate };

struct Fault {
    Op op = Op::Open;
    int code = SQLITE_IOERR;
    bool repeat = false;
    bool armed = false;
    int fired = 0;
};
Fault fault;

// Whether this call of `op` fails, and with what.
int Inject(Op op) {
    if (!fault.armed || fault.op != op) return SQLITE_OK;
    fault.armed = fault.repeat;
    ++fault.fired;
    return fault.code;
}

// A file of the wrapping VFS: its methods, then the wrapped file in the same allocation.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    static FaultFile* Of(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f); }
};

sqlite3_file* Real(sqlite3_file* f) { return FaultFile::Of(f)->real(); }
const sqlite3_io_methods* RealMethods(sqlite3_file* f) { return Real(f)->pMethods; }

int Close(sqlite3_file* f) { return RealMethods(f)->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    int rc = Inject(Op::Read);
    return rc ? rc : RealMethods(f)->xRead(Real(f), buf, n, at);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    int rc = Inject(Op::Write);
    return rc ? rc : RealMethods(f)->xWrite(Real(f), buf, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    int rc = Inject(Op::Truncate);
    return rc ? rc : RealMethods(f)->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    int rc = Inject(Op::Sync);
    return rc ? rc : RealMethods(f)->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return RealMethods(f)->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) {
    int rc = Inject(Op::Lock);
    return rc ? rc : RealMethods(f)->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) { return RealMethods(f)->xUnlock(Real(f), level); }
int CheckReserved(sqlite3_file* f, int* out) { return RealMethods(f)->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return RealMethods(f)->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return RealMethods(f)->xSectorSize(Real(f)); }
int Device(sqlite3_file* f) { return RealMethods(f)->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return RealMethods(f)->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return RealMethods(f)->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { RealMethods(f)->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int drop) { return RealMethods(f)->xShmUnmap(Real(f), drop); }
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return RealMethods(f)->xFetch(Real(f), at, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return RealMethods(f)->xUnfetch(Real(f), at, p); }

const sqlite3_io_methods kMethods = {3,        Close,      Read,      Write,         Truncate,    Sync,
                                     FileSize, Lock,       Unlock,    CheckReserved, FileControl, SectorSize,
                                     Device,   ShmMap,     ShmLock,   ShmBarrier,    ShmUnmap,    Fetch,
                                     Unfetch};

sqlite3_vfs* wrapped = nullptr;

int OpenFile(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    f->pMethods = nullptr;
    if (int rc = Inject(Op::Open)) return rc == SQLITE_IOERR ? SQLITE_CANTOPEN : rc;
    FaultFile* file = FaultFile::Of(f);
    int rc = wrapped->xOpen(wrapped, name, file->real(), flags, outFlags);
    if (file->real()->pMethods) f->pMethods = &kMethods;
    return rc;
}

// The fault VFS, made the default for every connection of the test program.
void InstallFaultVfs() {
    static sqlite3_vfs vfs;
    if (wrapped) return;
    wrapped = sqlite3_vfs_find(nullptr);
    vfs = *wrapped;
    vfs.zName = "faults";
    vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + wrapped->szOsFile;
    vfs.xOpen = OpenFile;
    sqlite3_vfs_register(&vfs, 1);
}

struct Case {
    Op op;
    int code;
    bool repeat;
};

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    static const char* ops[] = {"Open", "Read", "Write", "Sync", "Lock", "Truncate"};
    return std::string(ops[static_cast<int>(info.param.op)]) +
           (info.param.code == SQLITE_FULL ? "Full" : "IoError") + (info.param.repeat ? "Always" : "Once");
}

}  // namespace

class StoreFaultTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        InstallFaultVfs();
        fault = Fault{};
        auto store = PrefsStore::Open(path);
        store->SetInt("coins", 100);
        store->SetString("name", "Ana");
        ASSERT_TRUE(store->LastWriteSaved());
    }
    void TearDown() override { fault.armed = false; }

    // Plays frames that each write coins and the frame number, then commit; returns the
    // commits acknowledged. Every answer is checked against what the store says of itself.
    void PlayFrames(PrefsStore& store, int frames) {
        for (int f = 0; f < frames; ++f) {
            ++written;
            store.SetInt("coins", written);
            store.SetInt("frame", written);
            bool saved = store.Commit();
            if (saved) acknowledged = written;
            EXPECT_EQ(saved, store.Unsaved().empty());
            EXPECT_EQ(saved, store.saving() == PrefsStore::Saving::Saved) << "frame " << written;
            if (!saved) sawFailure = true;
        }
    }

    // Nothing in the folder but the store, its log, index and lock.
    void ExpectNothingMovedAside() const {
        std::set<std::string> allowed = {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm", "prefs.sqlite.lock"};
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            EXPECT_TRUE(allowed.count(entry.path().filename().string())) << entry.path();
    }

    testsupport::TempFolder folder;
    std::string path = folder.File("prefs.sqlite");
    engine::LogCapture log;
    int written = 100;
    int acknowledged = 100;
    bool sawFailure = false;
};

TEST_P(StoreFaultTest, NoAcknowledgedValueIsLostAndNoSoundFileMovedAside) {
    if (GetParam().op == Op::Truncate) TAXI_SKIP_IN_WASM("write-ahead log to truncate: the browser's store is one whole file");
    fault = Fault{GetParam().op, GetParam().code, GetParam().repeat, true, 0};
    {
        auto store = PrefsStore::Open(path);
        store->HoldWritesForCommit();
        PlayFrames(*store, 5);
    }
    auto store = PrefsStore::Open(path);
    store->HoldWritesForCommit();
    PlayFrames(*store, 5);
    EXPECT_GE(fault.fired, 1) << "the fault never happened";
    fault.armed = false;
    // Once the fault is gone the store saves what waited, unless it never could read the file
    // (then it must not write values that started from defaults) and says so.
    bool flushed = store->Flush();
    EXPECT_EQ(flushed, store->saving() != PrefsStore::Saving::Never);
    EXPECT_EQ(flushed, store->Unsaved().empty());
    if (flushed) acknowledged = written;
    if (sawFailure) {
        EXPECT_GE(log.Count(path), 1) << "a failure must be in the log";
    }
    store.reset();
    ExpectNothingMovedAside();
    auto reopened = PrefsStore::Open(path);
    EXPECT_EQ(reopened->saving(), PrefsStore::Saving::Saved);
    EXPECT_EQ(reopened->GetString("name"), "Ana");
    int coins = reopened->GetInt("coins");
    EXPECT_GE(coins, acknowledged);
    EXPECT_LE(coins, written);
    if (coins > 100) {
        EXPECT_EQ(reopened->GetInt("frame"), coins) << "one frame's writes land together";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, StoreFaultTest,
                         testing::ValuesIn([] {
                             std::vector<Case> cases;
                             for (Op op : {Op::Open, Op::Read, Op::Write, Op::Sync, Op::Lock, Op::Truncate})
                                 for (int code : {SQLITE_IOERR, SQLITE_FULL})
                                     for (bool repeat : {false, true}) cases.push_back({op, code, repeat});
                             return cases;
                         }()),
                         CaseName);
