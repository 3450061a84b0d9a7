// Hiding an object a set time after each showing.
#include <gtest/gtest.h>

#include "hud/DisableScript.h"
#include "menu/MenuFixture.h"

namespace {

// Shows a message twice and checks it on both sides of its 0.5 s delay.
class DisableScriptTest : public MenuFixture {};

TEST_F(DisableScriptTest, HidesItsObjectAfterTheDelayEachTimeItIsShown) {
    engine::Ref<DisableScript> hider =
        MakeConfigured<DisableScript>("Message", [](DisableScript& d) { d.delay = 0.5f; });
    engine::GameObject& message = *hider->gameObject();
    StepSeconds(0.4f);
    EXPECT_TRUE(message.activeSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(message.activeSelf());
    // The second showing must get the full delay again: still visible at 0.4 s, hidden by 0.6 s.
    message.SetActive(true);
    StepSeconds(0.4f);
    EXPECT_TRUE(message.activeSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(message.activeSelf());
}

}  // namespace
