// The menu's daily tasks (three slots made from templates, since a slot finds its button when
// it wakes) and the reward panel that confirms a claimed reward or the free coins.
#include <algorithm>

#include "content/MenuSceneParts.h"
#include "menu/DailyTaskManager.h"
#include "menu/RewardPanel.h"
#include "menu/Task.h"
#include "platform/core/Prefab.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector2;
using Type = Task::Tasks::Type;

namespace menu_scene {
namespace {

const Vector2 kCentre{0.5f, 0.5f};
constexpr int kSlots = 3;

// One definition of each kind the game counts (levels won in a row, coins earned in levels,
// cars bought and upgrades bought in the garage; nothing in a taxi game kills); slot k draws
// from this list turned by k places, so that the three slots show three different kinds for any
// stored task index.
std::vector<Task::Tasks> BaseDefinitions(const engine::SpriteRef& coins) {
    auto make = [&](Type type, int count, int reward, std::string target = {}) {
        Task::Tasks d;
        d.type = type;
        d.targetName = std::move(target);
        d.targetCount = count;
        d.rewardAmount = reward;
        d.rewardSprite = coins;
        return d;
    };
    return {make(Type::winStreak, 3, 300), make(Type::earnCoins, 1000, 400), make(Type::softPurchase_any, 1, 500),
            make(Type::softPurchase_upgrade, 2, 300)};
}

std::vector<Task::Tasks> SlotDefinitions(int slot, const engine::SpriteRef& coins) {
    std::vector<Task::Tasks> base = BaseDefinitions(coins);
    std::rotate(base.begin(), base.begin() + slot % static_cast<int>(base.size()), base.end());
    return base;
}

// The slot's labels, highlighter and one action button (the only button in the slot).
void BuildSlot(GameObject& root, int slot) {
    const std::string n = std::to_string(slot + 1);
    root.SetName("TaskSlot" + n);
    Ref<engine::RectTransform> rect = root.AddComponent<engine::RectTransform>();
    rect->sizeDelta = Vector2(1000, 130);
    rect->anchoredPosition = Vector2(0, 150.0f - 160.0f * slot);
    Ref<engine::Image> card = root.AddComponent<engine::Image>();
    card->color = Color(1, 1, 1, 0.08f);
    ui::RoundFace(*card);
    Transform* t = root.transform();
    Ref<GameObject> highlighter = ui::Panel("Highlighter" + n, t, Color(1, 0.85f, 0.2f, 0.25f), false);
    highlighter->GetComponent<engine::Image>()->raycastTarget = false;
    ui::RoundFace(*highlighter->GetComponent<engine::Image>());
    Task& task = *root.AddComponent<Task>();
    task.highlighter = highlighter;
    task.taskTxt = ui::Label("TaskText" + n, t, "", {{-180, 20}, {600, 50}, kCentre}, 28);
    task.progressTxt = ui::Label("ProgressText" + n, t, "", {{-180, -30}, {300, 40}, kCentre}, 24);
    task.rewardTxt = ui::Label("RewardText" + n, t, "", {{200, 0}, {200, 40}, kCentre}, 26);
    task.rewardImg = ui::Picture("RewardImage" + n, t, {{200, 40}, {40, 40}, kCentre}, Color::white());
    ui::Button("TaskButton" + n, t, "", {{390, 0}, {200, 80}, kCentre});
    task.claimSprite = engine::Sprites::Get("TaskClaim");
    task.notAvailableSprite = engine::Sprites::Get("TaskNotAvailable");
    task.tasks = SlotDefinitions(slot, engine::Sprites::Get("TaskCoins"));
}

void AddSlots(Transform* panel) {
    for (int slot = 0; slot < kSlots; ++slot) {
        engine::Prefab slotTemplate("TaskSlot", [slot](GameObject& root) { BuildSlot(root, slot); });
        engine::Instantiate(slotTemplate, panel);
    }
}

// A slot takes its button when it wakes, which needs the slot made whole in an open panel: the
// slots are made from their templates the first time the panel opens.
void BuildOpenButton(const MenuParts& parts) {
    // The claim button's faces stay rounded: they are the button face in another colour.
    RoundSprite("TaskClaim", Color(0.2f, 0.75f, 0.3f));
    RoundSprite("TaskNotAvailable", Color(0.85f, 0.85f, 0.85f));
    engine::Sprites::Register(engine::Sprite::Procedural("TaskCoins", 40, 40, "coin"));
    Ref<engine::Button> open =
        ui::Button("DailyTasksButton", parts.mainPanel->transform(), "TASKS", ui::At(920, 640, 200, 80));
    Wire(*open, parts.dailyTasks, "SetActive(true)", [panel = parts.dailyTasks.Get()] {
        panel->SetActive(true);
        if (!panel->transform()->Find("TaskSlot1")) AddSlots(panel->transform());
    });
}

void AddTaskManager(const MenuParts& parts) {
    Ref<GameObject> object = Inactive("DailyTaskManager");
    Ref<DailyTaskManager> manager = object->AddComponent<DailyTaskManager>();
    manager->park = parts.garage;
    manager->dailyTasks = parts.dailyTasks;
    manager->menu = parts.mainPanel;
    object->SetActive(true);
}

// The reward was earned (a claim has already taken the task's target), so closing the panel
// credits it as the claim button does rather than dropping it.
void BuildRewardPanel() {
    Ref<GameObject> canvas = ui::Canvas("RewardCanvas", nullptr, 3);
    Ref<GameObject> panel = ui::Panel("RewardPanel", canvas->transform(), Color(0, 0, 0, 0.8f), false);
    Transform* p = panel->transform();
    ui::Label("Title", p, "Reward", {{0, 200}, {600, 80}, kCentre}, 60);
    Ref<GameObject> object = Inactive("RewardManager");
    Ref<RewardPanel> reward = object->AddComponent<RewardPanel>();
    reward->rewardPanel = panel;
    reward->rewardTxt = ui::Label("RewardAmountText", p, "", {{0, 0}, {400, 80}, kCentre}, 56);
    reward->rewardIcon = ui::Picture("RewardIcon", p, {{0, 100}, {80, 80}, kCentre}, Color::white());
    reward->defaultSprite = engine::Sprites::Register(engine::Sprite::Procedural("RewardCoins", 80, 80, "coin"));
    auto collect = [r = reward.Get(), q = panel.Get()] {
        r->ConfirmReward();
        q->SetActive(false);
    };
    Wire(*ui::Button("RewardClaimButton", p, "COLLECT", {{0, -160}, {320, 100}, kCentre}), reward, "ConfirmReward", collect);
    Ref<engine::Button> close = ui::Button("RewardCloseButton", p, "", {{300, 200}, {80, 80}, kCentre});
    ui::AddIcon(*close, "back");
    Wire(*close, reward, "ConfirmReward", collect);
    object->SetActive(true);
}

}  // namespace

void BuildDailyTasks(MenuParts& parts) {
    BuildOpenButton(parts);
    AddTaskManager(parts);
    BuildRewardPanel();
}

}  // namespace menu_scene
