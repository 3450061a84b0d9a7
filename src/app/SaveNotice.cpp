// The notice is built from the game's own UI parts on a canvas above every other one; it
// takes no touches, so the game goes on under it.
#include "app/SaveNotice.h"

#include "content/UiBuild.h"
#include "platform/store/PrefsStore.h"

namespace app {
namespace {

constexpr float kShownSeconds = 6.0f;
constexpr int kTopmost = 10000;

void Show(const std::string& text) {
    engine::Ref<engine::GameObject> canvas = ui::Canvas("SaveNotice", nullptr, kTopmost);
    ui::Place strip {{0, -50}, {760, 64}, {0.5f, 1.0f}};
    engine::Ref<engine::Image> back = ui::Picture("Strip", canvas->transform(), strip, engine::Color(0.1f, 0.1f, 0.1f, 1.0f));
    back->raycastTarget = false;
    ui::Label("Message", back->transform(), text, {{0, 0}, strip.size, {0.5f, 0.5f}}, 30);
    engine::DontDestroyOnLoad(canvas);
    engine::Destroy(canvas, kShownSeconds);
}

}  // namespace

void SaveNotice::FrameEnd() {
    std::string text = engine::PlayerPrefs::Current().TakeNotice();
    if (!text.empty()) Show(text);
}

}  // namespace app
