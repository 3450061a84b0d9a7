// The scene fixture with fresh UI input state, a 1280 x 720 screen and one canvas, and helpers
// that place widgets by canvas rectangles (origin bottom-left, y up, canvas units = pixels here).
#pragma once

#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "support/SceneFixture.h"

class UIFixture : public SceneFixture {
protected:
    UIFixture() {
        engine::UI::Reset();
        canvasObject = engine::CreateUIObject("Canvas", nullptr);
        canvas = canvasObject->AddComponent<engine::Canvas>();
    }
    ~UIFixture() override { engine::UI::Reset(); }

    // A UI object under `parent` (the canvas by default) covering the canvas rectangle
    // (x, y, width, height) measured from its parent's bottom-left corner.
    engine::Ref<engine::GameObject> Place(const std::string& name, engine::Rect r,
                                          engine::Transform* parent = nullptr) {
        auto object = engine::CreateUIObject(name, parent ? parent : canvasObject->transform());
        auto rt = object->GetComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = engine::Vector2::zero();
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return object;
    }

    template <class T>
    engine::Ref<T> Widget(const std::string& name, engine::Rect r,
                          engine::Transform* parent = nullptr) {
        return Place(name, r, parent)->AddComponent<T>();
    }

    // The centre of an object's rectangle in screen pixels (origin top-left, y down).
    static engine::Vector2 CentreOf(const engine::GameObject& object) {
        return object.GetComponent<engine::RectTransform>()->ScreenRect().center();
    }

    // A press and release at the centre of the object with the mouse (pointer 0).
    static void Tap(const engine::GameObject& object) {
        const engine::Vector2 p = CentreOf(object);
        engine::UI::PointerDown(p.x, p.y);
        engine::UI::PointerUp(p.x, p.y);
    }

    engine::Ref<engine::GameObject> canvasObject;
    engine::Ref<engine::Canvas> canvas;
};
