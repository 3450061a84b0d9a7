// The scene fixture with a fresh in-memory preferences store for each test, and a helper for
// the menu behaviours whose fields are set before they wake (as a scene object sets them).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/store/PrefsStore.h"
#include "support/SceneFixture.h"

class MenuFixture : public SceneFixture {
protected:
    MenuFixture() { engine::PlayerPrefs::Use(store.get()); }
    ~MenuFixture() override { engine::PlayerPrefs::Use(nullptr); }

    // A new object with behaviour T whose fields `configure` sets before T's Awake and OnEnable.
    template <class T>
    engine::Ref<T> MakeConfigured(const std::string& name, const std::function<void(T&)>& configure) {
        engine::Ref<engine::GameObject> object = MakeObject(name);
        object->SetActive(false);
        engine::Ref<T> behaviour = object->AddComponent<T>();
        configure(*behaviour);
        object->SetActive(true);
        return behaviour;
    }

    // A UI widget of type T on its own new object.
    template <class T>
    engine::Ref<T> MakeWidget(const std::string& name, engine::Transform* parent = nullptr) {
        return MakeObject(name, parent)->AddComponent<T>();
    }

    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory();
};
