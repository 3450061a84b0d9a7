// The program on one store from two processes at once, and on damaged and odd store files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "support/Program.h"
#include "support/TempFolder.h"
#include "support/WasmSkip.h"

using testsupport::Outcome;
using testsupport::ReadFile;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// The coins the last level line of an autoplay ends with, or -1.
int LastCoins(const std::string& out) {
    // The last arrow belongs to the last level played. Skipping its 4 characters leaves the
    // number, and stoi stops at the first character that is not part of it: "coins 0 -> -200"
    // gives -200.
    std::size_t at = out.rfind(" -> ");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 4));
}

int CountCompleted(const std::string& out) {
    int count = 0;
    // The colon and comma are part of the match, so a line such as "level 3: failed, coins" is not
    // counted.
    for (std::size_t at = out.find(": completed,"); at != std::string::npos; at = out.find(": completed,", at + 1))
        ++count;
    return count;
}

// Files in `folder` whose names start with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start of the name. The full path is
        // returned, so callers can read the file directly.
        if (name.rfind(prefix, 0) == 0) names.push_back(entry.path().string());
    }
    return names;
}

}  // namespace

// Fixture for runs that share one store file. Taxi may be called from several threads as long as
// each call passes a different name, because the name selects the folder for captured output.
class StoreRunTest : public testing::Test {
protected:
    void SetUp() override { TAXI_SKIP_IN_WASM("other processes: the test runs the program"); }
    // Runs the program; each run has a folder of its own for its captured output.
    Outcome Taxi(const std::vector<std::string>& args, const std::string& name = "run") {
        std::string own = folder.File(name);
        fs::create_directories(own);
        return testsupport::RunProgram(TAXI_BINARY, args, own);
    }
    // Asks a new process for the value, so the answer comes from the store file and not from
    // memory. Call it after the runs on the store have ended, since a store in use can be refused.
    std::string Get(const std::string& key) {
        return Taxi({"prefs", "--prefs", prefs, "get", key}, "get").out;
    }

    testsupport::TempFolder folder;
    // Declared after folder because its initializer uses it, and members are initialized in
    // declaration order. The data folder is not created here.
    std::string prefs = folder.File("data/prefs.sqlite");
};

TEST_F(StoreRunTest, TwoAutoplaysOnOneStoreAtOnceLoseNothing) {
    std::vector<std::string> autoplay = {"--headless", "--autoplay", "--levels", "6", "--seed", "1",
                                         "--prefs", prefs, "--log", "/dev/null"};
    Outcome first, second;
    // The thread writes first, so the test must not read it before join.
    std::thread one([&] { first = Taxi(autoplay, "first"); });
    // The second starts once the first has its store open.
    for (int i = 0; i < 1000 && !fs::exists(prefs); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    second = Taxi(autoplay, "second");
    one.join();
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_EQ(CountCompleted(first.out), 6) << first.out;
    // Timing decides which of two outcomes is right. If the second run got the store, the counter
    // holds 6 + 6 = 12 levels and the coins are those the second run ended with.
    if (second.status == 0) {
        // The first had finished already: both runs are in the store, one after the other.
        EXPECT_EQ(Get("QuestOverAllId"), "12\n");
        EXPECT_EQ(Get("GameCoins"), std::to_string(LastCoins(second.out)) + "\n");
        return;
    }
    // Status 3 means the store is in use. The counter and coins must then be exactly what the
    // first run left.
    EXPECT_EQ(second.status, 3) << second.out << second.err;
    EXPECT_NE(second.err.find("another copy of the game is using the progress in " + prefs), std::string::npos)
        << second.err;
    EXPECT_EQ(CountCompleted(second.out), 0) << "the second must not play at all";
    EXPECT_EQ(Get("QuestOverAllId"), "6\n");
    EXPECT_EQ(Get("GameCoins"), std::to_string(LastCoins(first.out)) + "\n");
}

TEST_F(StoreRunTest, ProcessesCreatingOneStoreAtOnceMoveNothingAside) {
    for (int round = 0; round < 4; ++round) {
        std::string store = folder.File("round" + std::to_string(round) + "/prefs.sqlite");
        // Sized before the threads start, so each one writes its own element and the vector never
        // reallocates under them.
        std::vector<Outcome> runs(6);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < runs.size(); ++i)
            threads.emplace_back([&, i] {
                // Each process writes a different value, 100 to 105, so the stored number tells
                // which one wrote last.
                runs[i] = Taxi({"prefs", "--prefs", store, "set", "GameCoins", "int", std::to_string(100 + i)},
                               "r" + std::to_string(round) + "-" + std::to_string(i));
            });
        for (std::thread& t : threads) t.join();
        std::vector<std::string> winners;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            // A process may succeed or find the store in use; any other status means the race to
            // create the file broke something.
            EXPECT_TRUE(runs[i].status == 0 || runs[i].status == 3) << runs[i].status << runs[i].err;
            if (runs[i].status == 0) winners.push_back(std::to_string(100 + i) + "\n");
        }
        ASSERT_FALSE(winners.empty());
        std::string stored = Taxi({"prefs", "--prefs", store, "get", "GameCoins"}, "check").out;
        // The order of the writers is unknown, so any successful run's value will do, but a value
        // from a refused run must not appear.
        EXPECT_NE(std::find(winners.begin(), winners.end(), stored), winners.end()) << stored;
        // A store another process is still creating must not be mistaken for a damaged one and
        // renamed.
        EXPECT_TRUE(FilesStartingWith(fs::path(store).parent_path().string(), "prefs.sqlite.damaged").empty());
    }
}

// --- A corpus of damaged and odd store files, each launched headless. ---

namespace {

// What a healthy store file of the corpus holds before the run.
void WriteHealthyStore(const std::string& path) {
    auto store = engine::PrefsStore::Open(path);
    store->SetString("ProfileName", "Ana");
    store->SetInt("QuestOverAllId", 3);
    store->SetInt("UnlockedLevels", 3);
    // Enough rows to fill several pages, so that cuts land inside the table.
    for (int i = 0; i < 200; ++i) store->SetString("note" + std::to_string(i), std::string(60, 'n'));
}

void RunSql(const std::string& path, const std::string& sql) {
    // sqlite3_open creates a missing file, which AnotherProgramsDatabase relies on to build its
    // database from nothing.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

void Truncate(const std::string& path, std::size_t size) {
    WriteHealthyStore(path);
    std::string bytes = ReadFile(path);
    // A cut at or beyond the end would leave the file whole and the case would test nothing, so
    // size must be smaller than the healthy file.
    ASSERT_GT(bytes.size(), size);
    ASSERT_TRUE(WriteFile(path, bytes.substr(0, size)));
}

void RandomBytes(const std::string& path) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string bytes(16384, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    ASSERT_TRUE(WriteFile(path, bytes));
}

void FlipHeader(const std::string& path) {
    WriteHealthyStore(path);
    std::string bytes = ReadFile(path);
    // Flips one bit in the text "SQLite format 3" that opens a database file: the "i" at index 3,
    // 0x69, becomes "I", 0x49.
    bytes[3] = static_cast<char>(bytes[3] ^ 0x20);
    ASSERT_TRUE(WriteFile(path, bytes));
}

// A -wal of another store, as its program leaves it when killed: copied while it is open.
void WithOtherStoresLog(const std::string& path) {
    WriteHealthyStore(path);
    std::string other = fs::path(path).parent_path().string() + "/other.sqlite";
    auto store = engine::PrefsStore::Open(other);
    store->SetString("ProfileName", "Bob");
    store->SetInt("QuestOverAllId", 40);
    // The copy must happen while store is still in scope: closing the last connection normally
    // folds the log into the database and deletes it. If this log were wrongly replayed, Bob and
    // 40 would show up in place of Ana and 3.
    ASSERT_TRUE(WriteFile(path + "-wal", ReadFile(other + "-wal")));
}

void WithOtherProgramsLog(const std::string& path) {
    WriteHealthyStore(path);
    std::string other = fs::path(path).parent_path().string() + "/tool.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1)", nullptr, nullptr,
                 nullptr);
    // Copied before sqlite3_close for the same reason: a clean close would normally remove the
    // log.
    ASSERT_TRUE(WriteFile(path + "-wal", ReadFile(other + "-wal")));
    sqlite3_close(db);
}

void NewerSchema(const std::string& path) {
    WriteHealthyStore(path);
    RunSql(path, "ALTER TABLE prefs ADD COLUMN changed INTEGER DEFAULT 0; CREATE TABLE history(at, what)");
}

void WronglyTypedRows(const std::string& path) {
    WriteHealthyStore(path);
    // The columns are key, kind and value. These rows hold text and a blob where numbers belong,
    // and a kind of 9, while Ana's rows stay intact and must still be read.
    RunSql(path, "INSERT INTO prefs VALUES('GameCoins', 0, 'lots'), ('XP', 1, x'00ff'), ('PlayerID', 9, 1)");
}

void OutOfRangeValues(const std::string& path) {
    WriteHealthyStore(path);
    // OR REPLACE is needed because the healthy store already holds UnlockedLevels. 4294967296 is 2
    // to the power 32, too large for a 32-bit int, and 1e300 is beyond the range of a float.
    RunSql(path, "INSERT OR REPLACE INTO prefs VALUES('GameCoins', 0, 2147483600), ('UnlockedLevels', 0, -5), "
                 "('PlayerID', 0, 2147483647), ('XP', 0, 4294967296), ('sfxVolume', 1, 1e300)");
}

// Found by fuzzing: the table holds rows its key index does not, which only a full integrity
// check sees; a write to such a file reports success and is never found again.
void IndexOutOfStep(const std::string& path) {
    // Works on a copy, so the run cannot alter the sample file in the source tree.
    ASSERT_TRUE(WriteFile(path, ReadFile(std::string(TAXI_SOURCE_DIR) + "/tests/e2e/stores/index-out-of-step.sqlite")));
}

void AnotherProgramsDatabase(const std::string& path) {
    // A valid database, but without a prefs table, so a check for file damage alone would not tell
    // it from a store.
    RunSql(path, "CREATE TABLE contacts(name, phone); INSERT INTO contacts VALUES('Ana', '555')");
}

// KeptAside: the store is moved away and play starts afresh. Progress: Ana's values survive, even
// if a foreign -wal is moved away. Fresh: play starts from nothing, and no file is required to
// have been kept.
enum class Expect { KeptAside, Progress, Fresh };

struct StoreFileCase {
    const char* name;
    std::function<void(const std::string&)> make;
    Expect expect;
    const char* asideSuffix = "";  // the file that goes aside: the store, or its -wal
};

// The names become part of the test names, so they must be unique and contain only letters and
// digits.
const std::vector<StoreFileCase>& Corpus() {
    static const std::vector<StoreFileCase> cases = {
        {"ZeroLength", [](const std::string& p) { Truncate(p, 0); }, Expect::Fresh},
        {"Cut50", [](const std::string& p) { Truncate(p, 50); }, Expect::KeptAside},
        {"Cut1000", [](const std::string& p) { Truncate(p, 1000); }, Expect::KeptAside},
        {"Cut4096", [](const std::string& p) { Truncate(p, 4096); }, Expect::KeptAside},
        {"Cut10000", [](const std::string& p) { Truncate(p, 10000); }, Expect::KeptAside},
        {"RandomBytes", RandomBytes, Expect::KeptAside},
        {"FlippedHeader", FlipHeader, Expect::KeptAside},
        {"AnotherProgramsDatabase", AnotherProgramsDatabase, Expect::KeptAside},
        {"IndexOutOfStep", IndexOutOfStep, Expect::KeptAside},
        {"AnotherStoresWal", WithOtherStoresLog, Expect::Progress, "-wal"},
        {"AnotherProgramsWal", WithOtherProgramsLog, Expect::Progress, "-wal"},
        {"NewerSchema", NewerSchema, Expect::Progress},
        {"WronglyTypedRows", WronglyTypedRows, Expect::Progress},
        {"OutOfRangeValues", OutOfRangeValues, Expect::Progress},
    };
    return cases;
}

}  // namespace

class StoreCorpusTest : public StoreRunTest, public testing::WithParamInterface<StoreFileCase> {};

TEST_P(StoreCorpusTest, LaunchesHeadlessKeepingDamageAsideAndProgressInPlace) {
    // Several makers write straight to the path, and neither SQLite nor a plain file write creates
    // the parent folder.
    fs::create_directories(fs::path(prefs).parent_path());
    {
        engine::LogCapture quiet;
        GetParam().make(prefs);
    }
    // A failed ASSERT in a maker returns only from that maker. Without this check the test would
    // go on with a half-made file.
    if (HasFatalFailure()) return;
    const std::string original = prefs + GetParam().asideSuffix;
    // Read before the run, because the program may rename or rewrite the file.
    const std::string bytes = ReadFile(original);
    std::string log = folder.File("run.log");
    Outcome run = Taxi({"--headless", "--autoplay", "--levels", "1", "--seed", "1", "--prefs", prefs, "--log", log});
    ASSERT_NE(run.status, -1) << "the program did not exit by itself\n" << run.err;
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::string dir = fs::path(prefs).parent_path().string();
    std::vector<std::string> aside = FilesStartingWith(dir, fs::path(original).filename().string() + ".damaged-");
    // With Progress and no suffix, nothing may be moved aside. For the -wal cases the original
    // name is "prefs.sqlite-wal", so the search finds the moved log and not a moved store.
    if (GetParam().expect == Expect::Progress && *GetParam().asideSuffix == '\0') {
        EXPECT_TRUE(aside.empty()) << aside.front();
    } else if (GetParam().expect != Expect::Fresh) {
        // Exactly one file is expected, and the test must stop otherwise because aside[0] is read
        // next.
        ASSERT_EQ(aside.size(), 1u) << ReadFile(log);
        EXPECT_TRUE(ReadFile(aside[0]) == bytes) << "kept aside byte for byte";
        EXPECT_NE(ReadFile(log).find(aside[0]), std::string::npos) << "the log names where it went";
    }
    // The run completes one level, so a surviving store goes from 3 to 4 and a new one from 0 to
    // 1. Replaying the other store's log would give 41.
    if (GetParam().expect == Expect::Progress) {
        EXPECT_EQ(Get("ProfileName"), "Ana\n");
        EXPECT_EQ(Get("QuestOverAllId"), "4\n") << "the stored progress and the level played";
    } else {
        EXPECT_EQ(Get("QuestOverAllId"), "1\n") << "a fresh store with the level played";
    }
}

// Names each test after its case, so a failure report shows which kind of file caused it instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Files, StoreCorpusTest, testing::ValuesIn(Corpus()),
                         [](const testing::TestParamInfo<StoreFileCase>& info) { return std::string(info.param.name); });
