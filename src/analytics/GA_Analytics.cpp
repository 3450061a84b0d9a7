// The analytics hooks. Only the menu-exit flag has state; nothing is recorded or sent.
#include "analytics/GA_Analytics.h"

engine::Ref<GA_Analytics> GA_Analytics::ins;

void GA_Analytics::Awake() {
    if (!ins) ins = this;
}

void GA_Analytics::OnDestroy() { canCall = true; }

void GA_Analytics::MenuProgress(EventClick eventClick) {
    if (eventClick == EventClick::menuExit && canCall) canCall = false;
}

void GA_Analytics::LevelStart(int) {}
void GA_Analytics::LevelUp(int) {}
void GA_Analytics::LevelFailed(int) {}
void GA_Analytics::GameRestart(int) {}
void GA_Analytics::DailyReward(int) {}
void GA_Analytics::ButtonClick(EventClick) {}
void GA_Analytics::SoftPurchase(const std::string&, float, const std::string&, const std::string&) {}
