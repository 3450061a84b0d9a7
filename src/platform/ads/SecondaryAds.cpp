// The simulated secondary network: initialisation, loads by unit id and shows on the shared
// advert screen, each answered through its listener on the main thread.
#include "platform/ads/SecondaryAds.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/ads/AdsFrame.h"
#include "platform/core/Object.h"

namespace engine {
namespace {

using detail::AdsFrame;

// A listener with, when it is a scene object or component, a handle that tells whether it
// still exists.
template <class T>
struct Held {
    // A listener that is not an Object is not tracked, so it must stay alive until its last answer
    // has been given.
    T* listener = nullptr;
    Ref<Object> object;
    // Tells a destroyed object from a listener that never was one: in both cases `object` is
    // empty, but only the first must be silenced.
    bool isObject = false;

    Held() = default;
    explicit Held(T* l) : listener(l) {
        if (Object* o = dynamic_cast<Object*>(l)) object = o, isObject = true;
    }
    // The listener to call now, or null.
    T* Live() const { return listener && (!isObject || object) ? listener : nullptr; }
};

// Only Pending makes loads wait. None and Failed both refuse loads and shows with
// "NotInitialized".
enum class InitState { None, Pending, Done, Failed };

struct SecondaryState {
    // The frame generation this state belongs to; State() compares it to notice a new one.
    std::uint32_t generation = 0;
    InitState init = InitState::None;
    std::string game;
    bool test = false;
    // Loads asked while Pending, in the order of asking; FinishInitialize answers them and empties
    // the list.
    std::vector<std::pair<std::string, Held<SecondaryLoadListener>>> waiting;
    // A set, so loading a unit twice before a show still gives one show.
    std::set<std::string> loaded;
    std::map<std::string, int> loads;
    std::map<std::string, int> shows;
    // Read only by ClickShown; the closing callback in Show carries its own copy.
    Held<SecondaryShowListener> shownListener;
    std::string shownUnit;
};

AdNetworkSettings& Settings() {
    static AdNetworkSettings settings;
    return settings;
}

// Starts afresh when the frame's generation has changed, so loaded units, counts and waiting loads
// do not leak into the next one. The object is overwritten in place, so references to it stay
// valid but may suddenly show reset values. Settings() is separate and survives.
SecondaryState& State() {
    static SecondaryState state;
    const AdsFrame& frame = AdsFrame::Get();
    if (state.generation != frame.generation()) {
        state = SecondaryState{};
        state.generation = frame.generation();
    }
    return state;
}

void Require(const char* what) { detail::RequireNetwork(Settings(), what); }

// Calls `call(listener)` later if the listener is still there then.
template <class T, class Call>
void Tell(const Held<T>& held, double delay, Call call) {
    // The handle is copied into the callback and checked when that runs, not when it is posted, so
    // a listener destroyed in between is skipped.
    AdsFrame::Get().Post(delay, [held, call] {
        if (T* l = held.Live()) call(*l);
    });
}

void FailLoad(const std::string& unit, const Held<SecondaryLoadListener>& held,
              const AdError& error) {
    Tell(held, 0.0, [unit, error](SecondaryLoadListener& l) {
        l.OnSecondaryFailedToLoad(unit, error.code, error.message);
    });
}

// Answers a load once the network is initialised: after the unit's delay, filled or failed.
void AnswerLoad(const std::string& unit, const Held<SecondaryLoadListener>& held) {
    // Also reached from FinishInitialize after a failure, where it turns every waiting load into a
    // "NotInitialized" answer.
    if (State().init != InitState::Done) {
        return FailLoad(unit, held, {"NotInitialized", "The ad network is not initialized."});
    }
    if (unit.empty()) return FailLoad(unit, held, {"InvalidArgument", "The ad unit id is empty."});
    const AdUnitSettings& settings = Settings().For(unit);
    // Outcome and error are copied here, so changing the settings during the delay does not alter
    // a load already under way.
    const bool fills = settings.fills;
    const AdError error = settings.loadError;
    AdsFrame::Get().Post(settings.loadDelay, [unit, held, fills, error] {
        // Done before the listener is looked at: the unit becomes ready even if nobody is left to
        // hear it, and a listener may call Show from inside its loaded callback.
        if (fills) State().loaded.insert(unit);
        SecondaryLoadListener* l = held.Live();
        if (!l) return;
        if (fills)
            l->OnSecondaryAdLoaded(unit);
        else
            l->OnSecondaryFailedToLoad(unit, error.code, error.message);
    });
}

void FinishInitialize(const Held<SecondaryInitListener>& held, const AdError* failure) {
    SecondaryState& state = State();
    // Must be set before the waiting loads are answered, because AnswerLoad reads it to choose
    // between loading and refusing.
    state.init = failure ? InitState::Failed : InitState::Done;
    // The list is taken out of the state first, so the loop walks a vector that nothing else can
    // change.
    const auto waiting = std::move(state.waiting);
    state.waiting.clear();
    for (const auto& [unit, listener] : waiting) AnswerLoad(unit, listener);
    SecondaryInitListener* l = held.Live();
    if (!l) return;
    if (failure)
        l->OnInitializationFailed(failure->code, failure->message);
    else
        l->OnInitializationComplete();
}

// Why `unit` cannot be shown now, or an empty code when it can.
AdError ShowRefusal(const std::string& unit) {
    const SecondaryState& state = State();
    // The order of the checks decides which reason is given: a unit that is not loaded reports
    // "NotReady" even while another advert is on screen.
    if (state.init != InitState::Done)
        return {"NotInitialized", "The ad network is not initialized."};
    if (!state.loaded.count(unit)) return {"NotReady", "Placement " + unit + " is not ready."};
    if (AdsFrame::Get().Shown()) return {"AlreadyShowing", "Another advert is on screen."};
    const AdUnitSettings& settings = Settings().For(unit);
    // Show reads an empty code as permission, so a unit set to fail needs a showError with a code.
    return settings.showFails ? settings.showError : AdError{};
}

}  // namespace

const char* ShowCompletionStateName(ShowCompletionState state) {
    return state == ShowCompletionState::Completed ? "Completed" : "Skipped";
}

AdNetworkSettings& SecondaryAds::settings() { return Settings(); }

void SecondaryAds::Initialize(const std::string& gameId, bool testMode,
                              SecondaryInitListener* listener) {
    Require("Initialize");
    SecondaryState& state = State();
    state.game = gameId;
    state.test = testMode;
    // A repeated call goes back to Pending, so new loads wait again and shows are refused until it
    // finishes. Units already loaded stay in the set.
    state.init = InitState::Pending;
    // The result is decided now and only delivered after the delay. An empty game id wins over a
    // configured failure.
    std::optional<AdError> failure;
    if (gameId.empty())
        failure = AdError{"InvalidArgument", "The game id is empty."};
    else if (Settings().initFails)
        failure = Settings().initError;
    AdsFrame::Get().Post(Settings().initDelay,
                         [held = Held<SecondaryInitListener>(listener), failure] {
                             // The pointer leads to the callback's own copy of the error, which
                             // lives for the whole call.
                             FinishInitialize(held, failure ? &*failure : nullptr);
                         });
}

bool SecondaryAds::isInitialized() { return State().init == InitState::Done; }
bool SecondaryAds::testMode() { return State().test; }
const std::string& SecondaryAds::gameId() { return State().game; }

void SecondaryAds::Load(const std::string& adUnitId, SecondaryLoadListener* listener) {
    Require("Load");
    SecondaryState& state = State();
    // Counted before any check, so refused and waiting loads are included.
    ++state.loads[adUnitId];
    Held<SecondaryLoadListener> held(listener);
    if (state.init == InitState::Pending)
        state.waiting.emplace_back(adUnitId, held);
    else
        AnswerLoad(adUnitId, held);
}

void SecondaryAds::Show(const std::string& adUnitId, SecondaryShowListener* listener) {
    Require("Show");
    // Refused shows count too.
    ++State().shows[adUnitId];
    Held<SecondaryShowListener> held(listener);
    AdError refusal = ShowRefusal(adUnitId);
    if (!refusal.code.empty()) {
        Tell(held, 0.0, [adUnitId, refusal](SecondaryShowListener& l) {
            l.OnSecondaryShowFailure(adUnitId, refusal.code, refusal.message);
        });
        // A refused show leaves the unit loaded, so it can be tried again without another load.
        return;
    }
    SecondaryState& state = State();
    // From here the unit is used up, whether the advert is watched or skipped; the next show needs
    // a new load.
    state.loaded.erase(adUnitId);
    state.shownListener = held;
    state.shownUnit = adUnitId;
    ShownAdvert advert{AdNetwork::Secondary, AdFormat::Interstitial, adUnitId,
                       Settings().For(adUnitId).length};
    AdsFrame::Get().Open(advert, Settings().CloseAt(adUnitId), nullptr, [held, adUnitId](bool reachedEnd) {
        // For example, an advert closed before its end gives reachedEnd false and is reported as
        // Skipped.
        const auto end = reachedEnd ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
        Tell(held, 0.0, [adUnitId, end](SecondaryShowListener& l) {
            l.OnSecondaryShowComplete(adUnitId, end);
        });
    });
    Tell(held, 0.0, [adUnitId](SecondaryShowListener& l) { l.OnSecondaryShowStart(adUnitId); });
}

bool SecondaryAds::IsLoaded(const std::string& adUnitId) {
    Require("IsLoaded");
    return State().loaded.count(adUnitId) > 0;
}

void SecondaryAds::ClickShown() {
    const ShownAdvert* shown = AdsFrame::Get().Shown();
    // The shown listener is not cleared when the advert closes, so this check is what keeps a late
    // tap, or a tap on another network's advert, from reaching it.
    if (!shown || shown->network != AdNetwork::Secondary) return;
    const SecondaryState& state = State();
    Tell(state.shownListener, 0.0,
         [unit = state.shownUnit](SecondaryShowListener& l) { l.OnSecondaryShowClick(unit); });
}

int SecondaryAds::LoadRequests(const std::string& adUnitId) {
    const auto& loads = State().loads;
    // Looked up with find, since indexing the map would add an entry for each unit merely asked
    // about.
    auto found = loads.find(adUnitId);
    return found == loads.end() ? 0 : found->second;
}

int SecondaryAds::ShowRequests(const std::string& adUnitId) {
    const auto& shows = State().shows;
    auto found = shows.find(adUnitId);
    return found == shows.end() ? 0 : found->second;
}

}  // namespace engine
