// Choosing the menu camera's pose from the panel on show.
#include "content/MenuCameraPanels.h"

#include "platform/ui/Canvas.h"
#include "scene/MenuCamera.h"

namespace {

bool Shown(const engine::GameObject& panel) {
    if (!panel.activeInHierarchy()) return false;
    engine::Ref<engine::Canvas> canvas = panel.GetComponent<engine::Canvas>();
    return !canvas || canvas->enabled();
}

}  // namespace

// A new pose is asked for once, when the panel on show changes; the camera eases towards it.
void MenuCameraPanels::Update() {
    if (!menuCamera) return;
    int pose = 0;
    for (const Panel& p : panels) {
        if (p.panel && Shown(*p.panel)) {
            pose = p.pose;
            break;
        }
    }
    if (pose == shownPose) return;
    shownPose = pose;
    menuCamera->ChangePos(pose);
}
