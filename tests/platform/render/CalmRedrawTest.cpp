// Calm screens drawn only when they change, on the game's own menu: a still menu is drawn now
// and then; a new label, a press by position, the camera turning, a tinted picture or particles
// are drawn the frame they show; play frames always are.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RenderFixture.h"
#include "platform/core/Core.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/window/RedrawPolicy.h"
#include "scene/MenuCamera.h"

namespace {

using engine::RedrawPolicy;

class CalmRedrawTest : public RenderFixture {
public:  // the table of changes reaches in
    // Steps `frames` calm frames without input and counts those drawn.
    int CalmFrames(int frames) {
        int drawn = 0;
        renderer().enabled = true;
        for (int i = 0; i < frames; ++i) {
            renderer().SetCalm(true, false);
            Step();
            drawn += renderer().drewLastFrame() ? 1 : 0;
        }
        renderer().enabled = false;
        return drawn;
    }
    // The menu, loaded and left until its camera has settled, just after a still picture: the
    // next one of those is a whole count of still frames away.
    void SettledMenu() {
        engine::SceneManager::LoadScene("Menu");
        Step(120);
        CalmFrames(2 * RedrawPolicy::kStillFrames);
        for (int i = 0; i <= RedrawPolicy::kStillFrames && CalmFrames(1) == 0; ++i) {
        }
    }
    // The centre of the screen rectangle of the graphic on the object called `name`.
    static engine::Vector2 CentreOf(const std::string& name) {
        for (const engine::DrawItem& item : engine::UI::DrawList())
            if (item.graphic->gameObject()->name() == name) return item.screenRect.center();
        ADD_FAILURE() << "nothing drawn on " << name;
        return {};
    }
};

TEST_F(CalmRedrawTest, AStillMenuIsDrawnOnlyNowAndThen) {
    SettledMenu();
    EXPECT_EQ(CalmFrames(4 * RedrawPolicy::kStillFrames), 4);
}

TEST_F(CalmRedrawTest, EachChangeOnTheMenuIsDrawnTheFrameItShowsAndThenRestsAgain) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a label's text", [] { engine::GameObject::Find("PlayButton")->GetComponentInChildren<engine::Text>()->SetText("GO"); }},
        {"a press by position", [] {
             engine::Vector2 at = CentreOf("PlayButton");
             engine::UI::PointerDown(at.x, at.y);
         }},
        {"a picture's colour", [] { engine::GameObject::Find("PlayButton")->GetComponent<engine::Image>()->color = engine::Color::red(); }},
        {"the camera turning", [] { engine::GameObject::Find("Main Camera")->GetComponent<MenuCamera>()->ChangePos(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettledMenu();
        c.change();
        EXPECT_EQ(CalmFrames(1), 1) << "not drawn when it changed";
        CalmFrames(90);  // the camera settles at its new pose
        EXPECT_LE(CalmFrames(RedrawPolicy::kStillFrames - 1), 1) << "drawn on while still";
        engine::UI::PointerUp(-1, -1);
    }
}

TEST_F(CalmRedrawTest, ParticlesOnACalmScreenAreDrawnEveryFrameTheyLive) {
    SettledMenu();
    auto sparks = MakeObject("Sparks")->AddComponent<engine::ParticleSystem>();
    sparks->startLifetime = 10;
    sparks->Emit(5);
    EXPECT_EQ(CalmFrames(20), 20);
    sparks->Stop(engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    CalmFrames(1);
    EXPECT_LE(CalmFrames(RedrawPolicy::kStillFrames - 1), 1);
}

TEST_F(CalmRedrawTest, PlayFramesAreAllDrawn) {
    SettledMenu();
    renderer().enabled = true;
    int drawn = 0;
    for (int i = 0; i < 20; ++i) {
        renderer().SetCalm(false, false);
        Step();
        drawn += renderer().drewLastFrame() ? 1 : 0;
    }
    renderer().enabled = false;
    EXPECT_EQ(drawn, 20);
}

}  // namespace
