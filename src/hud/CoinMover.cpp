// The flying coin's flight and landing.
#include "hud/CoinMover.h"

#include "data/GlobalData.h"
#include "gameplay/GameManager.h"
#include "hud/Quest.h"
#include "hud/UIManager.h"
#include "platform/core/Core.h"
#include "platform/core/Saturating.h"

namespace {
// Eases a coin towards the HUD's coin target and pays it out when its timer ends. Start re-parents
// the coin, Update moves it, and Land credits the balance, refreshes the HUD and destroys the
// object. The timer alone decides the landing, so a coin without a target still pays.
constexpr int coinValue = 20;

engine::Transform* Target() {
    UIManager* hud = UIManager::instance.Get();
    return hud ? hud->coinTarget.Get() : nullptr;
}
}  // namespace

void CoinMover::Start() {
    if (engine::Transform* target = Target()) {
        transform()->SetParent(target, true);
    } else {
        engine::Log::Write("CoinMover on '" + name() +
                           "': no HUD coinTarget; the coin lands where it is");
    }
}

void CoinMover::Update() {
    if (landed) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform& self = *transform();
    // At speed 5 and a 0.02 s frame the scale covers 0.2 of its remaining gap, the position 0.1.
    self.SetLocalScale(
        engine::Vector3::Lerp(self.localScale(), engine::Vector3::one(), dt * speed * 2.0f));
    if (engine::Transform* target = Target()) {
        self.SetPosition(engine::Vector3::Lerp(self.position(), target->position(), dt * speed));
    }
    destroyTime -= dt;
    if (destroyTime <= 0.0f) Land();
}

void CoinMover::Land() {
    landed = true;
    // The balance must rise first, because ShowGameCoins reads it back for the label.
    GlobalData::Coins(engine::SaturatingAdd(GlobalData::Coins(), coinValue));
    if (UIManager* hud = UIManager::instance.Get()) {
        hud->ShowGameCoins();
        const bool hasQuest = GameManager::instace && GameManager::instace->currentQuest;
        if (hasQuest && GameManager::instace->currentQuest->isBonusLevel) hud->ShowBonusCoins();
    }
    engine::Destroy(gameObject());
}
