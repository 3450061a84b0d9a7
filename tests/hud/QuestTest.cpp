// The level's quest hook opens the ordinary or the bonus instruction panel on its first frame.
#include <gtest/gtest.h>

#include "gameplay/FlowFixture.h"
#include "hud/Quest.h"

namespace {

class QuestTest : public FlowFixture {};

TEST_F(QuestTest, OpensTheInstructionPanelThatFitsTheLevel) {
    for (const bool bonus : {false, true}) {
        RegisterLevel(0, {.bonus = bonus, .bonusTotal = 30});
        MakeScene();
        // The first HUD of the scene is the one every later level talks to.
        UIManager& live = *UIManager::instance;
        EXPECT_EQ(Shown(live.instructionPanel), !bonus);
        EXPECT_EQ(Shown(live.bonusInstructionPanel), bonus);
        EXPECT_EQ(Shown(live.bonusBg), bonus);
        for (auto* panel : {&live.instructionPanel, &live.bonusInstructionPanel, &live.bonusBg}) {
            (*panel)->SetActive(false);
        }
    }
}

}  // namespace
