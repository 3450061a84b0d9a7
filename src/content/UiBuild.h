// Building UI objects for scenes and templates: canvases, panels, labels, images and buttons,
// placed on the 1280 x 720 canvas of TouchSize.h. Positions are anchored positions from the anchor
// (by default the centre of the parent), y up.
#pragma once

#include <functional>
#include <string>

#include "content/TouchSize.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ui {

struct Place {
    engine::Vector2 position;            // from the anchor
    engine::Vector2 size{200, 60};
    engine::Vector2 anchor{0.5f, 0.5f};  // in the parent, 0..1 each way
};
// A place given as on a screenshot: the centre (x, y) from the parent's top-left corner, y down.
Place At(float x, float y, float width, float height);

// A screen canvas at the reference resolution.
engine::Ref<engine::GameObject> Canvas(const std::string& name, engine::Transform* parent, int sortingOrder = 0);
// A full-screen (stretched) panel with a background colour; alpha 0 leaves it clear.
engine::Ref<engine::GameObject> Panel(const std::string& name, engine::Transform* parent, engine::Color color,
                                      bool active = true);
// An empty group of the canvas's 1280 x 720 at the centre of `parent`: what is laid out in it
// "as on a screenshot" stays together on every screen shape, with the spare room around it.
engine::Ref<engine::GameObject> Frame(const std::string& name, engine::Transform* parent);
// An empty UI object (a group) at a place.
engine::Ref<engine::GameObject> Group(const std::string& name, engine::Transform* parent, Place place);
// Every label has a dark rim this wide, so that it reads over the sky, the city and the buttons.
constexpr float kLabelOutline = 2;
engine::Ref<engine::Text> Label(const std::string& name, engine::Transform* parent, const std::string& text,
                                Place place, int fontSize = 28);
engine::Ref<engine::Image> Picture(const std::string& name, engine::Transform* parent, Place place,
                                   engine::Color color);
// The sprite showing the atlas icon `icon` (IconAtlas.h) at a native size of `width` x `height`.
engine::SpriteRef IconSprite(const std::string& icon, int width = 96, int height = 96);
// An image of an icon that takes no touches (it lies on the control it explains).
engine::Ref<engine::Image> Icon(const std::string& name, engine::Transform* parent, Place place, const std::string& icon);
// Gives `image` the rounded, raised face that buttons have, in its own colour.
void RoundFace(engine::Image& image);
// Puts `icon` on the button: alone in the middle without a caption, or else at the left with
// the caption moved into the room to its right (at `captionSize` when given, for long ones).
void AddIcon(engine::Button& button, const std::string& icon, int captionSize = 0);
// A button with a rounded face and a caption label "Text" as its child. `onClick` is wired
// as a call on `target` named `operation` (shown in dumps); an empty action wires nothing.
engine::Ref<engine::Button> Button(const std::string& name, engine::Transform* parent, const std::string& caption,
                                   Place place, engine::Ref<engine::Object> target = {},
                                   std::string operation = {}, std::function<void()> onClick = {});

}  // namespace ui
