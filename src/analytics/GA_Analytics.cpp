// The analytics hooks. Only the menu-exit flag has state; each event goes to the recorder, if
// the program set one, and nowhere else.
#include "analytics/GA_Analytics.h"

// Builds a named record with typed fields for each reported game event and hands it synchronously
// to the one recorder shared by all facades. The hooks go through Record, which drops the event
// while no recorder is set. A waking facade puts itself in ins, the pointer callers use, and its
// own canCall flag limits how often a menu exit is recorded.
engine::Ref<GA_Analytics> GA_Analytics::ins;

namespace {

// A function-local static is built on first use, so a call during static initialisation still
// finds a constructed recorder.
std::function<void(const GA_Analytics::Event&)>& Recorder() {
    static std::function<void(const GA_Analytics::Event&)> recorder;
    return recorder;
}

void Record(GA_Analytics::Event event) {
    // Calling an empty std::function throws std::bad_function_call, hence the test first.
    if (Recorder()) Recorder()(event);
}

}  // namespace

void GA_Analytics::SetRecorder(std::function<void(const Event&)> recorder) {
    // Assigning destroys the previous recorder and what it captured; nullptr leaves an empty one,
    // which turns recording off.
    Recorder() = std::move(recorder);
}

const char* GA_Analytics::EventClickName(EventClick eventClick) {
    switch (eventClick) {
        case EventClick::winStreak: return "winStreak";
        case EventClick::avatartChange: return "avatartChange";
        case EventClick::nameChange: return "nameChange";
        case EventClick::taskClaim: return "taskClaim";
        case EventClick::menuEnter: return "menuEnter";
        case EventClick::menuExit: return "menuExit";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

void GA_Analytics::Awake() {
    if (!ins) ins = this;
}

void GA_Analytics::OnDestroy() { canCall = true; }

// Only the first menu exit of a facade is an event; the rest are not reported.
void GA_Analytics::MenuProgress(EventClick eventClick) {
    if (eventClick != EventClick::menuExit || !canCall) return;
    // Cleared before recording, so a recorder that calls back into this hook cannot record a
    // second exit. It is spent even when no recorder is set.
    canCall = false;
    Record({"MenuProgress", {{"eventClick", EventClickName(eventClick)}}});
}

void GA_Analytics::LevelStart(int levelID) { Record({"LevelStart", {{"levelID", levelID}}}); }
void GA_Analytics::LevelUp(int levelID) { Record({"LevelUp", {{"levelID", levelID}}}); }
void GA_Analytics::LevelFailed(int levelID) { Record({"LevelFailed", {{"levelID", levelID}}}); }
void GA_Analytics::GameRestart(int levelID) { Record({"GameRestart", {{"levelID", levelID}}}); }
void GA_Analytics::DailyReward(int DayNumber) { Record({"DailyReward", {{"DayNumber", DayNumber}}}); }

void GA_Analytics::ButtonClick(EventClick eventClick) {
    Record({"ButtonClick", {{"eventClick", EventClickName(eventClick)}}});
}

void GA_Analytics::SoftPurchase(const std::string& currency, float amount,
                                const std::string& itemType, const std::string& itemId) {
    // Value has no float alternative, so the amount is widened: 0.1f is recorded as about
    // 0.100000001.
    Record({"SoftPurchase",
            {{"currency", currency},
             {"amount", static_cast<double>(amount)},
             {"itemType", itemType},
             {"itemId", itemId}}});
}
