// The HUD's start, its labels, the bonus counter and the result, pause and rate panels.
#include "hud/UIManager.h"

#include <string>

#include "ads/AdsManager_new.h"
#include "data/Figures.h"
#include "data/GlobalData.h"
#include "gameplay/GameManager.h"
#include "hud/HudWidgets.h"
#include "hud/Quest.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/core/Saturating.h"

// Runs the in-level HUD through a shared handle that coins, quests and animation hooks use to
// reach it. Start fills the labels and picks the instruction text; LateUpdate then keeps the coin
// label in step with the stored balance. A result takes two steps: a Pre method hides the controls
// and shows a fade, and the fade's state hook calls the matching On method, which swaps the fade
// for the result panel. Unset widgets are skipped, so a scene may wire up only some of them.
engine::Ref<UIManager> UIManager::instance;

using hud_widgets::SetLabel;
using hud_widgets::Show;

namespace {

// The level's Quest through the level flow, or null.
Quest* CurrentQuest() {
    if (!GameManager::instace) return nullptr;
    return GameManager::instace->currentQuest.Get();
}

// Levels 10 to 12 draw from the entries after the first three (`fallback` when there are none).
std::string LateInstruction(const UIManager& hud, const std::string& fallback) {
    const int count = static_cast<int>(hud.instructions_text.size());
    if (count < 4) {
        engine::Log::Write("UIManager on '" + hud.name() +
                           "': levels 10 to 12 need four instructions");
        return fallback;
    }
    // The upper bound is exclusive: six entries give an index from 3 to 5, and the check above
    // keeps the range from being empty.
    return hud.instructions_text[static_cast<std::size_t>(engine::Random::Range(3, count))];
}

// The medium rectangle under the complete and fail panels, while the ad manager is live.
void ShowResultBanner() {
    if (!AdsManager_new::ins) return;
    AdsManager_new::ins->ShowSimpleOrMedRecBanner(engine::AdSize::MediumRectangle(), engine::AdPosition::BottomLeft);
}

}  // namespace

UIManager::UIManager() = default;
UIManager::~UIManager() = default;

void UIManager::Awake() {
    // The first live HUD keeps the handle; a later one takes it only once the earlier has been
    // destroyed.
    if (!instance) instance = this;
}

void UIManager::Start() {
    if (AdsManager_new::ins) {
        AdsManager_new::ins->ShowSimpleOrMedRecBanner(engine::AdSize::Banner(), engine::AdPosition::TopRight);
    }
    engine::Time::SetTimeScale(1.0f);
    Init();
}

void UIManager::Init() {
    ChooseInstruction();
    Show(mainControls, false);
    ShowGameCoins();
    ShowWinStreak();
}

void UIManager::ChooseInstruction() {
    const int count = static_cast<int>(instructions_text.size());
    if (count < 3) {
        engine::Log::Write("UIManager on '" + name() +
                           "': instructions_text needs at least three entries");
        if (count == 0) return;
    }
    // Drawn before the level is looked at, since it also serves as the fallback for
    // LateInstruction. Five entries give an index from 0 to 2.
    std::string text =
        instructions_text[static_cast<std::size_t>(engine::Random::Range(0, count - 2))];
    // Without a game manager the level is -1, which matches no special case, so the drawn text
    // stays.
    const int level = GameManager::instace ? GameManager::instace->questId : -1;
    if (level == 3) text = "If you violate the rules, then you will chase by the police";
    if (level == 4) text = "Drop him back because he paid fine";
    if (level >= 10 && level <= 12) text = LateInstruction(*this, text);
    SetLabel(instruction_box, text);
}

void UIManager::ShowGameCoins() {
    // Remembering the figure shown is what stops LateUpdate from rewriting the label on frames
    // where the balance has not moved.
    shownCoins = GlobalData::Coins();
    SetLabel(gameCoinsTxt, "earned $" + Figure(shownCoins));
}

void UIManager::LateUpdate() {
    if (GlobalData::Coins() != shownCoins) ShowGameCoins();
}

void UIManager::ShowWinStreak() {
    const int streak = GlobalData::WinStreak_Global();
    if (streak <= 0) {
        Show(winStreak, false);
        return;
    }
    Show(winStreak, true);
    SetLabel(winStreakTxt, "Win Streak : " + std::to_string(streak));
}

void UIManager::ShowForBonusLevel() {
    Show(bonusInstructionPanel, true);
    Show(bonusBg, true);
}

void UIManager::SetInstructions() { Show(instructionPanel, true); }

void UIManager::EnableControls(bool n) { Show(mainControls, n); }

void UIManager::EnablePanel(engine::Ref<engine::GameObject> go) { Show(go, true); }

void UIManager::EnableFoodOrWaterButton(engine::Ref<engine::GameObject> go, bool n) { Show(go, n); }

void UIManager::ShowBonusCoins() {
    // Counts 10 per landed coin, separately from the money CoinMover credits. With a total of 50
    // the label runs from 10/50 to 50/50, and the fifth coin completes the quest.
    bonusCurrentCoins += 10;
    Quest* quest = CurrentQuest();
    const int total = quest ? quest->bonusLevelTotalCoins : 0;
    SetLabel(bonusCurrentCoinsText,
             std::to_string(bonusCurrentCoins) + "/" + std::to_string(total));
    if (bonusCurrentCoins >= total && GameManager::instace) GameManager::instace->QuestComplete();
}

void UIManager::CoinCollect() {
    if (!mainControls) {
        engine::Log::Write("UIManager on '" + name() + "': mainControls is not set; no coin flies");
        return;
    }
    engine::Ref<engine::GameObject> coin =
        engine::Instantiate(coinTemplate, mainControls->transform());
    // The coin starts at the origin of mainControls; CoinMover::Start then moves it under
    // coinTarget if there is one.
    if (coin) coin->transform()->SetLocalPosition(engine::Vector3::zero());
}

void UIManager::SetTextsOnQuestComplete(int goldenCoins, int silverCoins, int xp) {
    SetLabel(goldenCoinsTxt, Figure(goldenCoins));
    SetLabel(silverCoinsTxt, Figure(silverCoins));
    SetLabel(xpTxt, Figure(xp));
    // Each call credits again, so call this once per result. The golden coins go to both the quest
    // coins and the spendable balance, while the silver figure is only displayed.
    GlobalData::QuestCoins(engine::SaturatingAdd(GlobalData::QuestCoins(), goldenCoins));
    GlobalData::Coins(engine::SaturatingAdd(GlobalData::Coins(), goldenCoins));
    GlobalData::XP(engine::SaturatingAdd(GlobalData::XP(), xp));
}

void UIManager::PreQuestComplete() {
    if (AdsManager_new::ins) AdsManager_new::ins->ShowInterstitial();
    Show(mainControls, false);
    // The complete panel does not open here: it waits until the fade's animator leaves its state
    // and QuestComplete calls OnQuestComplete.
    Show(fadeQuestCompletePanel, true);
}

void UIManager::OnQuestComplete() {
    ShowResultBanner();
    // Asks for a rating when the unlocked level count is a multiple of four, such as 4 or 8, until
    // RateUs stores 1.
    if (GlobalData::UnlockedLevels() % 4 == 0 && GlobalData::GameRated() == 0) OnRateUs();
    Show(fadeQuestCompletePanel, false);
    Show(questCompletePanel, true);
    if (Quest* quest = CurrentQuest()) quest->EnemiesOnComplete();
}

void UIManager::PreQuestFail() {
    if (AdsManager_new::ins) AdsManager_new::ins->ShowInterstitial();
    Show(mainControls, false);
    Show(fadeQuestFailPanel, true);
}

void UIManager::OnQuestFail() {
    ShowResultBanner();
    Show(fadeQuestFailPanel, false);
    Show(questFailPanel, true);
    if (Quest* quest = CurrentQuest()) quest->EnemiesOnFail();
    // Fills the stat labels with the selected car's current figures, as UpgradePlayer does after a
    // purchase.
    ShowPlayerUpgradeStats();
}

void UIManager::OnQuestPause() {
    Show(mainControls, false);
    Show(questPausePanel, true);
}

void UIManager::OnQuestResume() {
    Show(questPausePanel, false);
    Show(mainControls, true);
}

void UIManager::OnRateUs() { Show(rateUsPanel, true); }
