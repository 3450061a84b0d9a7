// The store against a writer killed at random moments: the file always opens cleanly and holds
// every write the writer saw committed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "support/TempFolder.h"
#include "support/WasmSkip.h"

using engine::PrefsStore;

namespace {

// Writes cycle over a fixed set of keys so that reopening stays cheap, and over the three
// kinds so that kills also land in kind changes.
constexpr int kSlots = 500;
constexpr int kKills = 200;

std::string SlotKey(int n) {
    std::string key = std::to_string(n % kSlots);
    return key.insert(0, 1, 'k');
}

void WriteNumber(PrefsStore& store, int n) {
    if (n % 3 == 0) store.SetInt(SlotKey(n), n);
    else if (n % 3 == 1) store.SetFloat(SlotKey(n), static_cast<float>(n));
    else store.SetString(SlotKey(n), std::to_string(n));
}

bool Holds(const PrefsStore& store, int n) {
    if (n % 3 == 0) return store.GetInt(SlotKey(n), -1) == n;
    if (n % 3 == 1) return store.GetFloat(SlotKey(n), -1.0f) == static_cast<float>(n);
    return store.GetString(SlotKey(n)) == std::to_string(n);
}

// The child: writes from `first` on, reporting each number once its Set has returned.
[[noreturn]] void RunWriter(const std::string& path, int first, int reportFd) {
    auto store = PrefsStore::Open(path);
    if (store->Path() != path) _exit(3);
    for (int n = first;; ++n) {
        WriteNumber(*store, n);
        if (write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
    }
}

// The numbers a killed child reported, in order.
std::vector<int> ReadReports(int fd) {
    std::vector<int> reports;
    int n = 0;
    while (read(fd, &n, sizeof n) == sizeof n) reports.push_back(n);
    return reports;
}

}  // namespace

class StoreCrashTest : public testing::Test {
protected:
    void SetUp() override { TAXI_SKIP_IN_WASM("other processes: the test kills a writer process"); }
    // Starts a writer, kills it after `delay` and returns what it reported. With
    // `fromFirstWrite` the delay runs from its first write done rather than from its start, so
    // that kills land among writes even where opening the store takes longer than any delay (a
    // busy machine, a sanitized build).
    std::vector<int> KillWriterAfter(std::chrono::microseconds delay, int first, bool fromFirstWrite) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            RunWriter(path, first, fds[1]);
        }
        close(fds[1]);
        std::vector<int> reports;
        int n = 0;
        if (fromFirstWrite && read(fds[0], &n, sizeof n) == sizeof n) reports.push_back(n);
        std::this_thread::sleep_for(delay);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself with status " << status;
        for (int more : ReadReports(fds[0])) reports.push_back(more);
        close(fds[0]);
        return reports;
    }

    // Every slot holds its last reported write, except that the write after the last report
    // may have been committed before the kill.
    void ExpectCommitted(const PrefsStore& store, int lastReported) {
        for (const auto& [slot, n] : expected) {
            bool inFlight = slot == (lastReported + 1) % kSlots && Holds(store, lastReported + 1);
            EXPECT_TRUE(Holds(store, n) || inFlight) << "write " << n << " lost";
        }
    }

    testsupport::TempFolder folder;
    std::string path = folder.File("prefs.sqlite");
    std::map<int, int> expected;  // slot -> last reported number written there
};

TEST_F(StoreCrashTest, EveryCommittedWriteSurvivesAKill) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayMicros(0, 5000);
    int lastReported = -1;
    int reportedTotal = 0;
    for (int round = 0; round < kKills && !HasFailure(); ++round) {
        std::vector<int> reports =
            KillWriterAfter(std::chrono::microseconds(delayMicros(rng)), lastReported + 1, round % 2 == 1);
        for (int n : reports) expected[n % kSlots] = n;
        if (!reports.empty()) lastReported = reports.back();
        reportedTotal += static_cast<int>(reports.size());
        engine::LogCapture log;
        auto store = PrefsStore::Open(path);
        ASSERT_EQ(store->Path(), path) << "round " << round;
        ASSERT_TRUE(log.Lines().empty()) << "round " << round << ": " << log.Lines().front();
        ExpectCommitted(*store, lastReported);
    }
    EXPECT_GT(reportedTotal, 0) << "no writer ever got a write done";
}
