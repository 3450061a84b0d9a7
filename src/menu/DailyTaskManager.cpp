// Opening the garage and closing the daily-tasks panel.
#include "menu/DailyTaskManager.h"

#include "menu/SceneFields.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Canvas.h"

// Swaps the menu for the garage panel through a shared handle held by the first live manager.
// OpenPark hides the menu, brings up the garage, then closes the tasks.
engine::Ref<DailyTaskManager> DailyTaskManager::ins;

void DailyTaskManager::Awake() {
    if (!ins) ins = this;
}

void DailyTaskManager::OpenPark() {
    if (menu) menu->SetActive(false);
    if (scene_fields::Require(park, *this, "DailyTaskManager", "park")) {
        if (engine::Ref<engine::Canvas> canvas = park->GetComponent<engine::Canvas>()) {
            canvas->SetEnabled(true);
        }
        if (engine::Ref<engine::Animator> animator = park->GetComponent<engine::Animator>()) {
            animator->Play("Appear");
        }
    }
    // Runs even when park is unset, so the tasks panel closes either way.
    CloseTasks();
}

void DailyTaskManager::CloseTasks() {
    if (dailyTasks) dailyTasks->SetActive(false);
}
