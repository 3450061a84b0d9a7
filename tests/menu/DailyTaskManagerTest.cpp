// The panel switches of the daily tasks: opening the garage and closing the tasks panel.
#include <gtest/gtest.h>

#include <memory>

#include "menu/DailyTaskManager.h"
#include "menu/MenuFixture.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Canvas.h"

namespace {

// The tests build a manager wired to three panels, call one of its switches and check which panels
// are left showing. Opening the garage hides the menu and the tasks and starts the garage's
// animation; closing the tasks touches nothing else.
class DailyTaskManagerTest : public MenuFixture {
  protected:
    // The two panels are made first because the configuring callback reads them. A null garage is
    // allowed and leaves park unset.
    engine::Ref<DailyTaskManager> MakeManager(engine::Ref<engine::GameObject> garage) {
        tasks = MakeObject("Tasks");
        menu = MakeObject("MenuPanel");
        return MakeConfigured<DailyTaskManager>("DailyTasks", [&](DailyTaskManager& m) {
            m.park = garage;
            m.dailyTasks = tasks;
            m.menu = menu;
        });
    }

    engine::Ref<engine::GameObject> tasks;
    engine::Ref<engine::GameObject> menu;
};

TEST_F(DailyTaskManagerTest, OpenParkSwapsTheMenuForTheAnimatedGarage) {
    engine::Ref<engine::GameObject> park = MakeObject("Park");
    engine::Ref<engine::Canvas> canvas = park->AddComponent<engine::Canvas>();
    // The canvas starts disabled, so finding it enabled later proves that OpenPark did it.
    canvas->SetEnabled(false);
    auto controller = std::make_shared<engine::AnimatorController>("Park");
    controller->AddState("Hidden", 1.0f, true);
    // No transition joins the two states, so Appear can be reached only if OpenPark asks for it.
    controller->AddState("Appear", 0.5f);
    engine::Ref<engine::Animator> animator = park->AddComponent<engine::Animator>(controller);
    MakeManager(park)->OpenPark();
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_TRUE(canvas->enabled());
    EXPECT_FALSE(tasks->activeSelf());
    // The animator moves to the requested state during a frame.
    Step();
    EXPECT_EQ(animator->GetCurrentStateName(), "Appear");
}

TEST_F(DailyTaskManagerTest, CloseTasksOnlyHidesTheTasksPanel) {
    engine::Ref<engine::GameObject> park = MakeObject("Park");
    MakeManager(park)->CloseTasks();
    EXPECT_FALSE(tasks->activeSelf());
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_TRUE(park->activeSelf());
}

TEST_F(DailyTaskManagerTest, AGarageLeftUnsetIsReportedAndTheTasksStillClose) {
    engine::Ref<DailyTaskManager> manager = MakeManager(nullptr);
    EXPECT_EQ(DailyTaskManager::ins, manager);
    manager->OpenPark();
    EXPECT_EQ(log.Count("DailyTaskManager on 'DailyTasks': park is not set"), 1);
    // The missing garage is reported once, and the rest of the switch still runs.
    EXPECT_FALSE(tasks->activeSelf());
}

}  // namespace
