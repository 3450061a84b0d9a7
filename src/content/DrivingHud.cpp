// The driving HUD: speed, guidance along the roads with its beacons and trail, the belt's
// state and the pursuit damage.
#include "content/DrivingHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/Build.h"
#include "content/CoinPickup.h"
#include "content/UiBuild.h"
#include "gameplay/DropLocation.h"
#include "gameplay/GameManager.h"
#include "gameplay/Level.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PlayerController.h"
#include "hud/Quest.h"
#include "platform/core/Core.h"
#include "platform/vehicle/VehicleController.h"

using engine::Color;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr double kReplanSeconds = 0.5;
constexpr float kTrailSpacing = 5.0f;  // metres between the marks on the road
constexpr int kTrailMarks = 14;
constexpr int kPursuitHits = 3;  // the ram that wrecks the taxi
const Color kPassengerColour(1.0f, 0.8f, 0.1f), kZoneColour(0.15f, 0.95f, 0.3f);

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// The point nearest to `p` on segment a-b, as a fraction along it.
float Along(Vector3 a, Vector3 b, Vector3 p) {
    const Vector3 ab = Flat(b - a);
    const float length2 = ab.sqrMagnitude();
    return length2 > 0 ? std::clamp(Vector3::Dot(Flat(p - a), ab) / length2, 0.0f, 1.0f) : 0.0f;
}

// The leg of `points` nearest to `p`.
size_t NearestLeg(const std::vector<Vector3>& points, Vector3 p) {
    size_t best = 0;
    float bestDistance = 1e30f;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3 on = Vector3::Lerp(points[i], points[i + 1], Along(points[i], points[i + 1], p));
        const float d = Flat(on - p).sqrMagnitude();
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

// What snprintf wrote into `room`, cut to what fits.
std::string_view Written(std::span<char> room, int length) {
    if (length <= 0 || room.empty()) return {};
    return {room.data(), std::min(static_cast<size_t>(length), room.size() - 1)};
}

// The HUD's lines change far less often than frames pass: a label is only given a new text
// when what it says changes.
void Show(engine::Text& label, std::string_view text) {
    if (label.text() != text) label.SetText(text);
}

// A beacon: a tall thin pillar with a block on top, seen over the roofs from anywhere near. It
// starts above head height, so the passenger under it stays in view.
Ref<engine::GameObject> Beacon(const std::string& name, Color colour) {
    Ref<engine::GameObject> beacon = engine::GameObject::Create(name);
    content::DrawnBox(name + "Pillar", beacon->transform(), Vector3(0, 33, 0), Vector3(0.5f, 60, 0.5f), colour);
    content::DrawnBox(name + "Top", beacon->transform(), Vector3(0, 64, 0), Vector3(3, 3, 3), colour);
    beacon->SetActive(false);
    return beacon;
}

}  // namespace

void GuidanceRoute::Measure(Vector3 car) {
    turn = 0;
    toTurn = remaining = turnDegrees = 0;
    if (points.size() < 2) return;
    const size_t leg = NearestLeg(points, car);
    const Vector3 here = Vector3::Lerp(points[leg], points[leg + 1], Along(points[leg], points[leg + 1], car));
    float travelled = Flat(points[leg + 1] - here).magnitude();
    for (size_t i = leg + 1; i < points.size(); ++i) {
        if (turn == 0 && i + 1 < points.size()) {
            const Vector3 in = Flat(points[i] - points[i - 1]), out = Flat(points[i + 1] - points[i]);
            const float angle = Vector3::SignedAngle(in, out, Vector3::up());
            if (std::fabs(angle) > kTurnDegrees) {
                turn = angle > 0 ? 1 : -1;
                turnDegrees = angle;
                toTurn = travelled;
            }
        }
        if (i + 1 < points.size()) travelled += Flat(points[i + 1] - points[i]).magnitude();
    }
    remaining = travelled;
}

std::string TurnIcon(const GuidanceRoute& route) {
    if (route.remaining < 15.0f) return "pin";
    if (route.turn == 0) return "arrow-straight";
    if (std::fabs(route.turnDegrees) > GuidanceRoute::kUTurnDegrees) return "arrow-uturn";
    return route.turn > 0 ? "arrow-right" : "arrow-left";
}

// The icon's sprite only changes when the turn does: the sprites are made once per icon.
void ShowTurn(engine::Image& arrow, const GuidanceRoute& route) {
    const std::string icon = TurnIcon(route);
    if (!arrow.sprite() || arrow.sprite()->proceduralId != icon) arrow.SetSprite(ui::IconSprite(icon));
}

std::string_view GuidanceText(const GuidanceRoute& route, std::span<char> room) {
    if (route.remaining < 15.0f) return "Arriving";
    int length = 0;
    if (route.turn == 0) {
        length = std::snprintf(room.data(), room.size(), "Straight on for %d m", static_cast<int>(route.remaining));
    } else {
        length = std::snprintf(room.data(), room.size(), "Turn %s in %d m", route.turn > 0 ? "right" : "left",
                               static_cast<int>(route.toTurn));
    }
    return Written(room, length);
}

DrivingHud::DrivingHud(const CityLayout& city) : city(city), roads(city) {}

void DrivingHud::Update() {
    GameManager* game = GameManager::instace.Get();
    if (!game || !FindTaxi(*game)) return HideGuidance();
    if (speedometer && vehicle) {
        char room[32];
        const int kmh = static_cast<int>(vehicle->CurrentSpeed() + 0.5f);
        Show(*speedometer, Written(room, std::snprintf(room, sizeof room, "%d km/h", kmh)));
    }
    ShowBelt(game->seatbelt);
    ShowDamage(*game, *taxi);
    ShowGuidance(*game, *taxi);
}

// The car's components are looked up once per car, and the level's once per level: a search
// of an object's components every frame shows in a chase.
bool DrivingHud::FindTaxi(const GameManager& game) {
    if (taxiOf.Get() != game.currentPlayer.Get() || !taxi) {
        taxiOf = game.currentPlayer;
        taxi = game.currentPlayer ? game.currentPlayer->GetComponent<PlayerController>() : nullptr;
        vehicle = game.currentPlayer ? game.currentPlayer->GetComponent<engine::VehicleController>() : nullptr;
    }
    if (levelOf.Get() != game.currentQuest.Get() || !level) {
        levelOf = game.currentQuest;
        level = game.currentQuest ? game.currentQuest->GetComponent<Level>() : nullptr;
    }
    return static_cast<bool>(taxi);
}

bool DrivingHud::FindGoal(GameManager& game, const PlayerController& taxi, Goal& goal) {
    if (!level || game.levelEnded()) return false;
    if (game.currentQuest->isBonusLevel) return NearestCoin(game, goal);
    if (level->trophyLevel || taxi.taxiOccupied) {
        Ref<DropLocation> zone;
        const size_t index = static_cast<size_t>(taxi.droppingPassengerIndex);
        if (level->trophyLevel && !level->dropLocations.empty()) zone = level->dropLocations.front();
        if (!level->trophyLevel && index < taxi.currentPassengers.size() && taxi.currentPassengers[index])
            zone = taxi.currentPassengers[index]->p_DropLocation;
        if (!zone || zone->locationReached) return false;
        goal = {zone->transform()->position(), zone->transform()->forward(), Goal::Zone};
        return true;
    }
    if (passengersOf.Get() != &game) {
        passengers = engine::FindObjectsOfType<PassengerController>();
        passengersOf = &game;
    }
    for (const Ref<PassengerController>& p : passengers) {
        if (!p || p->passengerTriggered) continue;
        goal = {p->transform()->position(), p->transform()->forward(), Goal::Passenger};
        return true;
    }
    return false;
}

// In a bonus level: the coin nearest to the taxi that is still on the road.
bool DrivingHud::NearestCoin(GameManager& game, Goal& goal) {
    if (coinsOf.Get() != &game) {
        coins = engine::FindObjectsOfType<CoinPickup>();
        coinsOf = &game;
    }
    const Vector3 car = Flat(game.currentPlayer->position());
    float best = 1e30f;
    for (const Ref<CoinPickup>& coin : coins) {
        if (!coin) continue;  // taken
        const Vector3 at = coin->transform()->position();
        const float d = Flat(at - car).sqrMagnitude();
        if (d < best) best = d, goal = {at, Vector3::zero(), Goal::Coin};
    }
    return best < 1e30f;
}

void DrivingHud::ShowGuidance(GameManager& game, const PlayerController& taxi) {
    Goal goal;
    if (!FindGoal(game, taxi, goal)) return HideGuidance();
    const engine::Transform& car = *game.currentPlayer;
    const bool moved = !hasPlan || Flat(goal.at - planned.at).sqrMagnitude() > 1.0f;
    if (moved || engine::Time::timeAsDouble() - plannedAt > kReplanSeconds) Plan(car, goal);
    route.Measure(car.position());
    if (guidancePanel) guidancePanel->SetActive(true);
    char room[64];
    if (guidance) Show(*guidance, GuidanceText(route, room));
    if (turnIcon) ShowTurn(*turnIcon, route);
    if (guidanceDistance) {
        static const char* const kWhat[] = {"Passenger", "Drop-off", "Coin"};
        const int metres = static_cast<int>(route.remaining);
        Show(*guidanceDistance, Written(room, std::snprintf(room, sizeof room, "%s %d m", kWhat[goal.kind], metres)));
    }
    Ref<engine::GameObject> shown = goal.kind == Goal::Passenger ? passengerBeacon : zoneBeacon;
    Ref<engine::GameObject> other = goal.kind == Goal::Passenger ? zoneBeacon : passengerBeacon;
    if (other) other->SetActive(false);
    if (shown) {
        shown->transform()->SetPosition(Flat(goal.at));
        shown->SetActive(goal.kind != Goal::Coin);  // a coin on the road is seen as it is
    }
    PlaceTrail(car.position());
}

void DrivingHud::Plan(const engine::Transform& car, const Goal& goal) {
    // A passenger is met in the lane beside them; a zone lies in its lane already.
    const bool passenger = goal.kind == Goal::Passenger;
    const Vector3 to = passenger ? goal.at + Vector3::Cross(Vector3::up(), goal.arrive) * -4.5f : goal.at;
    // A coin may lie in either lane: the trail runs down the middle of the road to it.
    const float lane = goal.kind == Goal::Coin ? 0.0f : city.roadWidth / 4;
    roads.Route(car.position(), to, car.forward(), goal.arrive, centreline);
    KeepRight(centreline, lane, route.points);
    planned = goal;
    hasPlan = true;
    plannedAt = engine::Time::timeAsDouble();
}

void DrivingHud::PlaceTrail(Vector3 car) {
    const std::vector<Vector3>& p = route.points;
    size_t leg = p.size() >= 2 ? NearestLeg(p, car) : 0;
    float t = p.size() >= 2 ? Along(p[leg], p[leg + 1], car) : 0;
    float carry = kTrailSpacing;
    size_t turnedTo = p.size();  // the leg `along` faces
    engine::Quaternion along;
    for (const Ref<engine::GameObject>& mark : trail) {
        while (leg + 1 < p.size()) {
            const float length = Flat(p[leg + 1] - p[leg]).magnitude();
            const float left = length * (1 - t);
            if (carry <= left && length > 0) {
                t += carry / length;
                break;
            }
            carry -= left;
            ++leg, t = 0;
        }
        const bool onRoute = leg + 1 < p.size();
        mark->SetActive(onRoute);
        if (!onRoute) continue;
        const Vector3 at = Vector3::Lerp(p[leg], p[leg + 1], t);
        if (turnedTo != leg) along = engine::Quaternion::LookRotation(Flat(p[leg + 1] - p[leg])), turnedTo = leg;
        mark->transform()->SetPositionAndRotation(Vector3(at.x, 0.03f, at.z), along);
        carry = kTrailSpacing;
    }
}

void DrivingHud::HideGuidance() {
    for (const Ref<engine::GameObject>& o : {guidancePanel, passengerBeacon, zoneBeacon}) {
        if (o) o->SetActive(false);
    }
    for (const Ref<engine::GameObject>& mark : trail) mark->SetActive(false);
    hasPlan = false;
}

void DrivingHud::ShowBelt(bool fastened) {
    if (driverStrap) driverStrap->SetActive(fastened);
    if (driverLoose) driverLoose->SetActive(!fastened);
    if (beltCaption) Show(*beltCaption, fastened ? "BELT ON" : "BELT OFF");
    if (beltButton) beltButton->color = fastened ? Color(0.2f, 0.75f, 0.3f) : Color(0.9f, 0.25f, 0.2f);
}

// Shown once the pursuit is set on the taxi: the share of the rams it can take.
void DrivingHud::ShowDamage(const GameManager&, const PlayerController& taxi) {
    const bool pursued = level && level->policeAI && level->policeAI->activeSelf();
    if (damagePanel) damagePanel->SetActive(taxi.policeChase && (pursued || taxi.hitCounter > 0));
    if (damageFill) damageFill->SetFillAmount(static_cast<float>(taxi.hitCounter) / kPursuitHits);
}

// The driver beside the belt control: unstrapped with the belt hanging loose, or strapped in.
void AddDriverIcon(DrivingHud& hud, engine::Transform* canvas) {
    const Vector2 bottomRight(1, 0), centre(0.5f, 0.5f);
    Ref<engine::GameObject> icon = ui::Group("DriverIcon", canvas, {{-235, 330}, {90, 90}, bottomRight});
    hud.driverLoose = ui::Icon("Loose", icon->transform(), {{0, 0}, {90, 90}, centre}, "belt-off")->gameObject();
    hud.driverStrap = ui::Icon("Strap", icon->transform(), {{0, 0}, {90, 90}, centre}, "belt-on")->gameObject();
    hud.driverStrap->SetActive(false);
}

Ref<DrivingHud> AddDrivingHud(engine::Transform* canvas, Ref<engine::Image> beltButton, const CityLayout& city) {
    Ref<engine::GameObject> object = engine::GameObject::Create("DrivingHud");
    Ref<DrivingHud> hud = object->AddComponent<DrivingHud>(city);
    const Vector2 top(0.5f, 1), bottom(0.5f, 0), topRight(1, 1);
    hud->speedometer = ui::Label("Speedometer", canvas, "0 km/h", {{0, 50}, {220, 56}, bottom}, 40);
    hud->guidancePanel = ui::Group("Guidance", canvas, {{0, -165}, {560, 90}, top});
    ui::RoundFace(*ui::Picture("Backdrop", hud->guidancePanel->transform(), {{0, 0}, {560, 90}, {0.5f, 0.5f}}, Color(0, 0, 0, 0.45f)));
    hud->turnIcon = ui::Icon("TurnArrow", hud->guidancePanel->transform(), {{-225, 0}, {76, 76}, {0.5f, 0.5f}}, "arrow-straight");
    hud->guidance = ui::Label("NextTurn", hud->guidancePanel->transform(), "", {{0, 18}, {540, 46}, {0.5f, 0.5f}}, 36);
    hud->guidanceDistance =
        ui::Label("GoalDistance", hud->guidancePanel->transform(), "", {{0, -24}, {540, 36}, {0.5f, 0.5f}}, 26);
    hud->guidancePanel->SetActive(false);
    hud->beltButton = beltButton;
    hud->beltCaption = beltButton ? beltButton->GetComponentInChildren<engine::Text>() : nullptr;
    if (hud->beltCaption) hud->beltCaption->fontSize = 30;  // "BELT OFF" on one line
    AddDriverIcon(*hud, canvas);
    // Under the car's name, between the guidance panel and the pause button.
    hud->damagePanel = ui::Group("Damage", canvas, {{-235, -183}, {230, 56}, topRight});
    ui::Label("Caption", hud->damagePanel->transform(), "Car damage", {{0, 14}, {230, 28}, {0.5f, 0.5f}}, 22);
    ui::Picture("Track", hud->damagePanel->transform(), {{0, -14}, {220, 18}, {0.5f, 0.5f}}, Color(0, 0, 0, 0.5f));
    hud->damageFill = ui::Picture("Fill", hud->damagePanel->transform(), {{0, -14}, {220, 18}, {0.5f, 0.5f}}, Color(0.95f, 0.2f, 0.15f));
    hud->damageFill->type = engine::Image::Type::Filled;
    hud->damageFill->SetFillAmount(0);
    hud->damagePanel->SetActive(false);
    hud->passengerBeacon = Beacon("PassengerBeacon", kPassengerColour);
    hud->zoneBeacon = Beacon("ZoneBeacon", kZoneColour);
    Ref<engine::GameObject> trail = engine::GameObject::Create("RouteTrail");
    for (int i = 0; i < kTrailMarks; ++i) {
        Ref<engine::GameObject> mark = content::DrawnBox("RouteMark", trail->transform(), Vector3(), Vector3(0.9f, 0.04f, 1.8f), Color(0.2f, 0.8f, 1.0f));
        mark->SetActive(false);
        hud->trail.push_back(mark);
    }
    return hud;
}
