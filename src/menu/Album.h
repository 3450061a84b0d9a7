// The information card of one car, kept on the car's garage button and written into the menu's
// card labels when the car is chosen.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/render/Sprite.h"

class Menu_UI_Manager;

class Album : public engine::Behaviour {
  public:
    engine::SpriteRef playerSprite;
    // Not shown by the card.
    std::string name;
    std::string period;
    std::string when;
    std::string where;
    std::string length;
    std::string height;
    std::string weight;
    std::string diet;
    std::string posture;

    Album();
    ~Album() override;

    // Takes the menu manager of this scene.
    void Start() override;
    // The card's picture and its eight labels take this car's values.
    void SetAlbum();

  private:
    engine::Ref<Menu_UI_Manager> ui;
};
