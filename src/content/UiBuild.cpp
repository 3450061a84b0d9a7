// UI building helpers.
#include "content/UiBuild.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/IconAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;

namespace ui {

namespace {

// With both anchors on one point, sizeDelta is the object's actual size; with anchors apart it
// would be a difference from the parent's size.
void Position(GameObject& object, const Place& place) {
    Ref<engine::RectTransform> rect = object.GetComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = place.anchor;
    rect->sizeDelta = place.size;
    rect->anchoredPosition = place.position;
}

}  // namespace

// Anchoring to (0, 1), the parent's top-left corner, and negating y turns screenshot coordinates
// into y-up ones: x 100, y 50 becomes the position (100, -50).
Place At(float x, float y, float width, float height) { return Place{{x, -y}, {width, height}, {0, 1}}; }

Ref<GameObject> Canvas(const std::string& name, Transform* parent, int sortingOrder) {
    Ref<GameObject> canvas = engine::CreateUIObject(name, parent);
    Ref<engine::Canvas> surface = canvas->AddComponent<engine::Canvas>();
    surface->sortingOrder = sortingOrder;
    surface->referenceResolution = kCanvasSize;
    // Every screen is laid out on the whole 1280 x 720: a 20:9 phone gets room at the sides, a
    // 4:3 tablet above and below, and the banners (sized in dp) keep their size in canvas units.
    surface->expand = true;
    return canvas;
}

// The panel takes its size from the parent, so it needs no Place. It is shown or hidden only once
// its background is set up.
Ref<GameObject> Panel(const std::string& name, Transform* parent, engine::Color color, bool active) {
    Ref<GameObject> panel = engine::CreateUIObject(name, parent);
    panel->GetComponent<engine::RectTransform>()->StretchToParent();
    Ref<engine::Image> background = panel->AddComponent<engine::Image>();
    background->color = color;
    panel->SetActive(active);
    return panel;
}

Ref<GameObject> Group(const std::string& name, Transform* parent, Place place) {
    Ref<GameObject> group = engine::CreateUIObject(name, parent);
    Position(*group, place);
    return group;
}

// Unlike Panel, this keeps a fixed size when the parent is larger. A child placed with At(0, 0,
// ...) sits 640 left of and 360 above the parent's centre.
Ref<GameObject> Frame(const std::string& name, Transform* parent) {
    return Group(name, parent, {{0, 0}, kCanvasSize, {0.5f, 0.5f}});
}

Ref<engine::Text> Label(const std::string& name, Transform* parent, const std::string& text, Place place,
                        int fontSize) {
    Ref<GameObject> object = Group(name, parent, place);
    Ref<engine::Text> label = object->AddComponent<engine::Text>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->alignment = engine::TextAnchor::MiddleCenter;
    // A label usually lies on top of a control, and as a touch target it would take the press
    // meant for the button below it.
    label->raycastTarget = false;
    label->outline = kLabelOutline;
    return label;
}

// Touches stay enabled here, which Button needs for its background; Icon switches them off for
// itself.
Ref<engine::Image> Picture(const std::string& name, Transform* parent, Place place, engine::Color color) {
    Ref<engine::Image> image = Group(name, parent, place)->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

// The name holds both icon and size, so each size is a sprite of its own, and asking again returns
// the registered one instead of drawing it anew.
engine::SpriteRef IconSprite(const std::string& icon, int width, int height) {
    const std::string name = "Icon:" + icon + ":" + std::to_string(width) + "x" + std::to_string(height);
    if (engine::SpriteRef known = engine::Sprites::Find(name)) return known;
    return engine::Sprites::Register(engine::Sprite::Procedural(name, width, height, icon));
}

Ref<engine::Image> Icon(const std::string& name, Transform* parent, Place place, const std::string& icon) {
    // White is the neutral tint, so the icon shows in its own colours.
    Ref<engine::Image> image = Picture(name, parent, place, engine::Color::white());
    image->SetSprite(IconSprite(icon));
    image->raycastTarget = false;
    return image;
}

// One face is made on first use and shared by all buttons. With a border of 20 on a 96 pixel
// sprite, slicing keeps the corners' shape and stretches only the 56 pixels between. The image's
// colour is left alone.
void RoundFace(engine::Image& image) {
    static const engine::SpriteRef face = [] {
        engine::Sprite round = engine::Sprite::Procedural("ButtonFace", 96, 96, engine::IconAtlas::kRound);
        round.border = 20;
        return engine::Sprites::Register(round);
    }();
    image.SetSprite(face);
    image.type = engine::Image::Type::Sliced;
}

// Works from the button's sizeDelta, so the button must already have its final, fixed size; a
// later resize does not move the icon or caption. Call it once per button, as each call adds
// another icon.
void AddIcon(engine::Button& button, const std::string& icon, int captionSize) {
    const engine::Vector2 size = button.GetComponent<engine::RectTransform>()->sizeDelta;
    // Found by name: the button may be built inside a panel that is still hidden.
    Transform* label = button.transform()->Find("Text");
    Ref<engine::Text> caption = label ? label->gameObject()->GetComponent<engine::Text>() : nullptr;
    // An empty caption counts as none, so a button made with "" gets the larger, centred icon.
    const bool alone = !caption || caption->text().empty();
    const float side = std::min(size.x, size.y) * (alone ? 0.62f : 0.55f);
    // With a caption, a 200 x 60 button gets an icon 33 wide centred at x = -73, measured from the
    // button's centre.
    const float x = alone ? 0.0f : -size.x / 2 + size.y * 0.45f;
    Icon("Icon", button.transform(), {{x, 0}, {side, side}, {0.5f, 0.5f}}, icon);
    if (alone) return;
    // The caption fills what is left, 2 units after the icon and 6 before the right edge. In the
    // same example that is -54.5 to 94, so the label becomes 148.5 wide and is centred at 19.75.
    const float left = x + side / 2 + 2, right = size.x / 2 - 6;
    Ref<engine::RectTransform> rect = caption->GetComponent<engine::RectTransform>();
    rect->anchoredPosition = {(left + right) / 2, 0};
    rect->sizeDelta = {right - left, size.y};
    if (captionSize > 0) caption->fontSize = captionSize;
}

// The background image comes first, as the button component and the label both hang on its object.
// The label covers the whole button, and AddIcon finds it by the name "Text", so the two must
// agree on it. The font size is 45% of the height, rounded down: 22 for a height of 50.
Ref<engine::Button> Button(const std::string& name, Transform* parent, const std::string& caption, Place place,
                           Ref<engine::Object> target, std::string operation, std::function<void()> onClick) {
    Ref<engine::Image> background = Picture(name, parent, place, engine::Color(0.95f, 0.75f, 0.1f));
    RoundFace(*background);
    Ref<engine::Button> button = background->gameObject()->AddComponent<engine::Button>();
    Label("Text", background->transform(), caption, {{0, 0}, place.size, {0.5f, 0.5f}},
          static_cast<int>(place.size.y * 0.45f));
    // Without an action, `target` and `operation` are ignored, and the caller can add its own call
    // to the returned button.
    if (onClick) button->onClick.AddCall(std::move(target), std::move(operation), std::move(onClick));
    return button;
}

}  // namespace ui
