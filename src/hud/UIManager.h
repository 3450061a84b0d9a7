// The in-level HUD: instructions, coin and win-streak labels, the bonus counter, the in-level
// upgrade of the selected car, and the complete, fail, pause and rate panels.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Prefab.h"
#include "platform/render/Sprite.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

class UIManager : public engine::Behaviour {
public:
    // The live HUD; a destroyed one counts as none. Never cleared.
    static engine::Ref<UIManager> instance;

    engine::Ref<engine::GameObject> tutorialPanel;
    engine::Ref<engine::GameObject> instructionPanel;
    engine::Ref<engine::GameObject> bonusInstructionPanel;
    // The driving controls; also the parent of new flying coins.
    engine::Ref<engine::GameObject> mainControls;
    engine::Ref<engine::GameObject> questCompletePanel;
    engine::Ref<engine::GameObject> questFailPanel;
    engine::Ref<engine::GameObject> questPausePanel;
    // The fades before the result panels; their animators carry the QuestComplete and
    // QuestFail state hooks.
    engine::Ref<engine::GameObject> fadeQuestCompletePanel;
    engine::Ref<engine::GameObject> fadeQuestFailPanel;
    engine::Ref<engine::GameObject> rateUsPanel;
    engine::Ref<engine::Text> instruction_box;
    // At least four entries: 0..length-3 for ordinary levels, 3.. for levels 10 to 12.
    std::vector<std::string> instructions_text;
    engine::Ref<engine::GameObject> instructionBossText;
    engine::Ref<engine::Transform> instructionTextContainer;
    engine::Ref<engine::GameObject> instructionText;
    engine::Ref<engine::Transform> enemyAvatarsContainer;
    engine::Prefab enemyAvatarTemplate;
    engine::Ref<engine::Transform> avatarContainerForGame;
    engine::Prefab enemyTemplateImgTxt;
    engine::Ref<engine::Transform> avatarContainerForComplete;
    engine::Prefab enemyAvatarTemplateForComplete;
    engine::Ref<engine::Transform> avatarContainerForFail;
    engine::Ref<engine::GameObject> damagePanel;
    engine::Ref<engine::Text> gameCoinsTxt;
    // A flying coin carrying CoinMover.
    engine::Prefab coinTemplate;
    engine::Ref<engine::Transform> coinTarget;
    engine::Ref<engine::Image> healthBar;
    engine::Ref<engine::Image> staminaBar;
    engine::Ref<engine::Image> hungerBar;
    engine::Ref<engine::Image> thirstBar;
    engine::Ref<engine::Text> healthTxt;
    engine::Ref<engine::Text> staminaTxt;
    engine::Ref<engine::Text> hungerTxt;
    engine::Ref<engine::Text> thirstTxt;
    engine::Ref<engine::Text> healthStatTxt;
    engine::Ref<engine::Text> damageStatTxt;
    engine::Ref<engine::Text> attackSpeedStatTxt;
    engine::Ref<engine::Text> rangeStatTxt;
    // Carries an Animator that shows the refusal message.
    engine::Ref<engine::GameObject> statUpgradeFailGO;
    engine::Ref<engine::Text> statUpgradeFailMessage;
    engine::Ref<engine::Text> goldenCoinsTxt;
    engine::Ref<engine::Text> silverCoinsTxt;
    engine::Ref<engine::Text> xpTxt;
    engine::Ref<engine::GameObject> winStreak;
    engine::Ref<engine::Text> winStreakTxt;
    int bonusCurrentCoins = 0;
    int bonusTotalCoins = 0;
    engine::Ref<engine::GameObject> bonusBg;
    engine::Ref<engine::Text> bonusCurrentCoinsText;
    engine::Ref<engine::Image> foodBar;
    engine::Ref<engine::Image> waterBar;
    engine::SpriteRef yes;
    engine::SpriteRef no;
    engine::Ref<engine::GameObject> foodButton;
    engine::Ref<engine::GameObject> waterButton;
    engine::Ref<engine::GameObject> pauseButton;
    engine::Ref<engine::GameObject> attackButton;
    bool isEating = false;
    bool isDrinking = false;

    UIManager();
    ~UIManager() override;

    // The selected car's per-car stats, keyed by GlobalData::PlayerID (default 40).
    int health_pref() const;
    void health_pref(int value);
    int damage_pref() const;
    void damage_pref(int value);
    int attackSpeed_pref() const;
    void attackSpeed_pref(int value);
    int range_pref() const;
    void range_pref(int value);

    void Awake() override;
    void Start() override;
    // Keeps the coin label on the balance whenever it changes (a checkpoint's reward or fine, a
    // fare, a purchase), not only when a flying coin lands.
    void LateUpdate() override;

    void ShowForBonusLevel();
    void SetInstructions();
    void ShowGameCoins();
    // Counts a landed coin of a bonus level; reaching the level's total completes it.
    void ShowBonusCoins();
    void EnableControls(bool n);
    void ShowWinStreak();
    // Shows the figures and credits the golden coins (coins and quest coins) and experience.
    void SetTextsOnQuestComplete(int goldenCoins, int silverCoins, int xp);
    void PreQuestComplete();
    void PreQuestFail();
    void OnQuestComplete();
    void OnQuestFail();
    void OnQuestPause();
    void OnQuestResume();
    void OnRateUs();
    void ShowPlayerUpgradeStats();
    void ShowUpgradeFailMessage(const std::string& message);
    void SetPlayerTexts(int _health, int _stamina, int _hunger, int _thirst);
    // One step of 10 on every stat for 100 coins (more than 100 needed; Health below 150).
    void UpgradePlayer();
    // Marks the game rated and opens the app's store page.
    void RateUs();
    // Creates a flying coin under mainControls.
    void CoinCollect();
    void EnablePanel(engine::Ref<engine::GameObject> go);
    void SetPlayerStats(float health, float stamina, float thirst, float hunger);
    void EnableFoodOrWaterButton(engine::Ref<engine::GameObject> go, bool n);

private:
    void Init();
    void ChooseInstruction();

    int shownCoins = 0;  // the balance gameCoinsTxt last showed
};
