// The game's scenes as the program registers them, loaded into a test engine with a fresh
// in-memory store, and finders for their objects (hidden ones included).
#pragma once

#include <string>
#include <vector>

#include "content/Content.h"
#include "menu/MenuFixture.h"
#include "platform/audio/Audio.h"
#include "platform/core/Core.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

class MenuSceneFixture : public MenuFixture {
protected:
    MenuSceneFixture() {
        engine::Audio::UseNullBackend();
        RegisterContent();
    }

    // Loads the scene and runs its first frame (and `frames` - 1 more).
    void Load(const std::string& name, int frames = 2) {
        engine::SceneManager::LoadScene(name);
        Step(frames);
    }

    // The first object of the active scene with that name, active or not.
    engine::Ref<engine::GameObject> Named(const std::string& name) {
        for (const engine::Ref<engine::GameObject>& object : scene().objects())
            if (object->name() == name) return object;
        return {};
    }

    template <class T>
    engine::Ref<T> On(const std::string& name) {
        engine::Ref<engine::GameObject> object = Named(name);
        return object ? object->GetComponent<T>() : engine::Ref<T>();
    }

    // What a player sees on the label of that name ("" when it is not shown).
    std::string Shown(const std::string& name) {
        engine::Ref<engine::Text> label = engine::UI::FindText(name);
        return label ? label->PlainText() : std::string();
    }

    // Presses the control as a finger would, with a tap at its centre, and lets the tap take
    // effect. False (with the reason) when no finger could: there is no interactable control of
    // that name, or its centre is covered or off the screen.
    bool Click(const std::string& name) {
        engine::Ref<engine::Selectable> control = engine::UI::FindControl(name);
        if (!control || !control->IsInteractable()) return false;
        const std::string miss = engine::UI::WhyAFingerMisses(*control);
        EXPECT_EQ(miss, "") << "a finger cannot press " << name;
        if (!miss.empty()) return false;
        const engine::Vector2 centre = control->GetComponent<engine::RectTransform>()->ScreenRect().center();
        engine::UI::Tap(centre.x, centre.y);
        Step();
        return true;
    }
};
