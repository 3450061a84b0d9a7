// The menu's profile: the avatar choice, the name input, the player level with its bar and the
// statistics, shown in the profile panel and (name, avatar, level) on the main menu.
#include "content/MenuSceneParts.h"
#include "menu/ProfileManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector2;

namespace menu_scene {
namespace {

const Vector2 kCentre{0.5f, 0.5f};
constexpr int kNameLength = 16;
// The avatars' pictures, shown at their own size wherever the chosen one appears.
constexpr int kAvatar = 96;

// The length of this list decides how many avatar buttons AddAvatars makes: six entries give
// Avatar0 to Avatar5. One more entry would add a button that asks for a picture called "avatar6".
const Color kAvatarColors[] = {
    {0.95f, 0.75f, 0.1f}, {0.2f, 0.6f, 0.95f}, {0.9f, 0.3f, 0.3f},
    {0.3f, 0.8f, 0.4f},   {0.7f, 0.4f, 0.9f},  {0.95f, 0.55f, 0.2f},
};

// A player level, captioned, with its bar under it; `place` holds the three.
void AddLevel(ProfileManager& profile, Transform* parent, const std::string& prefix, ui::Place place) {
    // The caption, number and bar are placed relative to this group, so moving `place` moves all
    // three together.
    Transform* group = ui::Group(prefix + "Level", parent, place)->transform();
    ui::Label(prefix + "LevelCaption", group, "Level", ui::At(60, 18, 120, 36), 26);
    // Each call adds one entry to playerLevelTxt and one to progressBar, so the same index in both
    // lists means the same place on screen.
    profile.playerLevelTxt.push_back(ui::Label(prefix + "LevelText", group, "", ui::At(155, 18, 70, 36), 28));
    Ref<engine::Image> bar = ui::Picture(prefix + "LevelBar", group, ui::At(100, 46, 200, 12), Color(0.3f, 0.8f, 1.0f));
    // Filled lets the bar be drawn in part, so that it can show progress without its rectangle
    // being resized.
    bar->type = engine::Image::Type::Filled;
    profile.progressBar.push_back(bar);
}

// The name, avatar and level on the main menu.
void AddMenuBadge(ProfileManager& profile, Transform* menu) {
    // BuildProfile calls this before it adds the panel's own parts, so the menu's picture, name,
    // level and bar come first in their lists and the profile panel's second.
    profile.profileImg.push_back(ui::Picture("MenuAvatarImage", menu, ui::At(66, 62, kAvatar, kAvatar), Color::white()));
    profile.nameTxt.push_back(ui::Label("PlayerNameText", menu, "", ui::At(240, 30, 220, 40), 28));
    AddLevel(profile, menu, "MenuPlayer", ui::At(240, 82, 200, 60));
}

void AddAvatars(ProfileManager& profile, Transform* panel) {
    // The row is centred on the panel: x runs from -375 for the first button to -375 + 150 * 5 =
    // 375 for the sixth. Buttons 120 wide at steps of 150 leave gaps of 30.
    for (int i = 0; i < static_cast<int>(std::size(kAvatarColors)); ++i) {
        const std::string name = "Avatar" + std::to_string(i);
        Ref<engine::Button> button = ui::Button(name, panel, "", {{-375.0f + 150.0f * i, 150}, {120, 120}, kCentre});
        Ref<engine::Image> image = button->GetComponent<engine::Image>();
        // A face of its own on a plain round picture (not the stretched button face).
        image->SetSprite(engine::Sprites::Register(engine::Sprite::Procedural(name, kAvatar, kAvatar, "avatar" + std::to_string(i))));
        image->type = engine::Image::Type::Simple;
        // White leaves the picture's own colours untinted.
        image->color = Color::white();
        // The click keeps a plain pointer to the manager, which must therefore outlive the button,
        // and its own copy of i, so each button goes on choosing its own avatar after the loop has
        // moved on.
        ProfileManager* p = &profile;
        Wire(*button, Ref<engine::Object>(&profile), "SetAvatar(" + std::to_string(i) + ")", [p, i] { p->SetAvatar(i); });
        // The order matters: entry i has to be the button that calls SetAvatar(i).
        profile.avatarsSprites.push_back(button);
    }
    // The frame is 136 wide against the button's 120, so it shows 8 units beyond the avatar on
    // each side. It starts at the panel's centre, which is not the place of any avatar.
    Ref<engine::Image> frame = ui::Picture("AvatarFrame", panel, {{0, 0}, {136, 136}, kCentre}, Color(1, 1, 1, 0.3f));
    ui::RoundFace(*frame);
    // The frame is made after the buttons and is larger than they are; as a raycast target it
    // could take the clicks meant for the avatar beneath it.
    frame->raycastTarget = false;
    profile.highlighter = frame->GetComponent<engine::RectTransform>();
}

Ref<engine::InputField> AddNameInput(ProfileManager& profile, Transform* panel) {
    Ref<engine::Image> back = ui::Picture("NameInput", panel, {{-100, 0}, {420, 80}, kCentre}, Color(1, 1, 1, 0.9f));
    ui::RoundFace(*back);
    Ref<engine::InputField> field = back->gameObject()->AddComponent<engine::InputField>();
    // The typed text and the placeholder share one rectangle, 10 units inside the background on
    // each side, so the hint stands where the name will appear.
    field->textComponent = ui::Label("Text", back->transform(), "", {{0, 0}, {400, 60}, kCentre}, 32);
    field->textComponent->color = Color::black();
    field->placeholder = ui::Label("Placeholder", back->transform(), "Type your name", {{0, 0}, {400, 60}, kCentre}, 28);
    field->placeholder->color = Color(0.4f, 0.4f, 0.4f);
    field->SetCharacterLimit(kNameLength);
    ProfileManager* p = &profile;
    // Enter applies the name as the button beside the field does.
    field->onEndEdit.AddCall(Ref<engine::Object>(&profile), "ApplyName", [p](const std::string&) { p->ApplyName(); });
    Wire(*ui::Button("ApplyNameButton", panel, "OK", {{200, 0}, {120, 80}, kCentre}), Ref<engine::Object>(&profile),
         "ApplyName", [p] { p->ApplyName(); });
    // Both ApplyName calls above pass no text on, so the caller has to store this field in the
    // manager before either can run.
    return field;
}

void AddStats(ProfileManager& profile, Transform* panel) {
    // Each row pairs a name with the ProfileManager member that holds its label. The name serves
    // twice, as the visible caption and as the start of the object names, such as WinsCaption and
    // WinsText.
    const std::pair<const char*, Ref<engine::Text> ProfileManager::*> rows[] = {
        {"Wins", &ProfileManager::winsTxt},
        {"WinStreak", &ProfileManager::winStreakTxt},
        {"Kills", &ProfileManager::killsTxt},
        {"Purchases", &ProfileManager::storePurchasesTxt},
        {"Upgrades", &ProfileManager::upgradesTxt},
    };
    // Five columns at steps of 200 run from -400 to 400 and so are centred; another row would need
    // a new start or step.
    float x = -400;
    for (const auto& [name, field] : rows) {
        ui::Label(std::string(name) + "Caption", panel, name, {{x, -200}, {180, 36}, kCentre}, 22);
        // The label is stored through the member pointer: the first turn of the loop sets
        // profile.winsTxt.
        profile.*field = ui::Label(std::string(name) + "Text", panel, "", {{x, -240}, {180, 40}, kCentre}, 30);
        x += 200;
    }
}

}  // namespace

void BuildProfile(MenuParts& parts) {
    Transform* panel = parts.profile->transform();
    // The manager is added to an inactive object so that it does not wake while its labels,
    // pictures and lists are still empty.
    Ref<GameObject> object = Inactive("ProfileManager");
    ProfileManager& profile = *object->AddComponent<ProfileManager>();
    AddMenuBadge(profile, parts.mainPanel->transform());
    profile.profileImg.push_back(ui::Picture("ProfileImage", panel, {{-450, 0}, {120, 120}, kCentre}, Color::white()));
    profile.nameTxt.push_back(ui::Label("ProfileNameText", panel, "", {{-100, 70}, {420, 50}, kCentre}, 36));
    AddLevel(profile, panel, "Player", {{450, 20}, {200, 60}, kCentre});
    profile.progressTxt = ui::Label("LevelProgressText", panel, "", {{450, -40}, {200, 36}, kCentre}, 24);
    AddAvatars(profile, panel);
    profile.inputFeild = AddNameInput(profile, panel);
    AddStats(profile, panel);
    // This comes last because the manager may use any of its fields as soon as it wakes; new parts
    // belong above this line.
    object->SetActive(true);
}

}  // namespace menu_scene
