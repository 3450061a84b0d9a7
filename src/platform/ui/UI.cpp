// Pointer and keyboard dispatch, the drawing order, and the finders and dump over the live UI.
#include "platform/ui/UI.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace engine {

namespace ui_detail {
// The pointer dispatch's way into the widgets' protected hooks.
struct PointerAccess {
    // The hooks are virtual, so a call through the base reference still reaches overrides such as
    // Slider::OnPointerDown.
    static void Down(Selectable& s, int id, Vector2 p) { s.OnPointerDown(id, p); }
    static void Drag(Selectable& s, int id, Vector2 p) { s.OnPointerDrag(id, p); }
    static void Up(Selectable& s, int id, Vector2 p, bool over, bool held) {
        s.OnPointerUp(id, p, over, held);
    }
    static bool Release(Selectable& s, int id) { return s.Release(id); }
    // Asks the widget's own list, which ReleaseAll may have emptied while the pointer's record
    // still names the widget.
    static bool Holds(const Selectable& s, int id) {
        return std::find(s.holders.begin(), s.holders.end(), id) != s.holders.end();
    }
    static void Hover(Selectable& s, int id, bool over) { s.SetHover(id, over); }
};
}  // namespace ui_detail

namespace {

using ui_detail::PointerAccess;

constexpr Vector2 kDefaultScreen{1280.0f, 720.0f};

// One pointer between its first down or move and its up: the widget it went down on, and the one
// it was over at the last move. The two can differ during a drag.
struct PointerRecord {
    int id = 0;
    Ref<Selectable> pressed;
    Ref<Selectable> hovered;
};

// Handles of the previous engine read as none, so this state cannot reach freed widgets.
struct InputState {
    Vector2 screen = kDefaultScreen;
    std::vector<PointerRecord> pointers;
    Ref<InputField> focus;
};

InputState& State() {
    static InputState state;
    return state;
}

// The result points into the vector, so it must not be used after a record is added or erased.
PointerRecord* FindPointer(int id) {
    for (PointerRecord& r : State().pointers) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

// Finds or creates the record. The reference has the same limit as FindPointer's: adding another
// pointer may move the records.
PointerRecord& Pointer(int id) {
    if (PointerRecord* r = FindPointer(id)) return *r;
    State().pointers.push_back(PointerRecord{id, {}, {}});
    return State().pointers.back();
}

// Returns the first match in component order, without asking whether it is enabled.
template <class T>
T* ComponentOn(const GameObject& object) {
    for (Component* c : object.components()) {
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

// Walks the active objects of a canvas tree depth-first, parents before children. Canvases
// below the root are trees of their own and are left out.
void WalkTree(GameObject& object, int depth, const std::function<void(GameObject&, int)>& visit) {
    visit(object, depth);
    for (Transform* child : object.transform()->children()) {
        GameObject& c = *child->gameObject();
        if (c.activeSelf() && !ComponentOn<Canvas>(c)) WalkTree(c, depth + 1, visit);
    }
}

void WalkCanvases(const std::function<void(GameObject&, int)>& visit) {
    for (Canvas* canvas : Canvas::ActiveCanvases()) WalkTree(*canvas->gameObject(), 0, visit);
}

// Appends an object's graphics before those of its children, so later items lie on top; Raycast
// relies on this order. Each placement is derived from the one passed down, which saves walking up
// to the canvas for every object.
void CollectDrawItems(GameObject& object, const ui_detail::Placement& placement, float factor,
                      std::vector<DrawItem>& out) {
    const Rect screenRect = ui_detail::CanvasToScreen(placement.CanvasRect(), factor);
    for (Component* c : object.components()) {
        auto* g = dynamic_cast<Graphic*>(c);
        if (g && g->isActiveAndEnabled()) out.push_back(DrawItem{g, screenRect});
    }
    for (Transform* child : object.transform()->children()) {
        GameObject& c = *child->gameObject();
        if (!c.activeSelf() || ComponentOn<Canvas>(c)) continue;
        CollectDrawItems(c, ui_detail::ChildPlacement(c, placement), factor, out);
    }
}

// The first active and enabled widget the player operates on the object or above it, up to
// its canvas.
Ref<Selectable> HandlerFor(const Graphic& hit) {
    // Climbing lets a touch on a label inside a button operate the button. A disabled component is
    // passed over, but one that is enabled and merely not interactable is still returned, so it
    // takes the touch instead of a widget above it.
    for (Transform* t = hit.transform(); t; t = t->parent()) {
        for (Component* c : t->gameObject()->components()) {
            auto* s = dynamic_cast<Selectable*>(c);
            if (s && s->isActiveAndEnabled()) return Ref<Selectable>(s);
        }
        // The test comes after the component loop, so a widget on the canvas object itself can
        // still be found.
        if (ComponentOn<Canvas>(*t->gameObject())) break;
    }
    return {};
}

// The old widget loses this pointer before the new one gains it. An empty `over` just ends the
// hover.
void SetHovered(PointerRecord& record, const Ref<Selectable>& over) {
    if (over == record.hovered) return;
    if (record.hovered) PointerAccess::Hover(*record.hovered, record.id, false);
    if (over) PointerAccess::Hover(*over, record.id, true);
    record.hovered = over;
}

std::string Quoted(std::string text) {
    std::string out = "\"";
    for (char c : text) {
        // Line breaks are written as \n so that a label of several lines still takes one line of
        // the dump.
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out + "\"";
}

// Three significant digits: 0.12345 becomes "0.123" and 2 stays "2".
std::string Number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", static_cast<double>(value));
    return buffer;
}

// The dump's bracket for one widget, or nothing for other components.
std::string Describe(const Component& c) {
    // Canvases are handled before the enabled check below, so that check does not apply to them.
    if (auto* canvas = dynamic_cast<const Canvas*>(&c)) return "[Canvas " + std::to_string(canvas->sortingOrder) + "]";
    auto* b = dynamic_cast<const Behaviour*>(&c);
    if (!b || !b->isActiveAndEnabled()) return {};
    const auto* s = dynamic_cast<const Selectable*>(&c);
    const std::string off = s && !s->interactable() ? " off" : "";
    if (dynamic_cast<const Button*>(&c)) return "[Button" + off + "]";
    if (auto* slider = dynamic_cast<const Slider*>(&c)) return "[Slider " + Number(slider->value()) + off + "]";
    if (auto* field = dynamic_cast<const InputField*>(&c)) return "[InputField " + Quoted(field->text()) + off + "]";
    if (auto* text = dynamic_cast<const Text*>(&c)) return "[Text " + Quoted(text->PlainText()) + "]";
    if (auto* image = dynamic_cast<const Image*>(&c)) {
        if (image->type == Image::Type::Filled) return "[Image fill " + Number(image->fillAmount()) + "]";
        return "[Image]";
    }
    return {};
}

}  // namespace

void UI::SetScreenSize(int width, int height) {
    // Sizes below 1 are raised to 1, so the stored screen is never empty or negative.
    State().screen = {static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height))};
}

Vector2 UI::screenSize() { return State().screen; }

std::vector<DrawItem> UI::DrawList() {
    std::vector<DrawItem> items;
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
        CollectDrawItems(*canvas->gameObject(), ui_detail::RootPlacement(canvas->size()),
                         canvas->scaleFactor(), items);
    }
    return items;
}

Ref<Graphic> UI::Raycast(float x, float y) {
    const std::vector<DrawItem> items = DrawList();
    // Going backwards meets the topmost graphic first. Those with raycastTarget off are skipped,
    // so the touch passes through to what lies beneath.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->graphic->raycastTarget && it->screenRect.Contains({x, y})) return Ref<Graphic>(it->graphic);
    }
    return {};
}

namespace {

// Kept apart from InputState, so UI::Reset leaves the cover function in place.
std::function<std::string(float, float)>& Cover() {
    static std::function<std::string(float, float)> cover;
    return cover;
}

}  // namespace

void UI::SetCover(std::function<std::string(float x, float y)> coverAt) { Cover() = std::move(coverAt); }

// An empty string means the point is not covered, which is also the answer while no function is
// set.
std::string UI::CoverAt(float x, float y) { return Cover() ? Cover()(x, y) : std::string(); }

// The cover is asked first and hides all widgets beneath it. After that only the topmost graphic
// counts: if no widget is found on it or above it in the tree, the result is empty, even where a
// widget lies behind it.
Ref<Selectable> UI::SelectableAt(float x, float y) {
    if (!CoverAt(x, y).empty()) return {};
    Ref<Graphic> hit = Raycast(x, y);
    return hit ? HandlerFor(*hit) : Ref<Selectable>();
}

void UI::Tap(float x, float y, int pointerId) {
    PointerDown(x, y, pointerId);
    PointerUp(x, y, pointerId);
}

// Gives an empty string when a touch at the control's centre would reach it, and otherwise the
// first reason found: off the screen, under the cover, no graphic there, or another graphic on
// top.
std::string UI::WhyAFingerMisses(const Selectable& control) {
    const Vector2 centre = ui_detail::PlacementOf(*control.gameObject()).CanvasRect().center();
    Canvas* canvas = control.GetComponentInParent<Canvas>().Get();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const Vector2 size = canvas ? canvas->size() : screenSize();
    const Vector2 at{centre.x, size.y - centre.y};  // from the top-left corner
    const std::string where = "(" + std::to_string(int(at.x)) + ", " + std::to_string(int(at.y)) + ")";
    if (at.x < 0 || at.y < 0 || at.x > size.x || at.y > size.y) return "its centre " + where + " is off the screen";
    // Hit tests take pixels, hence the scale. On an 800 by 600 canvas with scale 2, a centre at
    // (400, 100) becomes (400, 500) from the top and is tested at (800, 1000).
    if (SelectableAt(at.x * scale, at.y * scale).Get() == &control) return "";
    const std::string cover = CoverAt(at.x * scale, at.y * scale);
    if (!cover.empty()) return "its centre " + where + " is covered by \"" + cover + "\"";
    Ref<Graphic> top = Raycast(at.x * scale, at.y * scale);
    if (!top) return "nothing takes a touch at its centre " + where;
    return "its centre " + where + " is covered by \"" + top->gameObject()->name() + "\"";
}

void UI::PointerDown(float x, float y, int pointerId) {
    const Vector2 p{x, y};
    Ref<Selectable> target = UI::SelectableAt(p.x, p.y);
    // A press anywhere but on an input field ends the current edit. This comes before the record
    // is fetched, because onEndEdit listeners run inside it and one that adds a pointer could
    // leave the reference dangling.
    if (!RefCast<InputField>(target)) SetFocus(nullptr, true);
    PointerRecord& record = Pointer(pointerId);
    // A second down without an up between them drops the earlier hold without calling OnPointerUp.
    if (Ref<Selectable> previous = record.pressed) PointerAccess::Release(*previous, pointerId);
    record.pressed = {};
    if (target && target->IsInteractable()) {
        record.pressed = target;
        // The hook runs last, when the record is complete and no longer needed, so whatever it
        // triggers may change the pointer list.
        PointerAccess::Down(*target, pointerId, p);
    }
}

void UI::PointerMove(float x, float y, int pointerId) {
    const Vector2 p{x, y};
    // A pointer that has never gone down gets a record here too, which is how plain hovering is
    // tracked.
    SetHovered(Pointer(pointerId), UI::SelectableAt(p.x, p.y));
    // The record is looked up again: hover hooks never add pointers, but stay safe if one did.
    Ref<Selectable> pressed = Pointer(pointerId).pressed;
    // The drag goes to the widget that was pressed, wherever the pointer now is, and stops once
    // that widget has let go, as when it is turned off in mid-drag.
    if (pressed && PointerAccess::Holds(*pressed, pointerId)) PointerAccess::Drag(*pressed, pointerId, p);
}

void UI::PointerUp(float x, float y, int pointerId) {
    PointerRecord* record = FindPointer(pointerId);
    // An up for an unknown pointer is ignored, for example after Reset has cleared the records.
    if (!record) return;
    const Vector2 p{x, y};
    Ref<Selectable> pressed = record->pressed;
    SetHovered(*record, {});
    // The record is erased before the widget's hook runs, so code called from there sees the
    // pointer as gone. `record` dangles from here on, which is why `pressed` was copied out.
    std::erase_if(State().pointers, [pointerId](const PointerRecord& r) { return r.id == pointerId; });
    if (!pressed) return;
    const bool held = PointerAccess::Release(*pressed, pointerId);
    // The hook runs even if the hold was lost meanwhile; `held` tells it so, and `over` whether
    // the pointer came up on the same widget.
    PointerAccess::Up(*pressed, pointerId, p, UI::SelectableAt(p.x, p.y) == pressed, held);
}

void UI::TypeText(std::string_view text) {
    // Without a focused field the text is dropped.
    if (Ref<InputField> field = State().focus) field->AppendText(text);
}

void UI::Backspace() {
    if (Ref<InputField> field = State().focus) field->Backspace();
}

void UI::Submit() {
    if (Ref<InputField> field = State().focus) field->Submit();
}

Ref<InputField> UI::focusedInputField() {
    return State().focus ? State().focus : Ref<InputField>();
}

// Moves the focus, or clears it when `field` is null. Focusing the same field again does nothing,
// so its edit does not end.
void UI::SetFocus(InputField* field, bool endEdit) {
    Ref<InputField> previous = State().focus;
    if (previous.Get() == field) return;
    // The new focus is stored before onEndEdit fires, so a listener sees it and may move the focus
    // again without being overwritten.
    State().focus = Ref<InputField>(field);
    if (endEdit && previous) previous->onEndEdit.Invoke(previous->text());
}

// Finds the first interactable button on an object of this name, in canvas order and parents
// first. A match without a usable button does not end the search.
Ref<Button> UI::FindButton(std::string_view name) {
    Ref<Button> found;
    WalkCanvases([&](GameObject& object, int) {
        // The walk cannot be stopped early, so once something is found the remaining visits return
        // at once.
        if (found || object.name() != name) return;
        for (Component* c : object.components()) {
            auto* b = dynamic_cast<Button*>(c);
            if (b && b->IsInteractable()) {
                found = Ref<Button>(b);
                return;
            }
        }
    });
    return found;
}

// False when there is no such interactable button, or when Click itself returns false.
bool UI::ClickButton(std::string_view name) {
    Ref<Button> button = FindButton(name);
    return button && button->Click();
}

// Unlike FindButton, this also returns widgets whose interactable switch is off, since it asks
// only that they be active and enabled.
Ref<Selectable> UI::FindControl(std::string_view name) {
    Ref<Selectable> found;
    WalkCanvases([&](GameObject& object, int) {
        if (found || object.name() != name) return;
        for (Component* c : object.components()) {
            auto* s = dynamic_cast<Selectable*>(c);
            if (s && s->isActiveAndEnabled()) {
                found = Ref<Selectable>(s);
                return;
            }
        }
    });
    return found;
}

Ref<Text> UI::FindText(std::string_view name) {
    Ref<Text> found;
    WalkCanvases([&](GameObject& object, int) {
        if (found || object.name() != name) return;
        for (Component* c : object.components()) {
            auto* t = dynamic_cast<Text*>(c);
            if (t && t->isActiveAndEnabled()) {
                found = Ref<Text>(t);
                return;
            }
        }
    });
    return found;
}

// One line per active object, indented two spaces per level. A child named Play with a plain image
// and a switched-off button reads "  Play [Image] [Button off]".
std::vector<std::string> UI::Dump() {
    std::vector<std::string> lines;
    WalkCanvases([&](GameObject& object, int depth) {
        std::string line(static_cast<std::size_t>(depth) * 2, ' ');
        line += object.name();
        for (const Component* c : object.components()) {
            const std::string widget = Describe(*c);
            if (!widget.empty()) line += " " + widget;
        }
        lines.push_back(std::move(line));
    });
    return lines;
}

// Forgets pointers and focus without calling their hooks or onEndEdit, and puts the screen back to
// its default size.
void UI::Reset() { State() = InputState{}; }

// The RectTransform gives the object a layout of its own; without one it would simply fill its
// parent.
Ref<GameObject> CreateUIObject(std::string name, Transform* parent) {
    Ref<GameObject> object = GameObject::Create(std::move(name), parent);
    object->AddComponent<RectTransform>();
    return object;
}

}  // namespace engine
