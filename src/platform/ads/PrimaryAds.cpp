// The simulated primary network: its state per engine, loads answered after their delay, and
// full-screen adverts on the shared advert screen.
#include "platform/ads/PrimaryAds.h"

#include <chrono>
#include <cstdint>
#include <map>

#include "platform/ads/AdsClock.h"
#include "platform/ads/AdsFrame.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

using detail::AdsFrame;

// Simulates the primary ad network by queueing its answers on AdsFrame, so listeners run in an
// animation step and not inside the call that caused the event. A load goes through AnswerLoad,
// which holds the advert weakly; a full-screen show passes ShowRefusal, then OpenFullScreen, and
// its events go through Deliver, which holds the advert strongly. State() is rebuilt for each new
// engine, while Settings() and the screen width carry over from one engine to the next.
struct PrimaryState {
    std::uint32_t generation = 0;
    bool initialized = false;
    std::vector<std::function<void(AppState)>> appStateHandlers;
    std::map<std::string, int> loadRequests;
    std::vector<std::weak_ptr<BannerView>> banners;
};

AdNetworkSettings& Settings() {
    static AdNetworkSettings settings;
    return settings;
}

int widthDp = 800;

// The state of the current engine's run; raises AdsUnavailable without an engine.
PrimaryState& State() {
    static PrimaryState state;
    // Get() has to come before the comparison, because it is what joins a new engine and bumps the
    // generation. Joined generations start at 1, so the initial 0 makes the first call reset as
    // well.
    const AdsFrame& frame = AdsFrame::Get();
    if (state.generation != frame.generation()) {
        state = PrimaryState{};
        state.generation = frame.generation();
    }
    return state;
}

void Require(const char* what) { detail::RequireNetwork(Settings(), what); }

// Runs `call` on the advert later, if the advert still exists then: a load whose advert
// nobody holds any more goes unanswered.
template <class Ad, class Call>
void Later(const std::shared_ptr<Ad>& ad, double delay, Call call) {
    AdsFrame::Get().Post(delay, [weak = std::weak_ptr<Ad>(ad), call] {
        // The locked pointer also keeps the advert alive through `call`, even if a listener drops
        // the last outside reference.
        if (std::shared_ptr<Ad> live = weak.lock()) call(*live);
    });
}

// Runs `call` on a shown advert later: the network holds what it put on screen until every
// event of the show has reached the advert's listeners, whoever else still holds it.
template <class Ad, class Call>
void Deliver(const std::shared_ptr<Ad>& ad, Call call) {
    AdsFrame::Get().Post(0.0, [ad, call] { call(*ad); });
}

// Counts the request and answers it after the unit's delay: `filled` or `failed(error)`.
template <class Ad, class Filled, class Failed>
void AnswerLoad(const std::shared_ptr<Ad>& ad, const std::string& unitId, Filled filled,
                Failed failed) {
    // Checked before counting, so a load refused with AdsUnavailable leaves LoadRequests
    // unchanged; a load that later fails or goes unanswered is still counted.
    Require("load");
    ++State().loadRequests[unitId];
    const AdUnitSettings& unit = Settings().For(unitId);
    // The outcome is copied now, so changing the settings while the load is pending does not alter
    // its answer. Only `trace` is read when the answer arrives.
    AdError error = unit.loadError;
    bool fills = unit.fills;
    if (unitId.empty()) {
        fills = false;
        error = {"InvalidRequest", "The ad unit id is empty."};
    }
    Later(ad, unit.loadDelay, [fills, error, filled, failed, unitId](Ad& live) {
        if (Settings().trace)
            Log::Write("[primary network] load of " + unitId +
                       (fills ? " filled" : " failed: " + error.code));
        if (fills)
            filled(live);
        else
            failed(live, error);
    });
}

// Why a full-screen show of `unitId` cannot open, or null when it can.
const AdError* ShowRefusal(const std::string& unitId) {
    // Static because its address is returned. The other result points into the live settings, so
    // callers copy the error into their queued call. An occupied screen is reported ahead of the
    // unit's own showFails.
    static const AdError busy{"AlreadyShowing", "Another advert is on screen."};
    if (AdsFrame::Get().Shown()) return &busy;
    const AdUnitSettings& unit = Settings().For(unitId);
    return unit.showFails ? &unit.showError : nullptr;
}

// The ad clock moves on by `hours`, so that an advert just handed over is that old.
void AgeAdvert(double hours) {
    // Returning early matters because Advance, even by zero, would stop a clock that still follows
    // the system. An `hours` of 0.5 moves it on by 1800 seconds.
    if (hours <= 0.0) return;
    AdsClock::Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double, std::ratio<3600>>(hours)));
}

// Callers ask ShowRefusal first, since Open's refusal of an occupied screen is not passed back
// from here. The length and closing time are fixed at opening.
void OpenFullScreen(AdFormat format, const std::string& unitId, std::function<void()> ended,
                    std::function<void(bool)> closed) {
    ShownAdvert advert{AdNetwork::Primary, format, unitId, Settings().For(unitId).length};
    AdsFrame::Get().Open(std::move(advert), Settings().CloseAt(unitId), std::move(ended),
                         std::move(closed));
}

}  // namespace

// ---- the network ----

AdNetworkSettings& PrimaryAds::settings() { return Settings(); }
int PrimaryAds::screenWidth() { return widthDp; }
// Zero or negative widths are ignored and the previous width stays.
void PrimaryAds::SetScreenWidth(int width) { widthDp = width > 0 ? width : widthDp; }

void PrimaryAds::Initialize(std::function<void()> onComplete) {
    Require("Initialize");
    State();
    AdsFrame::Get().Post(Settings().initDelay, [onComplete = std::move(onComplete)] {
        // Set before the callback, so code run by `onComplete` already sees initialized() as true.
        State().initialized = true;
        if (onComplete) onComplete();
    });
}

bool PrimaryAds::initialized() { return State().initialized; }

void PrimaryAds::SubscribeAppState(std::function<void(AppState)> handler) {
    Require("SubscribeAppState");
    State().appStateHandlers.push_back(std::move(handler));
    // The frame has a single listener slot, so each subscription installs the same relay, which
    // walks the whole list. Joining a new engine clears that slot along with the handlers.
    AdsFrame::Get().SetAppStateListener([](AppState state) {
        // Iterates over a copy, so a handler may subscribe another one without invalidating the
        // loop; the new one hears the next change.
        const auto handlers = State().appStateHandlers;
        for (const auto& h : handlers) h(state);
    });
}

int PrimaryAds::LoadRequests(const std::string& unitId) {
    const auto& requests = State().loadRequests;
    auto found = requests.find(unitId);
    return found == requests.end() ? 0 : found->second;
}

std::vector<std::shared_ptr<BannerView>> PrimaryAds::Banners() {
    std::vector<std::shared_ptr<BannerView>> out;
    for (const auto& weak : State().banners) {
        if (auto view = weak.lock(); view && !view->isDestroyed()) out.push_back(view);
    }
    return out;
}

// ---- banners ----

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unit(std::move(unitId)), bannerSize(size), anchor(position) {}

std::shared_ptr<BannerView> BannerView::Create(std::string unitId, AdSize size,
                                               AdPosition position) {
    Require("BannerView");
    // The view must be owned by a shared_ptr from the start, as LoadAd and Click call
    // shared_from_this. The private constructor rules out make_shared.
    std::shared_ptr<BannerView> view(new BannerView(std::move(unitId), size, position));
    // Stored weakly, so the list never keeps a view alive; Banners skips entries that have
    // expired.
    State().banners.push_back(view);
    return view;
}

void BannerView::LoadAd(const AdRequest& request) {
    (void)request;
    AnswerLoad(
        shared_from_this(), unit,
        [](BannerView& v) {
            // A view destroyed while its load was pending hears neither outcome. A failed reload
            // leaves `loaded` as it was, so an earlier advert stays visible.
            if (v.destroyed) return;
            v.loaded = true;
            v.onAdLoaded.Raise();
        },
        [](BannerView& v, const AdError& error) {
            if (!v.destroyed) v.onAdFailedToLoad.Raise(error);
        });
}

void BannerView::Show() {
    Require("BannerView.Show");
    hidden = false;
}

void BannerView::Hide() {
    Require("BannerView.Hide");
    hidden = true;
}

void BannerView::Destroy() {
    Require("BannerView.Destroy");
    destroyed = true;
}

void BannerView::Click() {
    if (!isVisible()) return;
    Later(shared_from_this(), 0.0, [](BannerView& v) {
        v.onAdOpening.Raise();
        // Queued while due calls are being delivered, so it waits for a later frame and the
        // overlay's opening and closing never share a step.
        Later(v.shared_from_this(), 0.0, [](BannerView& again) { again.onAdClosed.Raise(); });
    });
}

// ---- interstitial ----

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string unitId) {
    Require("InterstitialAd");
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(unitId)));
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    (void)request;
    AnswerLoad(
        shared_from_this(), unit,
        [](InterstitialAd& ad) {
            if (ad.destroyed) return;
            ad.loaded = true;
            ad.onAdLoaded.Raise();
        },
        [](InterstitialAd& ad, const AdError& error) {
            if (!ad.destroyed) ad.onAdFailedToLoad.Raise(error);
        });
}

bool InterstitialAd::IsLoaded() const {
    Require("InterstitialAd.IsLoaded");
    return loaded && !destroyed;
}

void InterstitialAd::Show() {
    if (!IsLoaded()) return;
    // Spent before the refusal check, so a refused show uses up the advert too and another load
    // must fill before the next try.
    loaded = false;
    auto self = shared_from_this();
    if (const AdError* refusal = ShowRefusal(unit)) {
        Deliver(self,
              [error = *refusal](InterstitialAd& ad) { ad.onAdFailedToShow.Raise(error); });
        return;
    }
    // The closure stored with the screen holds `self`, keeping the advert alive while it is
    // showing even if the game lets go of it.
    OpenFullScreen(AdFormat::Interstitial, unit, nullptr, [self](bool) {
        Deliver(self, [](InterstitialAd& ad) { ad.onAdClosed.Raise(); });
    });
    // Queued at once, while the closing event is queued only when the screen closes; calls due at
    // the same time run in queue order, so opening is heard first.
    Deliver(self, [](InterstitialAd& ad) { ad.onAdOpening.Raise(); });
}

void InterstitialAd::Destroy() {
    Require("InterstitialAd.Destroy");
    destroyed = true;
}

// ---- rewarded ----

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string unitId) {
    Require("RewardedAd");
    return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(unitId)));
}

void RewardedAd::LoadAd(const AdRequest& request) {
    (void)request;
    AnswerLoad(
        shared_from_this(), unit,
        [](RewardedAd& ad) {
            ad.loaded = true;
            ad.onAdLoaded.Raise();
        },
        [](RewardedAd& ad, const AdError& error) { ad.onAdFailedToLoad.Raise(error); });
}

bool RewardedAd::IsLoaded() const {
    Require("RewardedAd.IsLoaded");
    return loaded;
}

void RewardedAd::Show() {
    if (!IsLoaded()) return;
    loaded = false;
    auto self = shared_from_this();
    if (const AdError* refusal = ShowRefusal(unit)) {
        Deliver(self, [error = *refusal](RewardedAd& ad) { ad.onAdFailedToShow.Raise(error); });
        return;
    }
    // Runs once the length is reached and before `closed`, so the reward precedes the closing
    // event. With a length of 5 seconds, closing at 3 gives only onAdClosed.
    auto ended = [self] {
        Deliver(self, [](RewardedAd& ad) { ad.onUserEarnedReward.Raise(AdReward{}); });
    };
    auto closed = [self](bool) { Deliver(self, [](RewardedAd& ad) { ad.onAdClosed.Raise(); }); };
    OpenFullScreen(AdFormat::Rewarded, unit, ended, closed);
    Deliver(self, [](RewardedAd& ad) { ad.onAdOpening.Raise(); });
}

// ---- app open ----

void AppOpenAd::Load(std::string unitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback callback) {
    (void)request;
    std::shared_ptr<AppOpenAd> ad(new AppOpenAd(std::move(unitId), orientation));
    // The network holds the advert until it answers; then only the callback's receiver does.
    auto keep = std::make_shared<std::shared_ptr<AppOpenAd>>(ad);
    // AnswerLoad holds the advert weakly and the caller has no pointer to it yet, so without
    // `keep` it would be gone when Load returns. Both outcomes share the one slot, and emptying it
    // releases the network's hold.
    AnswerLoad(
        ad, ad->unit,
        [keep, callback](AppOpenAd& live) {
            if (callback) callback(*keep, nullptr);
            keep->reset();
            // Aged after the callback, so a receiver that notes AdsClock::Now() on arrival then
            // finds the advert `ageHours` old. `live` is still valid after the reset because Later
            // holds a locked pointer.
            AgeAdvert(Settings().For(live.unitId()).ageHours);
        },
        [keep, callback](AppOpenAd&, const AdError& error) {
            // The error belongs to the queued call, so the receiver must copy it to keep it.
            if (callback) callback(nullptr, &error);
            keep->reset();
        });
}

void AppOpenAd::Show() {
    Require("AppOpenAd.Show");
    auto self = shared_from_this();
    static const AdError shownBefore{"AlreadyUsed", "The app open ad has already been shown."};
    const AdError* refusal = used ? &shownBefore : ShowRefusal(unit);
    if (refusal) {
        Deliver(self,
              [error = *refusal](AppOpenAd& ad) { ad.onAdFailedToPresent.Raise(error); });
        return;
    }
    // Set only once nothing refuses the show, so an advert turned away by a busy screen can be
    // presented later.
    used = true;
    OpenFullScreen(AdFormat::AppOpen, unit, nullptr, [self](bool) {
        Deliver(self, [](AppOpenAd& ad) { ad.onAdDismissed.Raise(); });
    });
    // All three events arrive in one step, in this order. The paid value is in micro units, so
    // 1500 is 0.0015 USD.
    Deliver(self, [](AppOpenAd& ad) {
        ad.onAdPresented.Raise();
        ad.onImpressionRecorded.Raise();
        ad.onPaid.Raise(AdValue{"USD", 1500});
    });
}

}  // namespace engine
