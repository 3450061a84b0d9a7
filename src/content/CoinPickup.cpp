// Coin pickups.
#include "content/CoinPickup.h"

#include "hud/UIManager.h"
#include "platform/physics/Collider.h"

void CoinPickup::OnTriggerEnter(engine::Collider& other) {
    if (taken || !other.transform()->root()->gameObject()->CompareTag("Player")) return;
    // Set before Destroy, so a further contact does not count the coin twice.
    taken = true;
    // Without a HUD the coin still disappears.
    if (UIManager::instance) UIManager::instance->CoinCollect();
    engine::Destroy(engine::Ref<engine::GameObject>(gameObject()));
}
