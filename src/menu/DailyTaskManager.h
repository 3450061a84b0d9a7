// Switches between the menu's panels for the daily-task buttons: the garage or the main menu.
#pragma once

#include "platform/core/Behaviour.h"

class DailyTaskManager : public engine::Behaviour {
  public:
    // The first live manager; never cleared.
    static engine::Ref<DailyTaskManager> ins;

    // The garage panel, carrying a canvas and an animator with an "Appear" state.
    engine::Ref<engine::GameObject> park;
    engine::Ref<engine::GameObject> dailyTasks;
    engine::Ref<engine::GameObject> menu;

    void Awake() override;

    // Hides the menu, shows and animates the garage and closes the tasks panel.
    void OpenPark();
    void CloseTasks();
};
