// Car models made from the cars file: each car its own shape and colour with glass, lights and
// wheels with rims; a car the file adds gets a model too; a body that cannot be built is named;
// the rear lights follow the brake pedal.
#include "content/CarModel.h"

#include <gtest/gtest.h>

#include <set>

#include "content/AssetFile.h"
#include "content/CarLights.h"
#include "content/Content.h"
#include "gameplay/GameManager.h"
#include "platform/input/VehicleInput.h"
#include "platform/render/MeshFilter.h"
#include "platform/store/PrefsStore.h"
#include "platform/vehicle/VehicleController.h"
#include "support/SceneFixture.h"
#include "support/TempFolder.h"

namespace {

using engine::Ref;
using engine::Vector3;

// What a built model shows: its extent, the materials it is drawn with and its wheels.
struct Look {
    // World-space size of the box around all meshes, so x is width, y height and z length.
    Vector3 size;
    std::set<std::string> materials;
    std::set<std::string> wheelMaterials;
    // Colour of the last material met whose name starts with "Paint ". It keeps its default value
    // when no part has one.
    engine::Color paint;
};

// Walks the tree under `t` depth first and adds each drawn part to `bounds` and `look`. The caller
// passes `first` as true, and it turns false at the first mesh found, staying so through the whole
// recursion because it is shared by reference.
void Gather(engine::Transform* t, engine::Bounds& bounds, bool& first, Look& look) {
    if (Ref<engine::MeshRenderer> r = t->GetComponent<engine::MeshRenderer>()) {
        const engine::Bounds& b = t->GetComponent<engine::MeshFilter>()->sharedMesh->bounds;
        // Mesh bounds are in the part's own space. Taking the corners to world space makes the
        // offsets and scales of all parents count.
        engine::Vector3 lo = t->TransformPoint(b.min()), hi = t->TransformPoint(b.max());
        // The first mesh replaces the starting bounds, otherwise the default box would be counted
        // as part of the car.
        if (first) bounds.SetMinMax(lo, hi);
        bounds.Encapsulate(lo);
        bounds.Encapsulate(hi);
        first = false;
        // A mesh counts as a wheel's only when its direct parent is named "Wheel", so tyre and rim
        // have to hang right under that object.
        const std::string& name = r->sharedMaterial()->name;
        (t->parent()->gameObject()->name() == "Wheel" ? look.wheelMaterials : look.materials).insert(name);
        if (name.rfind("Paint ", 0) == 0) look.paint = r->sharedMaterial()->color;
    }
    // Children are visited even when this object draws nothing, since holders and wheels may only
    // group other parts.
    for (int i = 0; i < t->childCount(); ++i) Gather(t->GetChild(i), bounds, first, look);
}

class CarModelTest : public SceneFixture {
protected:
    // Builds the car under a fresh holder and measures the result from the scene objects, not from
    // the definition. `out` receives the model itself for tests that also check its wheel and
    // light references.
    Look Build(const CarDefinition& car, CarModel* out = nullptr) {
        Ref<engine::GameObject> holder = MakeObject(car.name);
        CarModel model = BuildCarModel(car, holder->transform(), 0);
        if (out) *out = model;
        Look look;
        engine::Bounds bounds;
        bool first = true;
        Gather(holder->transform(), bounds, first, look);
        look.size = bounds.size();
        return look;
    }
    // The cars file `cars` (a JSON array's inside) written into the test's folder and read back.
    std::vector<CarDefinition> Cars(const std::string& cars) {
        const std::string file = folder.File("cars.json");
        testsupport::WriteFile(file, "{\"cars\": [" + cars + "]}");
        // An AssetError from loading passes through to the caller, which the test of bad bodies
        // relies on.
        return LoadCars(file);
    }
    // One car entry as JSON. `body` is pasted in after the tuning object, so it must be empty or
    // start with a comma, as in `, "body": {"width": -1}`.
    static std::string Car(const std::string& body) {
        return R"({"name": "Test Car", "price_Coins": 0, "price_Ads": 0, "price_upgrade": 1, "minSpecs": 1,
                   "maxSpecs": 2, "quality": "Q", "color": [0.1, 0.7, 0.9],
                   "album": {"period": "", "when": "", "where": "", "length": "", "height": "", "weight": "",
                             "diet": "", "posture": ""},
                   "tuning": {"mass": 1000, "engineForce": 1, "brakeForce": 1, "maxSteerAngle": 30,
                              "frictionSlip": 1, "maxSpeed": 100})" +
               body + "}";
    }
    testsupport::TempFolder folder;
};

TEST_F(CarModelTest, EveryGameCarHasItsOwnShapeAndColourWithGlassLightsAndWheels) {
    std::vector<CarDefinition> cars = LoadCars(CarsFile());
    std::set<std::pair<int, int>> silhouettes;
    for (const CarDefinition& car : cars) {
        SCOPED_TRACE(car.name);
        CarModel model;
        Look look = Build(car, &model);
        EXPECT_NEAR(look.size.z, car.shape.length, 0.15f);
        // A roof sign adds 0.1 m to the expected height: a 1.5 m car with a sign is expected at
        // 1.6 m and passes from 1.4 to 1.8 m.
        EXPECT_NEAR(look.size.y, car.shape.height + (car.shape.sign ? 0.1f : 0.0f), 0.2f);
        EXPECT_EQ(look.paint, car.color) << "the body is not in the car's own colour";
        for (const char* part : {"CarGlass", "Headlight", "TailLight", "CarTrim"}) EXPECT_TRUE(look.materials.count(part)) << part;
        // A set counts 0 or 1, so this also fails when a car without a sign gets one.
        EXPECT_EQ(look.materials.count("TaxiSign"), car.shape.sign ? 1u : 0u);
        EXPECT_TRUE(look.wheelMaterials.count("Tyre") && look.wheelMaterials.count("CarChrome")) << "a wheel without tyre or rim";
        for (const auto& wheel : model.wheels) ASSERT_TRUE(wheel);
        ASSERT_TRUE(model.tailLights);
        // Length and height in centimetres: no two cars share a silhouette.
        silhouettes.insert({static_cast<int>(look.size.z * 100), static_cast<int>(look.size.y * 100)});
    }
    // The set drops equal pairs, so two cars with the same length and height to the centimetre
    // make it smaller than the car list.
    EXPECT_EQ(silhouettes.size(), cars.size());
}

// With no "body" in the file the length must match that of a default CarShape.
TEST_F(CarModelTest, ACarAddedToTheFileWithoutABodyGetsASaloonOfItsColour) {
    std::vector<CarDefinition> cars = Cars(Car(""));
    ASSERT_EQ(cars.size(), 1u);
    Look look = Build(cars[0]);
    EXPECT_EQ(look.paint, engine::Color(0.1f, 0.7f, 0.9f));
    EXPECT_NEAR(look.size.z, CarShape().length, 0.15f);
    EXPECT_TRUE(look.materials.count("CarGlass"));
}

TEST_F(CarModelTest, ABodyThatCannotBeBuiltIsNamedByItsField) {
    struct Case {
        std::string body, says;
    };
    // The first body leaves 3 - 1.5 - 1 = 0.5 m for the roof, which is too short. In the second
    // the beltline is only 1.2 - 1.1 = 0.1 m under the top, less than the 0.2 m asked for.
    const std::vector<Case> cases = {
        {R"(, "body": {"length": 3, "hood": 1.5, "trunk": 1})", "cars[0].body.length: leaves no roof"},
        {R"(, "body": {"height": 1.2, "beltline": 1.1})", "cars[0].body.beltline: must be at least 0.2 m below"},
        {R"(, "body": {"width": -1})", "cars[0].body.width: must be above 0"},
        {R"(, "body": {"sign": 3})", "cars[0].body.sign"}};
    for (const Case& c : cases) {
        // Stays empty when nothing is thrown, and then the search below finds no text and the case
        // fails.
        std::string error;
        try {
            Cars(Car(c.body));
        } catch (const AssetError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.says), std::string::npos) << c.body << " gave: " << error;
    }
}

// A driver who holds one pedal.
class Pedal final : public engine::VehicleInputSource {
public:
    explicit Pedal(bool brake) : brake(brake) {}
    engine::VehicleInput Read() override {
        engine::VehicleInput in;
        (brake ? in.brake : in.throttle) = 1;
        return in;
    }
    bool brake;
};

TEST_F(CarModelTest, TheRearLightsGlowWhileTheDriverBrakes) {
    // The comma expression lets a static initialiser run RegisterContent, so repeating this test
    // in one process does not register twice.
    static bool registered = (RegisterContent(), true);
    (void)registered;
    // Preferences are kept in memory for this test. The store is a local, so PlayerPrefs is
    // detached from it at the end, before it is destroyed.
    auto store = engine::PrefsStore::InMemory();
    engine::PlayerPrefs::Use(store.get());
    engine::SceneManager::LoadScene("MainScene");
    Step(2);
    Ref<engine::GameObject> car = GameManager::instace->currentPlayer->gameObject();
    Ref<CarLights> lights = car->GetComponent<CarLights>();
    ASSERT_TRUE(lights && lights->tailLights);
    Pedal brake(true), throttle(false);
    // Throttle comes both before and after the brake, so the glow has to go out again as well as
    // come on.
    for (Pedal* pedal : {&throttle, &brake, &throttle}) {
        car->GetComponent<engine::VehicleController>()->SetInputSource(pedal);
        Step(10);
        EXPECT_EQ(lights->tailLights->sharedMaterial()->emission, TailLightGlow(pedal->brake));
    }
    // The pedals live on this function's stack, so the controller is handed nullptr before they
    // go.
    car->GetComponent<engine::VehicleController>()->SetInputSource(nullptr);
    engine::PlayerPrefs::Use(nullptr);
}

}  // namespace
