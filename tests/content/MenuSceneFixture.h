// The game's scenes as the program registers them, loaded into a test engine with a fresh
// in-memory store, and finders for their objects (hidden ones included).
#pragma once

#include <string>
#include <vector>

#include "content/Content.h"
#include "menu/MenuFixture.h"
#include "platform/audio/Audio.h"
#include "platform/core/Core.h"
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

    // Clicks as a player would and lets the click take effect.
    bool Click(const std::string& name) {
        bool clicked = engine::UI::ClickButton(name);
        Step();
        return clicked;
    }
};
