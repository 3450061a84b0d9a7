// The menu's camera follows the player between the screens: each panel has a pose of the menu
// camera, chosen through its ChangePos whenever that panel is the one on show.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class MenuCamera;

class MenuCameraPanels : public engine::Behaviour {
  public:
    struct Panel {
        engine::Ref<engine::GameObject> panel;  // shown when active (or its canvas enabled)
        int pose = 0;
    };
    engine::Ref<MenuCamera> menuCamera;
    std::vector<Panel> panels;  // the first one shown wins; none shown: pose 0, the map

    void Update() override;

  private:
    int shownPose = -1;
};
