// One daily-task slot: the current task drawn from the slot's definitions, its progress read
// from a stored running counter, its coin reward and one action button that claims the reward
// once the counter has passed the target or sends the player where the task is done.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Sprite.h"
#include "platform/ui/ActionList.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class Task : public engine::Behaviour {
  public:
    // One task definition, set on the scene object.
    struct Tasks {
        // Each kind is measured by its own stored counter.
        enum class Type {
            killAny = 0,
            killByName = 1,
            winStreak = 2,
            earnCoins = 3,
            softPurchase_any = 4,
            softPurchase_upgrade = 5,
        };
        Type type = Type::killAny;
        // The kill counter's name, for killByName.
        std::string targetName;
        int targetCount = 0;
        int rewardAmount = 0;
        engine::SpriteRef rewardSprite;
    };

    engine::Ref<engine::Text> taskTxt;
    engine::Ref<engine::Text> rewardTxt;
    engine::Ref<engine::Text> progressTxt;
    engine::Ref<engine::Image> rewardImg;
    // Shown while the task can be claimed.
    engine::Ref<engine::GameObject> highlighter;

  private:
    // The first button on the slot or below it, and the first label on that button or below.
    engine::Ref<engine::Button> actionButton;
    engine::Ref<engine::Text> buttonTxt;

  public:
    engine::SpriteRef claimSprite;
    engine::SpriteRef notAvailableSprite;
    // The definitions this slot draws from; the stored task index is shared by every slot.
    std::vector<Tasks> tasks;
    // The progress last read.
    int targetCompleted = 0;

    Task();
    ~Task() override;

    // Takes the action button and its label, then shows the stored task and its progress.
    void Awake() override;
    void OnDestroy() override;

    // Opens the reward panel for the task's reward, takes the target off its counter (progress
    // beyond it carries over) and draws a new task at random.
    void ClaimReward();
    // Opens the garage for purchase tasks, else closes the tasks panel.
    void GO_NotCompleted();

  private:
    int currentTask() const;
    void currentTask(int value);
    // The current definition, or null after reporting a stored index outside `tasks`.
    const Tasks* Current() const;
    void SetTask();
    // Claimable once the counter exceeds the target (not when it equals it).
    void CheckIfCompleted();
    int GetTargetProgress();
    void ResetTargets();
    void WireButton();

    bool isCompleted = false;
    engine::ListenerId buttonListener = 0;
};
