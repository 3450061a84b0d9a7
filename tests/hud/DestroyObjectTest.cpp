// Destroying an object a set time after it is shown.
#include <gtest/gtest.h>

#include "hud/DestroyObject.h"
#include "menu/MenuFixture.h"

namespace {

// Checks each popup shortly before and shortly after its time runs out, through a Ref that turns
// false once the object is destroyed.
class DestroyObjectTest : public MenuFixture {};

TEST_F(DestroyObjectTest, WithoutASetDurationDestroysItsObjectAfterTwoSeconds) {
    engine::Ref<engine::GameObject> popup = MakeObject("Popup");
    popup->AddComponent<DestroyObject>();
    StepSeconds(1.9f);
    EXPECT_TRUE(popup);
    StepSeconds(0.2f);
    EXPECT_FALSE(popup);
}

TEST_F(DestroyObjectTest, ASetDurationCountsFromWhenTheObjectIsShown) {
    engine::Ref<engine::GameObject> popup = MakeObject("Popup");
    popup->SetActive(false);
    popup->AddComponent<DestroyObject>()->duration = 0.5f;
    // Twice the duration passes while hidden; the popup survives only if that time is not counted.
    StepSeconds(1.0f);
    EXPECT_TRUE(popup);
    popup->SetActive(true);
    StepSeconds(0.4f);
    EXPECT_TRUE(popup);
    StepSeconds(0.2f);
    EXPECT_FALSE(popup);
}

}  // namespace
