// A daily-task slot: its sentence, progress, action button and claim.
#include "menu/Task.h"

#include "analytics/GA_Analytics.h"
#include "data/GlobalData.h"
#include "menu/DailyTaskManager.h"
#include "menu/RewardPanel.h"
#include "menu/SceneFields.h"
#include "menu/SoundManager.h"
#include "platform/core/Random.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/core/Saturating.h"

namespace {
using Type = Task::Tasks::Type;

// An unset label is skipped, so a slot can leave out texts it does not show.
void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

// The stored running counter that measures `d`; false for a kind without one.
bool ReadCounter(const Task::Tasks& d, int& value) {
    // A type outside the listed kinds leaves `value` untouched, and GetTargetProgress relies on
    // this to keep its last reading.
    switch (d.type) {
        case Type::killAny:
            value = GlobalData::KillCount_Local();
            return true;
        case Type::killByName:
            value = GlobalData::GetKillByName(d.targetName);
            return true;
        case Type::winStreak:
            value = GlobalData::WinStreak_Local();
            return true;
        case Type::earnCoins:
            value = GlobalData::QuestCoins();
            return true;
        case Type::softPurchase_any:
            value = GlobalData::SoftPurchase_Any();
            return true;
        case Type::softPurchase_upgrade:
            value = GlobalData::SoftPurchase_Upgrade();
            return true;
    }
    return false;
}

// Lowers the counter of `d` by its target; a kind without a counter changes nothing.
void LowerCounter(const Task::Tasks& d) {
    // Subtracting the target instead of clearing the counter keeps the surplus: a kill count of 13
    // against a target of 10 leaves 3 towards a later kill task. The saturating form stops at the
    // integer limit instead of overflowing.
    const int n = d.targetCount;
    switch (d.type) {
        case Type::killAny:
            GlobalData::KillCount_Local(engine::SaturatingSubtract(GlobalData::KillCount_Local(), n));
            break;
        case Type::killByName:
            GlobalData::SetKillByName(d.targetName, -n);
            break;
        case Type::winStreak:
            GlobalData::WinStreak_Local(engine::SaturatingSubtract(GlobalData::WinStreak_Local(), n));
            break;
        case Type::earnCoins:
            GlobalData::QuestCoins(engine::SaturatingSubtract(GlobalData::QuestCoins(), n));
            break;
        case Type::softPurchase_any:
            GlobalData::SoftPurchase_Any(engine::SaturatingSubtract(GlobalData::SoftPurchase_Any(), n));
            break;
        case Type::softPurchase_upgrade:
            GlobalData::SoftPurchase_Upgrade(engine::SaturatingSubtract(GlobalData::SoftPurchase_Upgrade(), n));
            break;
    }
}

// The task sentence; false for a kind without one (the label is then left as it was).
bool Sentence(const Task::Tasks& d, std::string& out) {
    const std::string n = std::to_string(d.targetCount);
    switch (d.type) {
        case Type::killAny:
            out = "Kill Any " + n + " Dinosaurs";
            return true;
        case Type::killByName:
            out = "Kill" + n + " " + d.targetName;
            return true;
        case Type::winStreak:
            out = "Complete " + n + " Quests without lossing ";
            return true;
        case Type::earnCoins:
            out = "Earn " + n + " Coins by completing quests";
            return true;
        case Type::softPurchase_any:
            // The two purchase sentences leave out the count; the target still appears in the
            // progress text.
            out = "Purchase any player in dino park";
            return true;
        case Type::softPurchase_upgrade:
            out = "Upgrade any player in dino park";
            return true;
    }
    return false;
}
}  // namespace

Task::Task() = default;
Task::~Task() = default;

// Reads the store on each call, so Current always follows the index last written. With nothing
// stored yet, the first definition is used.
int Task::currentTask() const { return engine::PlayerPrefs::GetInt(PrefKeys::CurrentTask, 0); }
void Task::currentTask(int value) { engine::PlayerPrefs::SetInt(PrefKeys::CurrentTask, value); }

void Task::Awake() {
    // The button and its label are looked up before CheckIfCompleted, which wires and labels them.
    // Without a button the slot still shows its task and progress.
    actionButton = GetComponentInChildren<engine::Button>();
    if (actionButton) {
        buttonTxt = actionButton->GetComponentInChildren<engine::Text>();
    } else {
        scene_fields::Report(*this, "Task", "no Button on the slot or below it");
    }
    SetTask();
    CheckIfCompleted();
}

void Task::OnDestroy() {
    // The button's listener holds this slot; letting it go frees both.
    if (actionButton.Get() != nullptr) actionButton->onClick.RemoveListener(buttonListener);
}

// A stored index outside the tasks (an old or edited store) is taken as the nearest task, so
// the slot can still be claimed; the claim then stores a new index.
const Task::Tasks* Task::Current() const {
    const int index = currentTask();
    // Has to precede the clamp: with no definitions the upper bound would be -1, below the lower
    // bound 0, which std::clamp does not allow.
    if (tasks.empty()) {
        scene_fields::Report(*this, "Task", "no task definitions");
        return nullptr;
    }
    // With 4 definitions, a stored 9 becomes 3 and a stored -2 becomes 0. The store itself is not
    // corrected here.
    const int usable = std::clamp(index, 0, static_cast<int>(tasks.size()) - 1);
    if (usable != index) {
        scene_fields::Report(*this, "Task",
                             "stored currentTask " + std::to_string(index) + " is outside tasks (" +
                                 std::to_string(tasks.size()) + " definitions); task " +
                                 std::to_string(usable) + " is used");
    }
    return &tasks[static_cast<std::size_t>(usable)];
}

void Task::SetTask() {
    const Tasks* d = Current();
    if (!d) return;
    std::string sentence;
    if (Sentence(*d, sentence)) SetLabel(taskTxt, sentence);
    SetLabel(rewardTxt, std::to_string(d->rewardAmount) + " Coins");
    if (rewardImg) rewardImg->SetSprite(d->rewardSprite);
}

int Task::GetTargetProgress() {
    const Tasks* d = Current();
    // Starts from the last reading, so a kind without a counter keeps its earlier progress instead
    // of an undefined value.
    int value = targetCompleted;
    if (d) ReadCounter(*d, value);
    targetCompleted = value;
    return value;
}

void Task::CheckIfCompleted() {
    const Tasks* d = Current();
    if (!d) return;
    // For a target of 10, a counter of 10 shows "10/10" with the "GO for it" button, and 11 turns
    // the button into "Claim".
    isCompleted = GetTargetProgress() > d->targetCount;
    if (highlighter) highlighter->SetActive(isCompleted);
    SetLabel(progressTxt,
             std::to_string(GetTargetProgress()) + "/" + std::to_string(d->targetCount));
    // Comes after isCompleted is set, since WireButton picks the click action, picture and text
    // from it.
    WireButton();
}

// The one listener this slot keeps on its button, the button's image and its label.
void Task::WireButton() {
    if (!actionButton) return;
    // The old listener goes before a new one is added; otherwise one click would run both, perhaps
    // claiming and navigating together. CheckIfCompleted comes here on every refresh, so listeners
    // would pile up.
    actionButton->onClick.RemoveListener(buttonListener);
    engine::Ref<Task> self(this);
    // Copied into the listener by value, so a click does what the button showed when it was wired.
    // A change of isCompleted takes effect only through another WireButton call.
    const bool claim = isCompleted;
    buttonListener = actionButton->onClick.AddListener([self, claim] {
        // The reference tests false once the slot is destroyed, so a late click does nothing.
        if (!self) return;
        if (claim) {
            self->ClaimReward();
        } else {
            self->GO_NotCompleted();
        }
    });
    if (engine::Ref<engine::Image> image = actionButton->image()) {
        image->SetSprite(claim ? claimSprite : notAvailableSprite);
    }
    if (buttonTxt) {
        buttonTxt->SetText(claim ? "Claim" : "GO for it");
        buttonTxt->color = claim ? engine::Color::white() : engine::Color::black();
    }
}

void Task::ClaimReward() {
    const Tasks* d = Current();
    if (!d) return;
    if (highlighter) highlighter->SetActive(false);
    SetLabel(buttonTxt, "Claimed");
    // Only shows the reward and leaves it waiting; the coins are added when the player confirms in
    // the reward panel.
    if (RewardPanel::ins) RewardPanel::ins->ShowConfirmReward(d->rewardAmount, d->rewardSprite);
    // Must run before the new index is stored. ResetTargets looks the task up again through
    // Current, so after the draw it would lower the new task's counter by the new target.
    ResetTargets();
    // The draw does not exclude the task just claimed, so the same one may come up again.
    currentTask(engine::Random::Range(0, static_cast<int>(tasks.size())));
    SetTask();
    // Run after SetTask so progress and button match the new task. Surplus on its counter may make
    // it claimable straight away: 25 kills against a target of 10 leave 15, enough if the same
    // task is drawn.
    CheckIfCompleted();
    if (GA_Analytics::ins) GA_Analytics::ins->ButtonClick(GA_Analytics::EventClick::taskClaim);
}

void Task::ResetTargets() {
    if (const Tasks* d = Current()) LowerCounter(*d);
}

void Task::GO_NotCompleted() {
    const Tasks* d = Current();
    // Without a current definition this is false, so the click closes the tasks panel instead of
    // opening the park.
    const bool purchase =
        d && (d->type == Type::softPurchase_any || d->type == Type::softPurchase_upgrade);
    if (DailyTaskManager::ins) {
        if (purchase) {
            DailyTaskManager::ins->OpenPark();
        } else {
            DailyTaskManager::ins->CloseTasks();
        }
    }
    if (SoundManager::ins) SoundManager::ins->PlaySFX(SoundManager::ins->click_clip);
}
