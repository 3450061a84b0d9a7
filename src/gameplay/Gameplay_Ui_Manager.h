// The gameplay overlay: the full-screen fade, the countdown's timer image with its filler, and
// the hand-over of a ride's score to the stored coins.
#pragma once

#include "platform/core/Behaviour.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class Gameplay_Ui_Manager : public engine::Behaviour {
private:
    engine::Ref<engine::Image> fadeImg;

public:
    engine::Ref<engine::Text> score_text;
    // Child 1 carries the filling image; a label on or below it shows the seconds.
    engine::Ref<engine::Image> timer_img;
    // The image on child 1 of timer_img, taken on the first frame.
    engine::Ref<engine::Image> timerFiller_img;

    Gameplay_Ui_Manager();
    ~Gameplay_Ui_Manager() override;

    void Awake() override;
    void Start() override;

    // Fades to opaque over 0.2 s; with fadeOutToo, fades back out 0.5 s (game time) later.
    void FadeScreen(bool fadeOutToo);
    // Adds totalScore to the stored coins (success is not used).
    void LevelEnded(bool success, int totalScore);

    // The countdown's label: the first text under timer_img, looked up again only when the one
    // found last is gone, hidden or moved away, as the countdown shows its seconds every frame.
    engine::Text* TimerLabel();

    // The fade image is set on the scene object; the field itself stays private.
    void SetFadeImage(engine::Ref<engine::Image> image);
    const engine::Ref<engine::Image>& fadeImage() const { return fadeImg; }

private:
    engine::Ref<engine::Text> timerLabel;

    void FadeIn();
    void FadeOut();
};
