// The ad manager's start-up, configuration and banners.
#include "ads/AdsManager_new.h"

#include <stdexcept>

#include "ads/AdsGuard.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

using engine::AdPosition;
using engine::AdSize;

// Picks the advert ids, starts both networks with their first loads, and creates, shows, hides and
// destroys three kinds of banner. Awake has to run before Start, because the secondary loads made
// in Start use the unit ids Awake chose. The three banner loaders pass their own field, unit id,
// size and handlers to LoadBannerKind, which does the shared work; the show methods use a loader
// only while their field is null. Network calls run inside ads_guard, so a std::exception from a
// network ends that guarded block and not the caller.
engine::Ref<AdsManager_new> AdsManager_new::ins;
// Shared state: ShowRewardedVideo sets it and RewardUser reads it when an advert pays, so
// freeCoins applies until the first request.
RewardType AdsManager_new::rewardType = RewardType::freeCoins;
const char* const AdsManager_new::testBannerID = engine::PrimaryAds::TestBannerUnit;
const char* const AdsManager_new::testInterstitialID = engine::PrimaryAds::TestInterstitialUnit;
const char* const AdsManager_new::testRewardedID = engine::PrimaryAds::TestRewardedUnit;
const char* const AdsManager_new::testAppOpenID = engine::PrimaryAds::TestAppOpenUnit;

// The loaders fill this by position: loaded, failed, opened, closed. Three of the members have the
// same type, so swapping them would still compile and would bind the wrong events.
struct AdsManager_new::BannerHandlers {
    void (AdsManager_new::*loaded)();
    void (AdsManager_new::*failed)(const engine::AdError&);
    void (AdsManager_new::*opened)();
    void (AdsManager_new::*closed)();
};

namespace {

// Any platform string other than "IPhonePlayer" counts as not iPhone and so gets the Android ids.
bool OnIPhone() { return engine::Application::platform() == "IPhonePlayer"; }

}  // namespace

// Defined here and not in the header, which only forward-declares the advert and audio classes its
// members refer to.
AdsManager_new::AdsManager_new() = default;
AdsManager_new::~AdsManager_new() = default;

void AdsManager_new::Awake() {
    const bool iPhone = OnIPhone();
    _secondaryBanner_PlateformID = iPhone ? secondary_banner_ios : secondary_banner_Android;
    _secondaryInter_PlateformID = iPhone ? secondary_inter_ios : secondary_inter_Android;
    _secondaryRewarded_PlateformID = iPhone ? secondary_rewarded_ios : secondary_rewarded_Android;
}

// Asks for the platform on each call, so unlike the unit ids it does not depend on Awake.
const std::string& AdsManager_new::SecondaryGameId() const {
    return OnIPhone() ? secondaryGameID_ios : secondaryGameID_Android;
}

void AdsManager_new::Start() {
    // The first manager to start keeps `ins`; a later one does not replace it while it is still
    // set.
    if (!ins) ins = this;
    // Must come before the loads: each passes its unit id when it is made, so a test id written
    // later would miss it.
    CheckIF_TestAds();
    InitializeNetworks();
    LoadPrimary_MedRecBanner(AdPosition::BottomLeft);
    LoadPrimary_SimpleBanner(AdPosition::TopRight);
    LoadAppOpenAd();
    LoadPrimary_Interstitial();
    LoadPrimary_RewardBasedVideo();
    LoadSecondary_Interstitial();
    LoadSecondary_Rewarded();
    // Does not wait for the load requested above: after 7 seconds of game time ShowAppOpenAd shows
    // the advert if it has arrived, and otherwise does nothing.
    StartCoroutine(ShowAppOpenAd_withDelay(appOpenDelay));
    // Guarded by itself, so that a failed subscription still lets the object be kept across scene
    // loads below.
    ads_guard::Quietly([&] {
        engine::PrimaryAds::SubscribeAppState(
            ads_guard::Bind(this, &AdsManager_new::OnAppStateChanged));
    });
    engine::DontDestroyOnLoad(gameObject());
}

// A failure of either initialisation does not keep the loads that follow from being made.
void AdsManager_new::InitializeNetworks() {
    ads_guard::Quietly([&] {
        engine::PrimaryAds::Initialize([] {});
        // Passing `this` makes the manager the init listener: the result comes back through
        // OnInitializationComplete or OnInitializationFailed.
        engine::SecondaryAds::Initialize(SecondaryGameId(), testSecondary, this);
    });
}

void AdsManager_new::OnDestroy() { DestroyBanner(); }

// Overwrites the id fields in place, so clearing testPrimary afterwards does not bring the real
// ids back. The secondary network is not affected; it has its own testSecondary flag.
void AdsManager_new::CheckIF_TestAds() {
    if (!testPrimary) return;
    bannerID_simple_android = testBannerID;
    bannerID_adoptive_android = testBannerID;
    bannerID_MedRec_android = testBannerID;
    interstitialID_android = testInterstitialID;
    rewardedID_android = testRewardedID;
    appOpen_android = testAppOpenID;
}

// ---- banners ----

void AdsManager_new::LoadBannerKind(std::shared_ptr<engine::BannerView>& view,
                                    const std::string& unitId, AdSize size, AdPosition position,
                                    const BannerHandlers& handlers) {
    ads_guard::Quietly([&] {
        // The field is the only handle DestroyBanner uses, so the old view has to be destroyed
        // before it is replaced.
        if (view) view->Destroy();
        view = engine::BannerView::Create(unitId, size, position);
        // All four handlers are attached before LoadAd, so that no event of this load can come too
        // early to be heard. Bind copies the member pointer and holds a Ref, not the raw `this`.
        view->onAdLoaded.Subscribe(ads_guard::Bind(this, handlers.loaded));
        view->onAdFailedToLoad.Subscribe(ads_guard::Bind(this, handlers.failed));
        view->onAdOpening.Subscribe(ads_guard::Bind(this, handlers.opened));
        view->onAdClosed.Subscribe(ads_guard::Bind(this, handlers.closed));
        view->LoadAd(engine::AdRequest{});
    });
}

void AdsManager_new::LoadPrimary_SimpleBanner(AdPosition position) {
    static const BannerHandlers handlers{
        &AdsManager_new::HandleOnAdLoadedSimple, &AdsManager_new::HandleOnAdFailedToLoadSimple,
        &AdsManager_new::HandleOnAdOpenedSimple, &AdsManager_new::HandleOnAdClosedSimple};
    LoadBannerKind(bannerView_simple, bannerID_simple_android, AdSize::Banner(), position,
                   handlers);
}

void AdsManager_new::LoadPrimary_MedRecBanner(AdPosition position) {
    static const BannerHandlers handlers{
        &AdsManager_new::HandleOnAdLoadedMedRec, &AdsManager_new::HandleOnAdFailedToLoadMedRec,
        &AdsManager_new::HandleOnAdOpenedMedRec, &AdsManager_new::HandleOnAdClosedMedRec};
    LoadBannerKind(bannerView_MidRec, bannerID_MedRec_android, AdSize::MediumRectangle(), position,
                   handlers);
}

void AdsManager_new::LoadPrimary_AdoptiveBanner(AdPosition position) {
    static const BannerHandlers handlers{
        &AdsManager_new::HandleOnAdLoadedAdoptive, &AdsManager_new::HandleOnAdFailedToLoadAdoptive,
        &AdsManager_new::HandleOnAdOpenedAdoptive, &AdsManager_new::HandleOnAdClosedAdoptive};
    // LoadBannerKind guards only its own body; this outer guard also covers the screen width and
    // size queries.
    ads_guard::Quietly([&] {
        const AdSize size =
            AdSize::CurrentOrientationAnchoredAdaptive(engine::PrimaryAds::screenWidth());
        LoadBannerKind(bannerView_adoptive, bannerID_adoptive_android, size, position, handlers);
    });
}

// An existing view stays where it was created: `position` counts only for a new one.
void AdsManager_new::ShowSimpleOrMedRecBanner(AdSize size, AdPosition position) {
    // Recorded before anything is tried, so the values are the last request, even when showing
    // fails or the size is neither of the two handled below.
    lastBannerShown = size;
    lastBannerShownPosition = position;
    ads_guard::Quietly([&] {
        if (size == AdSize::Banner()) {
            if (bannerView_simple)
                bannerView_simple->Show();
            else
                LoadPrimary_SimpleBanner(position);
        } else if (size == AdSize::MediumRectangle()) {
            if (bannerView_MidRec)
                bannerView_MidRec->Show();
            else
                LoadPrimary_MedRecBanner(position);
        }
    });
}

void AdsManager_new::HideSimpleOrMedRecBanner(AdSize size) {
    ads_guard::Quietly([&] {
        // With Banner and no view, the test falls through to the second branch, which fails on the
        // size, so nothing is hidden.
        if (size == AdSize::Banner() && bannerView_simple)
            bannerView_simple->Hide();
        else if (size == AdSize::MediumRectangle() && bannerView_MidRec)
            bannerView_MidRec->Hide();
    });
}

// Leaves lastBannerShown and lastBannerShownPosition alone; they follow only the simple and medium
// rectangle banners.
void AdsManager_new::ShowAdoptiveBanner(AdPosition position) {
    ads_guard::Quietly([&] {
        if (bannerView_adoptive)
            bannerView_adoptive->Show();
        else
            LoadPrimary_AdoptiveBanner(position);
    });
}

void AdsManager_new::HideAdoptiveBanner() {
    ads_guard::Quietly([&] {
        // The view stays in its field, so the next ShowAdoptiveBanner shows it again without a new
        // load.
        if (bannerView_adoptive) bannerView_adoptive->Hide();
    });
}

// The fields keep their views, destroyed.
void AdsManager_new::DestroyBanner() {
    // Uses Logged where the other banner methods use Quietly, so a failure here leaves its text in
    // the log.
    ads_guard::Logged([&] {
        if (bannerView_simple) bannerView_simple->Destroy();
        if (bannerView_MidRec) bannerView_MidRec->Destroy();
        if (bannerView_adoptive) bannerView_adoptive->Destroy();
    });
}

void AdsManager_new::HandleOnAdLoadedSimple() {
    engine::Log::Write("HandleAdLoadedSimple event received");
}
// Only logs: no retry is made, and bannerView_simple keeps its view. An error message "no fill"
// ends the line with "message: no fill".
void AdsManager_new::HandleOnAdFailedToLoadSimple(const engine::AdError& error) {
    engine::Log::Write("HandleFailedToReceiveAdSimple event received with message: " +
                       error.message);
}
void AdsManager_new::HandleOnAdOpenedSimple() {
    engine::Log::Write("HandleAdOpenedSimple event received");
}
void AdsManager_new::HandleOnAdClosedSimple() {
    engine::Log::Write("HandleAdClosedSimple event received");
}

void AdsManager_new::HandleOnAdLoadedMedRec() {
    engine::Log::Write("HandleAdLoadedMedRec event received");
}
// The medium rectangle's failures pass without a line.
void AdsManager_new::HandleOnAdFailedToLoadMedRec(const engine::AdError& error) { (void)error; }
void AdsManager_new::HandleOnAdOpenedMedRec() {
    engine::Log::Write("HandleAdOpenedMedRec event received");
}
void AdsManager_new::HandleOnAdClosedMedRec() {
    engine::Log::Write("HandleAdClosedMedRec event received");
}

void AdsManager_new::HandleOnAdLoadedAdoptive() {
    engine::Log::Write("HandleOnAdLoadedAdoptive event received");
}
void AdsManager_new::HandleOnAdFailedToLoadAdoptive(const engine::AdError& error) {
    engine::Log::Write("HandleOnAdFailedToLoadAdoptive event received with message: " +
                       error.message);
}
void AdsManager_new::HandleOnAdOpenedAdoptive() {
    engine::Log::Write("HandleOnAdOpenedAdoptive event received");
}
void AdsManager_new::HandleOnAdClosedAdoptive() {
    engine::Log::Write("HandleOnAdClosedAdoptive event received");
}

// ---- the secondary network's initialisation ----

void AdsManager_new::OnInitializationComplete() {
    engine::Log::Write("Orvane Ads initialization complete.");
}

// Changes no state; an error "A" with message "B" is logged as "Failed: A - B".
void AdsManager_new::OnInitializationFailed(const std::string& error, const std::string& message) {
    engine::Log::Write("Orvane Ads Initialization Failed: " + error + " - " + message);
}
