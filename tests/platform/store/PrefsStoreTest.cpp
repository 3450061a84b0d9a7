// PrefsStore on real files: kinds and defaults, exact round trips, persistence, damaged files
// and failed writes.
#include "platform/store/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/StdCompat.h"
#include "support/TempFolder.h"
#include "support/WasmSkip.h"

using engine::LogCapture;
using engine::PlayerPrefs;
using engine::PrefsStore;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace fs = std::filesystem;

// Gives each test its own temporary folder, a store path inside it and a capture of the log, so
// that tests share no file and can count exactly the lines they caused.
class PrefsStoreTest : public testing::Test {
protected:
    // Reads `path` at the time of the call, so a test can point later opens elsewhere by assigning
    // it. A store used as a temporary closes at the end of its statement, which is how many tests
    // write, close and reopen in a few lines.
    std::unique_ptr<PrefsStore> OpenStore() { return PrefsStore::Open(path); }

    // Runs SQL straight on the file, as another program would.
    void RunSql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        // SQLite allocates the message on failure and leaves it null on success. It has to go back
        // through sqlite3_free, which accepts null.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // Must be declared before `path`, whose initializer asks it for a file name. Members are
    // destroyed in reverse, so the folder also outlives the path.
    TempFolder folder;
    std::string path = folder.File("prefs.sqlite");
    LogCapture log;
};

// Holds a quote, a bracket and a statement that would drop the table if the text were pasted into
// SQL. It is used as a key and as a value, so both have to be stored as plain data.
const std::string kSqlText = "x'); DROP TABLE prefs;--";

// The last sample is not valid UTF-8 and has control characters in it. Strings must come back byte
// for byte, without being checked or repaired as text.
const std::vector<std::pair<std::string, std::string>> kStrings = {
    {"empty", ""},
    {"quotes", "it's \"quoted\"; 'twice'"},
    {kSqlText, kSqlText},
    {"utf8", "Fahrgäste \xe2\x86\x92 \xe5\x87\xba\xe7\xa7\x9f\xe8\xbd\xa6"},
    {"bytes", "\xff\xfe\x01 not UTF-8\n\ttabs"},
};

// Values that a careless conversion would change: fractions that need their full precision, a zero
// whose sign is easily lost, the smallest subnormal, the largest finite value and both infinities.
const std::vector<std::pair<std::string, float>> kFloats = {
    {"third", 1.0f / 3.0f},      {"negZero", -0.0f},
    {"tiny", FLT_TRUE_MIN},      {"huge", FLT_MAX},
    {"inf", INFINITY},           {"negInf", -INFINITY},
    {"volume", 0.1f},
};

const std::vector<std::pair<std::string, int>> kInts = {
    {"zero", 0}, {"min", INT_MIN}, {"max", INT_MAX}, {"neg", -200}};

void WriteSamples(PrefsStore& store) {
    for (const auto& [key, v] : kInts) store.SetInt(key, v);
    for (const auto& [key, v] : kFloats) store.SetFloat(key, v);
    for (const auto& [key, v] : kStrings) store.SetString(key, v);
    // NaN is kept out of the table because it equals nothing, itself included. ExpectSamples asks
    // isnan about it instead.
    store.SetFloat("nan", NAN);
}

void ExpectSamples(const PrefsStore& store) {
    // The defaults 7, 7.0f and "def" are not among the samples, so a key that is missing or has
    // the wrong kind cannot pass by luck.
    for (const auto& [key, v] : kInts) EXPECT_EQ(store.GetInt(key, 7), v) << key;
    // Floats are compared by their bits, since == would take -0.0 for 0.0 and miss a lost sign.
    for (const auto& [key, v] : kFloats)
        EXPECT_EQ(engine::BitCast<std::uint32_t>(store.GetFloat(key, 7.0f)),
                  engine::BitCast<std::uint32_t>(v))
            << key;
    for (const auto& [key, v] : kStrings) EXPECT_EQ(store.GetString(key, "def"), v) << key;
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 7.0f)));
}

TEST_F(PrefsStoreTest, ValuesRoundTripExactlyInMemoryAndAcrossReopen) {
    {
        auto store = OpenStore();
        ASSERT_EQ(store->Path(), path);
        WriteSamples(*store);
        EXPECT_TRUE(store->LastWriteSaved());
        ExpectSamples(*store);
    }
    // The first store closed at the end of the block above, so these values can come only from the
    // file.
    ExpectSamples(*OpenStore());
    auto memory = PrefsStore::InMemory();
    WriteSamples(*memory);
    ExpectSamples(*memory);
    // An in-memory store never counts a write as saved, but that is its normal state and must not
    // be logged as trouble.
    EXPECT_FALSE(memory->LastWriteSaved());
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(PrefsStoreTest, ReadsOfAbsentKeysOrOtherKindsGiveTheDefault) {
    auto store = OpenStore();
    store->SetInt("coins", 0);
    store->SetFloat("volume", 0.25f);
    store->SetString("name", "Ana");
    EXPECT_EQ(store->GetInt("coins", 40), 0);  // a stored 0 is not absent
    EXPECT_EQ(store->GetInt("Coins", 40), 40);  // keys are case-sensitive
    EXPECT_FALSE(store->HasKey("Coins"));
    EXPECT_TRUE(store->HasKey("coins"));
    // A read of another kind converts nothing: the int 0 under "coins" is not given out as 0.0f or
    // "0", and the caller's default comes back.
    EXPECT_EQ(store->GetFloat("coins", 0.5f), 0.5f);
    EXPECT_EQ(store->GetString("coins", "d"), "d");
    EXPECT_EQ(store->GetInt("volume", 3), 3);
    EXPECT_EQ(store->GetString("volume", "d"), "d");
    EXPECT_EQ(store->GetInt("name", 3), 3);
    EXPECT_EQ(store->GetFloat("name", 0.5f), 0.5f);
}

TEST_F(PrefsStoreTest, WritingAnotherKindReplacesTheKey) {
    {
        auto store = OpenStore();
        store->SetInt("k", 5);
        // A key has one kind at a time, so the string takes the place of the int. This is checked
        // in the open store and again after a reopen, where a leftover int row would show up as a
        // second entry in All.
        store->SetString("k", "five");
        EXPECT_EQ(store->GetInt("k", -1), -1);
    }
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "five");
    ASSERT_EQ(store->All().size(), 1u);
    EXPECT_EQ(store->All()[0].kind(), PrefsStore::Kind::String);
}

TEST_F(PrefsStoreTest, AllListsEveryEntrySortedByKey) {
    {
        auto store = OpenStore();
        store->SetInt("b", 1);
        store->SetFloat("a1", 2.0f);
        store->SetString("B", "x");
        store->SetInt("a", 3);
        store->SetInt("a", 4);
    }
    std::vector<std::string> keys;
    std::vector<PrefsStore::Kind> kinds;
    for (const PrefsStore::Entry& e : OpenStore()->All()) {
        keys.push_back(e.key);
        kinds.push_back(e.kind());
    }
    using K = PrefsStore::Kind;
    // The order goes by bytes: capitals come before small letters, so "B" is first, and "a" comes
    // before the longer "a1". Writing "a" twice leaves one entry with the later value, 4.
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "a1", "b"}));
    EXPECT_EQ(kinds, (std::vector<K>{K::String, K::Int, K::Float, K::Int}));
    EXPECT_EQ(OpenStore()->GetInt("a"), 4);
}

TEST_F(PrefsStoreTest, OpenCreatesMissingFolders) {
    // Neither "a" nor "a/b" exists yet, so opening has to make two levels of folders.
    path = folder.File("a/b/prefs.sqlite");
    OpenStore()->SetInt("k", 1);
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(OpenStore()->GetInt("k"), 1);
}

TEST_F(PrefsStoreTest, AFileThatCannotBeCreatedKeepsTheValuesForTheRun) {
    // A plain file stands where the path needs a folder. Creation then fails whoever runs the
    // test, whereas a folder closed by permissions would not stop root.
    ASSERT_TRUE(WriteFile(folder.File("plain"), "not a folder"));
    path = folder.File("plain/prefs.sqlite");
    auto store = OpenStore();
    // Waiting means that values are kept in memory and may still be saved later, unlike Never. The
    // line logged here at opening covers the whole trouble, so the failed write below adds none.
    EXPECT_EQ(store->saving(), PrefsStore::Saving::Waiting);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(path), std::string::npos) << log.Lines()[0];
    store->SetInt("k", 9);
    EXPECT_EQ(store->GetInt("k"), 9);
    EXPECT_FALSE(store->LastWriteSaved());
    EXPECT_EQ(store->Unsaved(), std::vector<std::string>{"k"});
    EXPECT_EQ(log.Lines().size(), 1u) << "one line for the whole trouble";
    // The file in the way belongs to someone else and must not be replaced to make room for the
    // folder.
    EXPECT_EQ(ReadFile(folder.File("plain")), "not a folder");
}

// The listener is a plain function and cannot capture a fixture, so its count is a global that the
// test has to set to zero first.
int commitsHeard = 0;
void HearCommit() { ++commitsHeard; }

// The listener hears each write that reached a file, and only those: the browser build writes
// its storage back on it, so a missed commit would be progress lost on reload.
TEST_F(PrefsStoreTest, TheCommitListenerHearsEveryWriteThatReachedTheFile) {
    commitsHeard = 0;
    // The listener is set for the class and not for one store, so it hears stores opened after
    // this line, and has to be removed again before other tests run.
    PrefsStore::SetCommitListener(HearCommit);
    auto store = OpenStore();
    store->SetInt("coins", 5);
    store->SetString("name", "Ann");
    store->SetFloat("volume", 0.5f);
    EXPECT_EQ(commitsHeard, 3);
    PrefsStore::InMemory()->SetInt("coins", 6);
    EXPECT_EQ(commitsHeard, 3) << "an in-memory store has no commits";
    store.reset();
    ASSERT_TRUE(WriteFile(folder.File("plain"), "not a folder"));
    path = folder.File("plain/prefs.sqlite");
    OpenStore()->SetInt("coins", 7);
    EXPECT_EQ(commitsHeard, 3) << "a write that reached no file is no commit";
    PrefsStore::SetCommitListener(nullptr);
    OpenStore()->SetInt("coins", 8);
    EXPECT_EQ(commitsHeard, 3);
}

TEST_F(PrefsStoreTest, RowsThatCannotBeReadAreSkippedAndKeptInTheFile) {
    // Creates the table and closes the store, so that the SQL below has a finished file to add
    // rows to.
    OpenStore()->SetInt("good", 1);
    // Each row is unreadable in its own way: an unknown kind 7, a number beyond the range of int,
    // a fraction under a kind that does not take one, and a double 0.1 that no float equals
    // exactly.
    RunSql("INSERT INTO prefs VALUES('odd', 7, 1), ('wide', 0, 1099511627776), "
           "('wrongType', 2, 3.5), ('double', 1, 0.1)");
    {
        auto store = OpenStore();
        EXPECT_EQ(store->Path(), path);
        EXPECT_EQ(store->GetInt("good"), 1);
        EXPECT_FALSE(store->HasKey("odd"));
        EXPECT_FALSE(store->HasKey("wide"));
        EXPECT_FALSE(store->HasKey("wrongType"));
        EXPECT_FALSE(store->HasKey("double"));
        // One line for each bad row, with its key in quotes and the file's path. The good row
        // beside them loads without a word.
        ASSERT_EQ(log.Lines().size(), 4u);
        for (const char* key : {"\"odd\"", "\"wide\"", "\"wrongType\"", "\"double\""})
            EXPECT_EQ(log.Count(key), 1) << key;
        EXPECT_EQ(log.Count(path), 4);
    }
    log.Clear();
    // Opening again reports the row again, which shows that skipping it did not delete it.
    OpenStore();
    EXPECT_EQ(log.Count("\"odd\""), 1) << "the row must still be in the file";
}

// Damage done to the store file in place; `kept` is what must turn up moved aside.
struct Damage {
    // Becomes the last part of the test's name, so it must be made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    std::function<void(const std::string& path)> make;
};

void WriteGarbage(const std::string& path) {
    std::string bytes(8192, '\0');
    // A fixed formula gives the same bytes in each run, starting with 13 and 151. An SQLite file
    // starts with the text "SQLite format 3", so this cannot pass for one.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
    ASSERT_TRUE(WriteFile(path, bytes));
}

void WriteTruncatedStore(const std::string& path) {
    {
        auto store = PrefsStore::Open(path);
        for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    // Read after the store has closed, when SQLite has moved its log into the main file. The 400
    // values alone are 80,000 bytes, and the size check below makes sure they really are in this
    // file before it is cut.
    std::string whole = ReadFile(path);
    ASSERT_GT(whole.size(), 16384u);
    // The first half keeps a valid header but lacks pages the header counts on, so the damage lies
    // deeper than the first bytes.
    ASSERT_TRUE(WriteFile(path, whole.substr(0, whole.size() / 2)));
}

// Makes a healthy SQLite database whose tables are not the store's. Such a file opens without an
// error, so the store has to look at the tables to notice.
void WriteForeignDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

void MakeDirectory(const std::string& path) {
    fs::create_directory(path);
    // The inner file gives Content something to compare, showing that the folder was moved along
    // with what it held.
    ASSERT_TRUE(WriteFile(path + "/inside", "inner file"));
}

class PrefsStoreDamageTest : public PrefsStoreTest, public testing::WithParamInterface<Damage> {
protected:
    // The name the damaged file was moved to, or "" when there is none.
    std::string FindAside() const {
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            std::string name = entry.path().filename().string();
            // rfind with position 0 tests the start of the name only. The -wal and -shm files that
            // SQLite keeps beside a database may be moved along with it and must not be taken for
            // the database itself.
            if (name.rfind("prefs.sqlite.damaged-", 0) == 0 && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                return entry.path().string();
        }
        return "";
    }
    // A fingerprint of the file or folder at `at`: its bytes, or its inner file's.
    static std::string Content(const std::string& at) {
        // The "dir:" prefix keeps a folder from matching a plain file that has the same bytes as
        // its inner file.
        return fs::is_directory(at) ? "dir:" + ReadFile(at + "/inside") : ReadFile(at);
    }
};

TEST_P(PrefsStoreDamageTest, IsReportedOnceKeptAsideAndReplacedByAFreshStore) {
    GetParam().make(path);
    // An ASSERT inside `make` ends that helper only, so the test has to check for itself whether
    // the damage was really done.
    if (HasFatalFailure()) return;
    std::string before = Content(path);
    // Making the truncated file opens a store of its own. Clearing here leaves only what the open
    // below reports.
    log.Clear();
    {
        auto store = OpenStore();
        ASSERT_EQ(store->Path(), path);
        std::string aside = FindAside();
        ASSERT_NE(aside, "");
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0];
        // The name kept aside starts with the original path, so finding the path alone could be a
        // match inside that name. The space after it proves that the original is named too.
        EXPECT_NE(line.find(path + " "), std::string::npos) << line;
        EXPECT_NE(line.find(aside), std::string::npos) << line;
        EXPECT_EQ(Content(aside), before);
        // "key0" was a string in the truncated store, so an int read alone would give the default
        // even if it had survived. The string read shows that the new store really starts empty.
        EXPECT_EQ(store->GetInt("key0", -1), -1);
        EXPECT_EQ(store->GetString("key0", "def"), "def");
        store->SetInt("after", 3);
        EXPECT_TRUE(store->LastWriteSaved());
    }
    log.Clear();
    // The second open finds a sound file, so the value is there and the damage is not reported
    // again.
    EXPECT_EQ(OpenStore()->GetInt("after"), 3);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrefsStoreDamageTest,
    testing::Values(
        Damage{"Garbage", WriteGarbage}, Damage{"TruncatedStore", WriteTruncatedStore},
        Damage{"Directory", MakeDirectory},
        Damage{"OtherTables",
               [](const std::string& p) { WriteForeignDatabase(p, "CREATE TABLE saves(x)"); }},
        Damage{"WrongColumns",
               [](const std::string& p) {
                   // The table has the right name but only two columns, while the store's rows
                   // have three values.
                   WriteForeignDatabase(p, "CREATE TABLE prefs(key TEXT, value REAL)");
               }}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreTest, AnUnreadableFileStaysWhereItIsAndIsNeverWritten) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    OpenStore()->SetInt("k", 1);
    fs::permissions(path, fs::perms::none);
    {
        auto store = OpenStore();
        // The file exists but its contents are unknown, so writing could destroy good progress.
        // Hence Never and not Waiting, and ValuesKnown is false so that defaults are not taken for
        // what the player had.
        EXPECT_EQ(store->saving(), PrefsStore::Saving::Never);
        EXPECT_FALSE(store->ValuesKnown());
        EXPECT_EQ(log.Count(path), 1);
        store->SetInt("k", 2);
        EXPECT_FALSE(store->LastWriteSaved());
    }
    // Access is given back so that the last line can read the file and see that the 2 never
    // reached it.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(OpenStore()->GetInt("k"), 1);
}

TEST_F(PrefsStoreTest, AFileLockedByAnotherProgramIsLeftAlone) {
    OpenStore()->SetInt("k", 1);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // With a write-ahead log BEGIN EXCLUSIVE still lets other connections read. The exclusive
    // locking mode is what keeps the store out altogether.
    sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                 nullptr);
    {
        auto store = OpenStore();
        EXPECT_EQ(store->saving(), PrefsStore::Saving::Never);
        EXPECT_EQ(log.Count(path), 1);
        store->SetInt("k", 5);
    }
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    // COMMIT does not release a lock taken in exclusive locking mode, so the holder must close
    // before the file can be opened again.
    sqlite3_close(holder);
    EXPECT_EQ(OpenStore()->GetInt("k"), 1) << "the file must be neither moved aside nor written";
}

TEST_F(PrefsStoreTest, ARemovedFileIsMadeAgainWithEveryValue) {
    auto store = OpenStore();
    store->SetInt("coins", 1);
    store->SetInt("level", 3);
    fs::remove(path);
    // The first write after the removal notices that the file is gone. It is not saved, but the
    // value counts for reads at once.
    store->SetInt("coins", 2);
    EXPECT_FALSE(store->LastWriteSaved());
    EXPECT_EQ(store->GetInt("coins"), 2);
    ASSERT_GE(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(path), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find("\"coins\""), std::string::npos) << log.Lines()[0];
    // Flush must write the whole store and not just the waiting "coins": "level" was saved before
    // the removal and has not been set since, yet it has to be in the new file.
    EXPECT_TRUE(store->Flush());
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("coins"), 2);
    EXPECT_EQ(OpenStore()->GetInt("level"), 3);
}

// Lowers the process's file size limit while alive, as a full disk would stop writes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        // A write past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error that the store can handle. This has to
        // come before the limit is lowered.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        // Only the soft limit goes down. A lowered hard limit could not be raised again without
        // privileges, and the rest of the run would keep it.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        // The limit goes back before the handler, so there is no moment when a low limit meets the
        // deadly default.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }

private:
    rlimit saved {};
    void (*oldHandler)(int) = nullptr;
};

TEST_F(PrefsStoreTest, AWriteThatDoesNotFitOnDiskWaitsAndIsSavedOnceItFits) {
    TAXI_SKIP_IN_WASM("file size limit to fill the disk with");
    {
        auto store = OpenStore();
        store->SetInt("before", 1);
        {
            FileSizeLimit limit(256 * 1024);
            // The 1 MiB value cannot fit under the 256 KiB limit, while "before" is already in the
            // file.
            store->SetString("big", std::string(1024 * 1024, 'x'));
            EXPECT_FALSE(store->LastWriteSaved());
            EXPECT_EQ(store->saving(), PrefsStore::Saving::Waiting);
            EXPECT_EQ(store->TakeNotice(), "Progress cannot be saved right now");
            EXPECT_EQ(store->TakeNotice(), "") << "the player is told once";
        }
        EXPECT_EQ(store->GetString("big").size(), 1024u * 1024u);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("\"big\""), std::string::npos) << log.Lines()[0];
        // The limit is gone, and writing an unrelated key also saves the waiting "big". That is
        // why Unsaved is empty and the reopened file holds both.
        store->SetInt("after", 2);
        EXPECT_TRUE(store->LastWriteSaved());
        EXPECT_EQ(store->saving(), PrefsStore::Saving::Saved);
        EXPECT_TRUE(store->Unsaved().empty());
    }
    log.Clear();
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("before"), 1);
    EXPECT_EQ(store->GetInt("after"), 2);
    EXPECT_EQ(store->GetString("big").size(), 1024u * 1024u);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(PrefsStoreTest, OnAFullDiskTheStorePlaysOnItsValuesAndSavesOnceThereIsRoom) {
    TAXI_SKIP_IN_WASM("file size limit to fill the disk with");
    OpenStore()->SetInt("coins", 500);
    // The limit lives only inside the lambda, while the store it returns lives on: it is opened
    // and written on a full disk, then flushed when there is room. Reading the stored 500 has to
    // work even so, or the sum would not be 520.
    auto store = [&] {
        FileSizeLimit full(1);  // not even the index file beside the store can be made
        auto opened = OpenStore();
        opened->SetInt("coins", opened->GetInt("coins") + 20);
        return opened;
    }();
    EXPECT_TRUE(store->ValuesKnown());
    EXPECT_EQ(store->GetInt("coins"), 520);
    EXPECT_EQ(store->saving(), PrefsStore::Saving::Waiting);
    EXPECT_EQ(store->Unsaved(), std::vector<std::string>{"coins"});
    EXPECT_TRUE(store->Flush());
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("coins"), 520);
}

TEST_F(PrefsStoreTest, ASecondStoreOnTheSameFileReadsItButNeverWritesIt) {
    TAXI_SKIP_IN_WASM("file locks between copies (the page holds a lock per tab instead)");
    auto first = OpenStore();
    first->SetInt("coins", 10);
    // The second store takes its values from the file as it is now, coins 10, and leaves writing
    // to the first. That is an expected state, so nothing is logged yet.
    auto second = OpenStore();
    EXPECT_TRUE(second->InUseElsewhere());
    EXPECT_FALSE(first->InUseElsewhere());
    EXPECT_EQ(second->GetInt("coins"), 10);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    second->SetInt("coins", 999);
    EXPECT_FALSE(second->LastWriteSaved());
    EXPECT_EQ(second->saving(), PrefsStore::Saving::Never);
    first->SetInt("coins", 20);
    EXPECT_TRUE(first->LastWriteSaved());
    // By the time the second store has closed, its lost 999 must have been logged, once. The first
    // store saved 20 in between, and that is what the file keeps.
    second.reset();
    EXPECT_EQ(log.Count("\"coins\""), 1) << "the lost write is named once";
    first.reset();
    EXPECT_EQ(OpenStore()->GetInt("coins"), 20);
}

class PrefsPathTest : public testing::Test {
protected:
    // Environment variables belong to the whole process, so the originals are put back after each
    // test for the sake of the tests that follow.
    void SetUp() override { SaveVar("XDG_DATA_HOME", xdg); SaveVar("HOME", home); }
    void TearDown() override { RestoreVar("XDG_DATA_HOME", xdg); RestoreVar("HOME", home); }
    static void SaveVar(const char* name, std::optional<std::string>& to) {
        // A variable that was not set leaves the optional empty, which differs from one set to an
        // empty string. RestoreVar relies on this to unset it again.
        if (const char* v = std::getenv(name)) to = v;
    }
    static void RestoreVar(const char* name, const std::optional<std::string>& from) {
        from ? setenv(name, from->c_str(), 1) : unsetenv(name);
    }
    std::optional<std::string> xdg, home;
};

TEST_F(PrefsPathTest, DefaultFileFollowsTheXdgDataFolder) {
    setenv("HOME", "/home/ana", 1);
    setenv("XDG_DATA_HOME", "/data/ana", 1);
    EXPECT_EQ(engine::DefaultPrefsPath(), "/data/ana/citytaxi/prefs.sqlite");
    EXPECT_EQ(engine::UserDataFolder(), "/data/ana/citytaxi");
    // The XDG rules say that a relative path is to be ignored, so the result is the same as with
    // the variable unset: the folder under HOME.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(engine::DefaultPrefsPath(), "/home/ana/.local/share/citytaxi/prefs.sqlite");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::DefaultPrefsPath(), "/home/ana/.local/share/citytaxi/prefs.sqlite");
}

TEST(PlayerPrefsTest, UsesTheInstalledStoreElseAProcessWideOne) {
    PlayerPrefs::SetInt("shared", 1);
    auto installed = PrefsStore::InMemory();
    // Use is given a bare pointer and the test keeps the store, so Use(nullptr) has to come before
    // `installed` is destroyed.
    PlayerPrefs::Use(installed.get());
    EXPECT_EQ(&PlayerPrefs::Current(), installed.get());
    EXPECT_FALSE(PlayerPrefs::HasKey("shared"));
    PlayerPrefs::SetString("name", "Ana");
    EXPECT_EQ(installed->GetString("name"), "Ana");
    PlayerPrefs::Use(nullptr);
    // The shared store kept its value while the other was installed, and "name" went only to the
    // installed one.
    EXPECT_EQ(PlayerPrefs::GetInt("shared"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
}

// A store file and its -wal as a killed game leaves them: copied while the store is open.
void SnapshotOpenStore(const std::string& from, const std::string& to) {
    // The copy must be made while the store is open, since closing the last connection normally
    // moves the log into the main file and deletes it. The main file alone may lack the latest
    // writes.
    ASSERT_TRUE(WriteFile(to, ReadFile(from)));
    ASSERT_TRUE(WriteFile(to + "-wal", ReadFile(from + "-wal")));
}

TEST_F(PrefsStoreTest, ItsOwnLogAfterAKillIsReplayedAndAnotherDatabasesIsKeptAside) {
    TAXI_SKIP_IN_WASM("write-ahead log: the browser's store is always one whole file");
    std::string other = folder.File("other.sqlite");
    auto store = OpenStore();
    store->SetInt("coins", 1);
    store->SetString("name", "Ana");
    auto otherStore = PrefsStore::Open(other);
    otherStore->SetInt("coins", 99);
    otherStore->SetString("name", "Bob");
    std::string killed = folder.File("killed.sqlite");
    SnapshotOpenStore(path, killed);
    // An empty log would leave nothing to replay, and the checks below would not test what they
    // are meant to.
    ASSERT_GT(ReadFile(killed + "-wal").size(), 0u) << "the snapshot must hold a log";
    {
        auto replayed = PrefsStore::Open(killed);
        EXPECT_EQ(replayed->GetInt("coins"), 1);
        EXPECT_EQ(replayed->GetString("name"), "Ana");
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
    // The snapshot again, now with the other store's log beside it.
    SnapshotOpenStore(path, killed);
    std::string foreign = ReadFile(other + "-wal");
    ASSERT_TRUE(WriteFile(killed + "-wal", foreign));
    auto opened = PrefsStore::Open(killed);
    // "name" was still only in the store's own log, which has just been replaced, so the main file
    // knows nothing of it. "Bob" here would mean that the foreign log had been applied.
    EXPECT_EQ(opened->GetString("name", "none"), "none") << "the store as its own file holds it";
    // Leaves open whether the main file already held coins, and rules out only the other store's
    // 99.
    EXPECT_NE(opened->GetInt("coins"), 99);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("belongs to another database"), std::string::npos) << log.Lines()[0];
    bool keptAside = false;
    // The dot after "-wal" leaves out the live log, whose name ends there. Comparing the contents
    // makes sure that the file found is the foreign log itself.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        keptAside = keptAside || (entry.path().filename().string().rfind("killed.sqlite-wal.", 0) == 0 &&
                                  ReadFile(entry.path().string()) == foreign);
    EXPECT_TRUE(keptAside) << "the foreign log must be kept, byte for byte";
}
