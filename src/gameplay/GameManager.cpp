// The level flow: set-up on creation, the two ways a level ends, and the panel actions.
#include "gameplay/GameManager.h"

#include <string>

#include "ads/AdsManager_new.h"
#include "analytics/GA_Analytics.h"
#include "data/GlobalData.h"
#include "gameplay/Level.h"
#include "hud/Quest.h"
#include "hud/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/store/PrefsStore.h"
#include "platform/core/Saturating.h"

engine::Ref<GameManager> GameManager::instace;

namespace {

// Progress runs 0..17 once, then cycles through 6..17.
constexpr int lastLevel = 17;
constexpr int firstRepeatedLevel = 6;
constexpr int cutsceneLevel = 4;

// The stored level progress as a level that can be played: a value outside 0..17 (left by an
// old or edited store) is taken as the nearest level, with a log line when `say` is set. The
// stored value itself stays until the next completion writes a new one.
int UsableLevel(int stored, bool say) {
    const int level = engine::Mathf::Clamp(stored, 0, lastLevel);
    if (say && level != stored)
        engine::Log::Write("GameManager: stored level " + std::to_string(stored) + " is outside 0 to " +
                           std::to_string(lastLevel) + "; level " + std::to_string(level) + " is played");
    return level;
}

// The facade when it is live and reports are wanted; otherwise null.
GA_Analytics* Analytics(bool isTestLevel) {
    if (isTestLevel || !GA_Analytics::ins) return nullptr;
    return GA_Analytics::ins.Get();
}

// The HUD, destroyed or not (calls on a destroyed one are harmless); null when none was made.
UIManager* Hud() {
    UIManager* hud = UIManager::instance.Get();
    if (!hud) engine::Log::Write("GameManager: no UIManager in the scene; the HUD call is skipped");
    return hud;
}

// Leaving the level: the medium rectangle, then the banner, each while the ad manager is live.
void HideLevelBanners() {
    if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(engine::AdSize::MediumRectangle());
    if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(engine::AdSize::Banner());
}

}  // namespace

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::Awake() {
    if (!instace) instace = this;
    Init();
}

void GameManager::Start() {
    if (!AdsManager_new::ins) return;
    AdsManager_new::ins->HideSimpleOrMedRecBanner(engine::AdSize::MediumRectangle());
    if (AdsManager_new::ins) {
        AdsManager_new::ins->ShowSimpleOrMedRecBanner(engine::AdSize::Banner(), engine::AdPosition::TopRight);
    }
}

void GameManager::OnDisable() {
    if (!AdsManager_new::ins) return;
    AdsManager_new::ins->HideSimpleOrMedRecBanner(engine::AdSize::Banner());
    if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(engine::AdSize::MediumRectangle());
}

void GameManager::Init() {
    GetQuestId();
    CheckCutscene();
    LoadQuest();
    if (currentQuest) LoadPlayer();
}

int GameManager::chosenLevel = -1;

void GameManager::GetQuestId() {
    const int progress = UsableLevel(GlobalData::UnlockedLevels(), true);
    const bool chosen = !isTestLevel && chosenLevel >= 0 && chosenLevel < progress;
    replaying = chosen;
    questId = isTestLevel ? testId : chosen ? chosenLevel : progress;
    engine::Log::Write("Level Id: " + std::to_string(questId));
}

void GameManager::CheckCutscene() {
    if (questId != cutsceneLevel) return;
    if (engine::PlayerPrefs::GetInt(PrefKeys::FirstsceneCheck, 0) != 0) return;
    // Takes effect after this frame, so the level and car below are still created.
    engine::SceneManager::LoadScene("MainCutSceneCapturee");
    engine::PlayerPrefs::SetInt(PrefKeys::FirstsceneCheck, 1);
}

void GameManager::LoadQuest() {
    const std::string path = "Levels/Level" + std::to_string(questId);
    engine::Prefab levelTemplate = engine::Resources::Load(path);
    if (levelTemplate.IsEmpty()) {
        engine::Log::Write("GameManager: no level resource \"" + path +
                           "\"; the level cannot be played");
        return;
    }
    engine::Ref<engine::GameObject> root = engine::Instantiate(levelTemplate);
    currentQuest = root ? root->GetComponent<Quest>() : nullptr;
    if (!currentQuest) {
        engine::Log::Write("GameManager: level resource \"" + path + "\" has no Quest on its root");
        return;
    }
    if (GA_Analytics* analytics = Analytics(isTestLevel)) {
        analytics->LevelStart(GlobalData::QuestId_Global());
    }
}

void GameManager::LoadPlayer() {
    const int index = isTestPlayer ? testPlayer : UsableCar(GlobalData::PlayerID());
    if (index < 0 || index >= static_cast<int>(players.size())) {
        engine::Log::Write("GameManager: car index " + std::to_string(index) +
                           " is outside players (" + std::to_string(players.size()) +
                           " templates); no car is placed");
        return;
    }
    engine::Ref<Level> level = currentQuest->GetComponent<Level>();
    if (!level || !level->startPosition) {
        engine::Log::Write("GameManager: level root '" + currentQuest->name() +
                           "' has no Level with a startPosition; no car is placed");
        return;
    }
    engine::Transform& start = *level->startPosition;
    engine::Ref<engine::GameObject> car = engine::Instantiate(
        players[static_cast<std::size_t>(index)], start.position(), start.rotation());
    if (car) currentPlayer = car->transform();
}

int GameManager::UsableCar(int stored) const {
    if (players.empty()) return stored;
    const int last = static_cast<int>(players.size()) - 1;
    const int index = engine::Mathf::Clamp(stored, 0, last);
    if (index != stored)
        engine::Log::Write("GameManager: stored car " + std::to_string(stored) + " is outside players 0 to " +
                           std::to_string(last) + "; car " + std::to_string(index) + " is placed");
    return index;
}

bool GameManager::ClaimEnd(const char* operation) {
    if (ended) {
        engine::Log::Write(std::string(operation) + " ignored: the level has already ended");
        return false;
    }
    ended = true;
    return true;
}

void GameManager::QuestComplete() {
    if (!ClaimEnd("QuestComplete")) return;
    AdvanceProgress();
    if (GA_Analytics* analytics = Analytics(isTestLevel)) {
        analytics->LevelUp(GlobalData::QuestId_Global());
    }
    GrantRewards();
    if (UIManager* hud = Hud()) hud->PreQuestComplete();
}

void GameManager::AdvanceProgress() {
    const int unlocked = UsableLevel(GlobalData::UnlockedLevels(), false);
    chosenLevel = -1;  // the next level is the progress counter's again
    if (replaying) {
        engine::Log::Write("Level replayed; progress stays at " + std::to_string(unlocked));
    } else if (unlocked < lastLevel) {
        GlobalData::UnlockedLevels(unlocked + 1);
        engine::Log::Write("Level Unlocked : " + std::to_string(unlocked + 1));
    } else {
        GlobalData::UnlockedLevels(firstRepeatedLevel);
    }
    GlobalData::QuestId_Global(engine::SaturatingAdd(GlobalData::QuestId_Global(), 1));
    GlobalData::WinStreak_Global(engine::SaturatingAdd(GlobalData::WinStreak_Global(), 1));
    GlobalData::WinStreak_Local(engine::SaturatingAdd(GlobalData::WinStreak_Local(), 1));
}

void GameManager::GrantRewards() {
    silverCoins = engine::SaturatingAdd(silverCoins, 100);
    xp = engine::SaturatingAdd(xp, 10);
    const int golden = engine::Random::Range(900, 1200);
    const int silver = engine::Random::Range(200, 400);
    if (UIManager* hud = Hud())
        hud->SetTextsOnQuestComplete(engine::SaturatingAdd(gameCoins, golden),
                                     engine::SaturatingAdd(silverCoins, silver), xp);
}

void GameManager::QuestFail() {
    if (!ClaimEnd("QuestFail")) return;
    if (GA_Analytics* analytics = Analytics(isTestLevel)) {
        analytics->LevelFailed(GlobalData::QuestId_Global());
    }
    GlobalData::WinStreak_Global(0);
    if (UIManager* hud = Hud()) hud->PreQuestFail();
}

void GameManager::QuestPause() {
    if (AdsManager_new::ins) {
        AdsManager_new::ins->ShowInterstitial();
        if (AdsManager_new::ins) {
            AdsManager_new::ins->ShowSimpleOrMedRecBanner(engine::AdSize::MediumRectangle(),
                                                          engine::AdPosition::BottomLeft);
        }
    }
    engine::Time::SetTimeScale(0.0f);
    if (UIManager* hud = Hud()) hud->OnQuestPause();
}

void GameManager::PauseWithoutAdverts() {
    engine::Time::SetTimeScale(0.0f);
    if (UIManager* hud = Hud()) hud->OnQuestPause();
}

void GameManager::QuestResume() {
    if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(engine::AdSize::MediumRectangle());
    engine::Time::SetTimeScale(1.0f);
    if (UIManager* hud = Hud()) hud->OnQuestResume();
}

void GameManager::Home() {
    HideLevelBanners();
    engine::SceneManager::LoadScene(1);
}

void GameManager::Next() {
    HideLevelBanners();
    if (AdsManager_new::ins) AdsManager_new::ins->ShowInterstitial();
    engine::Time::SetTimeScale(1.0f);
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
}

void GameManager::Seatbelt(bool seat) {
    seatbelt = seat;
    engine::Ref<engine::Animator> animator =
        seatbeltUi ? seatbeltUi->GetComponent<engine::Animator>() : nullptr;
    if (!animator) {
        engine::Log::Write(
            "GameManager: seatbeltUi has no Animator; the belt graphic is not updated");
        return;
    }
    animator->SetBool("seatControl", !seat);
    animator->SetBool("seatControlReverse", seat);
    if (!seat) animator->SetFloat("multipler", 1.0f);
    animator->Play(seat ? "seatbelt_reverse" : "seatbelt");
}

void GameManager::EnableEnemies() {
    if (currentQuest.Get()) currentQuest->ActivateEnemeies();
    if (UIManager* hud = Hud()) hud->EnableControls(true);
}

void GameManager::RateUs() {}

void GameManager::Eat() {}
