// Filling the menu's information card from one car's album.
#include "menu/Album.h"

#include "menu/Menu_UI_Manager.h"
#include "menu/SceneFields.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
// Copies one car's picture and texts into the card widgets owned by the menu manager. Start must
// run before SetAlbum, because it fetches the manager's handle; without one, SetAlbum changes
// nothing. Unset labels are skipped.
void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

Album::Album() = default;
Album::~Album() = default;

void Album::Start() { ui = Menu_UI_Manager::ins; }

void Album::SetAlbum() {
    if (!scene_fields::Require(ui, *this, "Album", "the menu manager")) return;
    if (ui->albumImage) {
        ui->albumImage->SetSprite(playerSprite);
        // Follows SetSprite because the native size comes from the sprite just assigned.
        ui->albumImage->SetNativeSize();
    }
    SetLabel(ui->periodTxt, period);
    SetLabel(ui->whenTxt, when);
    SetLabel(ui->whereTxt, where);
    SetLabel(ui->lengthTxt, length);
    SetLabel(ui->heightTxt, height);
    SetLabel(ui->weightTxt, weight);
    SetLabel(ui->dietTxt, diet);
    SetLabel(ui->postureTxt, posture);
}
