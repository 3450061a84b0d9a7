// The level flow of the gameplay scene: picks the level, creates the level root and the car,
// ends the level once (won or lost), and serves the pause, home, next and seat-belt controls.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Prefab.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine
class Quest;

class GameManager : public engine::Behaviour {
public:
    // The live level flow; a destroyed one counts as none. Never cleared.
    static engine::Ref<GameManager> instace;

    // The level root's Quest (the same root carries its Level).
    engine::Ref<Quest> currentQuest;
    // Number of the level being played.
    int questId = 0;
    // Root of the car placed by LoadPlayer.
    engine::Ref<engine::Transform> currentPlayer;
    // One car template per garage index.
    std::vector<engine::Prefab> players;
    bool seatbelt = false;
    // Drop-off zone index the next picked-up passenger gets; passengers add 1 per pick-up.
    int pick = 0;
    // The seat-belt control's animated graphic (carries an Animator).
    engine::Ref<engine::GameObject> seatbeltUi;
    engine::Ref<engine::Collider> meat;
    // Base of the golden-coin reward.
    int gameCoins = 0;
    // Base of the silver figure; grows by 100 per completion.
    int silverCoins = 0;
    // Experience per completion; grows by 10 per completion, before it is granted.
    int xp = 0;
    bool isTestLevel = false;
    int testId = 0;
    // A level the player chose on the level select, to be played instead of the progress
    // counter's level until a level is completed; -1 when none. A choice beyond the counter
    // (a locked level) is ignored. Kept across scene loads (a retry and the cut-scene keep it).
    static int chosenLevel;
    bool isTestPlayer = false;
    int testPlayer = 0;

    GameManager();
    ~GameManager() override;

    // Claims the singleton when free, then runs Init.
    void Awake() override;
    void Start() override;
    void OnDisable() override;

    // Chooses the level, requests the one-time cut-scene at level 4, creates level and car.
    void Init();
    // Creates the root of "Levels/Level" + questId and takes its Quest.
    void LoadQuest();
    // The level is won: progress (17 wraps to 6), streaks, rewards to the HUD. Runs once per
    // level; later calls of it or of QuestFail only write a log line.
    void QuestComplete();
    // The level is lost: the win streak breaks and the fail panel opens. Runs once per level.
    void QuestFail();
    void QuestPause();
    void QuestResume();
    // The app went out of the player's sight (a call, the home button, another window): the
    // level pauses on its pause panel without the pause button's adverts.
    void PauseWithoutAdverts();
    // Loads the scene at build position 1.
    void Home();
    // Reloads the active scene (the next level after a win, the same after a loss).
    void Next();
    void Seatbelt(bool seat);
    void EnableEnemies();
    void RateUs();
    void Eat();

    // True once QuestComplete or QuestFail has run for this level.
    bool levelEnded() const { return ended; }

private:
    void GetQuestId();
    void LoadPlayer();
    // The stored car index as an index into `players`: the nearest one, with a log line, when
    // it lies outside (the stored value stays until the garage writes a new one).
    int UsableCar(int stored) const;
    void CheckCutscene();
    void AdvanceProgress();
    void GrantRewards();
    // False (with a log line naming `operation`) when the level has already ended.
    bool ClaimEnd(const char* operation);

    bool ended = false;
    // The level played is an earlier one than the progress counter's: completing it pays as
    // usual but leaves the counter where it is.
    bool replaying = false;
};
