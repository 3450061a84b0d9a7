// A frame's look in brief, compared with the last.
#include "platform/window/FrameSignature.h"

#include <cmath>
#include <unordered_map>

#include "platform/ads/AdScreen.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/window/RendererImpl.h"

namespace engine::gl {
namespace {

// Closer than this counts as unmoved (a fifth of a pixel where the view turns): an easing camera
// settles by ever smaller steps.
constexpr float kStill = 2e-4f;

void Put(std::vector<float>& out, const Color& c) { out.insert(out.end(), {c.r, c.g, c.b, c.a}); }

void Put(std::vector<float>& out, const Vector3& v) { out.insert(out.end(), {v.x, v.y, v.z}); }

// Each enabled camera adds 23 numbers: 16 of its view matrix, 3 for the lens and 4 for the
// background colour.
void PutCameras(std::vector<float>& out) {
    for (const Ref<Camera>& camera : Camera::allCameras()) {
        // A disabled camera adds nothing, so switching one on or off changes the length of the
        // list, which Near takes as a change.
        if (!camera->isActiveAndEnabled()) continue;
        const Matrix4x4 view = camera->worldToCameraMatrix();
        out.insert(out.end(), view.m, view.m + 16);
        out.insert(out.end(), {camera->fieldOfView, camera->nearClipPlane, camera->farClipPlane});
        Put(out, camera->backgroundColor);
    }
}

void PutLights(Scene& scene, std::vector<float>& out) {
    const SceneRenderSettings& settings = RenderSettings::Of(scene);
    Put(out, settings.ambientLight);
    // The sky's two colours go in only when there is a skybox, so gaining or losing one alters the
    // length as well.
    if (const MaterialRef& sky = settings.skybox) {
        Put(out, sky->color);
        Put(out, sky->gradientBottom);
    }
    Light::Live().ForEach([&](const Light& light) {
        Put(out, light.transform()->position());
        Put(out, light.transform()->forward());
        Put(out, light.color);
        out.push_back(light.intensity);
    });
}

// The adverts on show: the banners, and the full-screen one with its count of whole seconds.
void PutAdverts(std::vector<float>& out) {
    // Rounding the elapsed time makes the count change the signature once a second rather than
    // every frame: 3.2 and 3.4 both give 3, 3.6 gives 4.
    if (const ShownAdvert* advert = AdScreen::Current())
        out.insert(out.end(), {static_cast<float>(advert->format), static_cast<float>(advert->network),
                               static_cast<float>(std::lround(AdScreen::Elapsed())), static_cast<float>(advert->length)});
    for (const auto& view : PrimaryAds::Banners()) {
        if (!view->isVisible()) continue;
        out.insert(out.end(), {static_cast<float>(view->size().width), static_cast<float>(view->size().height),
                               static_cast<float>(view->position())});
    }
}

// Numbers are compared by position, which works because the Put functions append in a fixed order.
// Lists of different lengths differ at once, so the loop never reads past the end of b.
bool Near(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    // The test is a negated "within kStill" so that a NaN, for which every comparison is false,
    // counts as a change.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= kStill)) return false;
    return true;
}

// Widgets are compared exactly, without the tolerance that Near allows the cameras and lights.
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

bool FrameSignature::Take(Scene& scene, int width, int height) {
    // Every part is taken, so that each is up to date for the next frame's comparison.
    bool changed = SceneChanged(scene, width, height);
    // The call stands left of the || because a true value before it would skip it and leave the
    // stored widgets out of date.
    changed = WidgetsChanged() || changed;
    changed = Moving() || changed || !taken;
    taken = true;
    return changed;
}

// Compared with the last picture's rather than the last frame's: slow drift adds up.
bool FrameSignature::SceneChanged(Scene& scene, int width, int height) {
    // Clearing keeps the allocated memory, and the swap below hands the two buffers back and
    // forth, so a steady scene soon stops allocating.
    numbers.clear();
    numbers.insert(numbers.end(), {static_cast<float>(width), static_cast<float>(height)});
    PutCameras(numbers);
    PutLights(scene, numbers);
    PutAdverts(numbers);
    // Leaving previous untouched here is what catches slow drift: with steps of 0.0001 a frame,
    // the third lies 0.0003 from the stored value and passes kStill, though no single step does.
    if (Near(numbers, previous)) return false;
    previous.swap(numbers);
    return true;
}

// A widget as the UI pass would draw it.
FrameSignature::Widget FrameSignature::Look(const DrawItem& item, const std::unordered_map<const Graphic*, Color>& tints) {
    const Graphic* g = item.graphic;
    auto tint = tints.find(g);
    const auto* image = dynamic_cast<const Image*>(g);
    const auto* label = dynamic_cast<const Text*>(g);
    Widget w;
    w.graphic = g;
    w.rect = item.screenRect;
    w.color = g->displayedColor();
    // A graphic without an entry in tints gets white, so it compares equal from frame to frame.
    w.tint = tint == tints.end() ? Color::white() : tint->second;
    if (image) {
        w.fill = image->fillAmount();
        w.sprite = image->sprite().get();
    }
    // Packs three label settings into one number to compare: size 20, alignment value 3 and rich
    // text on give 320 + 6 + 1 = 327. A graphic that is no label keeps 0.
    if (label) w.style = label->fontSize * 16 + static_cast<int>(label->alignment) * 2 + (label->richText ? 1 : 0);
    return w;
}

// Leaves the text out; a caller that needs it must compare it as well.
bool FrameSignature::Same(const Widget& a, const Widget& b) {
    return a.graphic == b.graphic && SameRect(a.rect, b.rect) && SameColor(a.color, b.color) &&
           SameColor(a.tint, b.tint) && a.fill == b.fill && a.style == b.style && a.sprite == b.sprite;
}

bool FrameSignature::WidgetsChanged() {
    const std::unordered_map<const Graphic*, Color> tints = StateTints();
    const std::vector<DrawItem> items = UI::DrawList();
    bool changed = items.size() != widgets.size();
    // Entries added here have a null graphic, which no drawn item has, so they fail Same below and
    // get filled in.
    widgets.resize(items.size());
    // Widgets are matched by their place in the draw list, so a change of order counts as a
    // change. The loop does not stop at the first difference, since every entry must be current
    // for the next comparison.
    for (std::size_t i = 0; i < items.size(); ++i) {
        Widget look = Look(items[i], tints);
        const auto* label = dynamic_cast<const Text*>(items[i].graphic);
        Widget& w = widgets[i];
        if (Same(w, look) && (!label || w.text == label->text())) continue;
        changed = true;
        // The text is stored only for a widget that changed; look.text is empty until then, which
        // is why the test above reads the label directly.
        look.text = label ? label->text() : std::string();
        w = std::move(look);
    }
    return changed;
}

// Compares nothing with the last frame: one live particle or a focused input field is enough to
// report a change each time.
bool FrameSignature::Moving() const {
    bool particles = false;
    ParticleSystem::Live().ForEach([&](const ParticleSystem& p) { particles = particles || p.particleCount() > 0; });
    return particles || UI::focusedInputField();
}

}  // namespace engine::gl
