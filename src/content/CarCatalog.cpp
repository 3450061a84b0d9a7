// Reading assets/cars.json.
#include "content/CarCatalog.h"

#include <algorithm>

#include "content/AssetFile.h"

namespace {

// Zero passes; only a negative price is refused.
int Price(const AssetNode& car, const std::string& key) {
    int price = car.Int(key);
    if (price < 0) car.Fail(key, "a price cannot be negative");
    return price;
}

CarAlbum ReadAlbum(const AssetNode& album) {
    // The values fill CarAlbum by position, so this order must match the order of its members. All
    // are strings, so a swap would still compile and put texts under the wrong headings.
    return {album.String("period"), album.String("when"),   album.String("where"),
            album.String("length"), album.String("height"), album.String("weight"),
            album.String("diet"),   album.String("posture")};
}

// The per-car numbers over the shared defaults of VehicleTuning.
engine::VehicleTuning ReadTuning(const AssetNode& node) {
    // Fields that are not read here, such as the wheel radius and wheel positions, keep the
    // defaults of VehicleTuning.
    engine::VehicleTuning tuning;
    tuning.mass = node.Float("mass");
    tuning.engineForce = node.Float("engineForce");
    tuning.brakeForce = node.Float("brakeForce");
    tuning.maxSteerAngle = node.Float("maxSteerAngle");
    tuning.frictionSlip = node.Float("frictionSlip");
    tuning.maxSpeed = node.Float("maxSpeed");
    if (tuning.mass <= 0) node.Fail("mass", "must be above 0");
    return tuning;
}

float Size(const AssetNode& node, const std::string& key, float fallback) {
    float value = node.Float(key, fallback);
    // Written as a negation so that NaN is refused as well: `value > 0` is false for it.
    if (!(value > 0) || value > 20) node.Fail(key, "must be above 0 and at most 20 m");
    return value;
}

// The body's look; a car without one looks like a saloon.
CarShape ReadShape(const AssetNode& car) {
    CarShape s;
    if (!car.Has("body")) return s;
    AssetNode body = car.Object("body");
    // Each field's saloon value is its own fallback, so a body that gives only `hood` keeps the
    // other numbers. The checks below then run on the mix of given and default values.
    s.length = Size(body, "length", s.length);
    s.width = Size(body, "width", s.width);
    s.height = Size(body, "height", s.height);
    s.beltline = Size(body, "beltline", s.beltline);
    s.hood = Size(body, "hood", s.hood);
    s.trunk = Size(body, "trunk", s.trunk);
    s.windscreen = Size(body, "windscreen", s.windscreen);
    s.rearWindow = Size(body, "rearWindow", s.rearWindow);
    s.sign = body.Bool("sign", s.sign);
    s.checker = body.Bool("checker", s.checker);
    s.spoiler = body.Bool("spoiler", s.spoiler);
    // The saloon's parts take 1.2 + 0.9 + 0.6 + 0.5 = 3.2 m, under the limit of 4.5 - 0.3 = 4.2 m,
    // and leave a roof 1.3 m long. CarModel.cpp relies on this to keep the roof's front ahead of
    // its rear.
    if (s.hood + s.trunk + s.windscreen + s.rearWindow > s.length - 0.3f)
        body.Fail("length", "leaves no roof: hood, trunk and both windows take more than the length less 0.3 m");
    if (s.beltline > s.height - 0.2f) body.Fail("beltline", "must be at least 0.2 m below the height");
    if (s.beltline < 0.5f) body.Fail("beltline", "must be at least 0.5 m above the ground");
    return s;
}

CarDefinition ReadCar(const AssetNode& car) {
    CarDefinition def;
    def.name = car.String("name");
    def.price_Coins = Price(car, "price_Coins");
    def.price_Ads = Price(car, "price_Ads");
    def.price_upgrade = Price(car, "price_upgrade");
    def.minSpecs = car.Int("minSpecs");
    def.maxSpecs = car.Int("maxSpecs");
    // Equal bounds are allowed; Progress then returns 0 and the car keeps its tuning from the
    // file.
    if (def.maxSpecs < def.minSpecs) car.Fail("maxSpecs", "below minSpecs");
    def.quality = car.String("quality");
    engine::Vector3 rgb = car.Vec3("color");
    def.color = engine::Color(rgb.x, rgb.y, rgb.z);
    def.album = ReadAlbum(car.Object("album"));
    def.tuning = ReadTuning(car.Object("tuning"));
    def.shape = ReadShape(car);
    return def;
}

}  // namespace

std::vector<CarDefinition> LoadCars(const std::string& path) {
    std::unique_ptr<AssetDocument> document = AssetDocument::Load(path);
    std::vector<CarDefinition> cars;
    // One bad entry ends the whole load with an exception, so a caller gets either the full list
    // or none.
    for (const AssetNode& car : document->root().Array("cars")) cars.push_back(ReadCar(car));
    if (cars.empty()) document->root().Fail("cars", "needs at least one car");
    return cars;
}

std::string CarsFile() { return AssetsFolder() + "/cars.json"; }

const char* const kStatCaptions[4] = {"Top speed", "Acceleration", "Grip", "Brakes"};

namespace {

// How far `stat` has come from the car's first step to its last, 0..1.
// In double: a stored stat near the int limits (an old or edited store) must not overflow.
float Progress(const CarDefinition& car, int stat) {
    // Equal bounds would make the division below 0/0 or infinite.
    if (car.maxSpecs <= car.minSpecs) return 0.0f;
    const double t = (static_cast<double>(stat) - car.minSpecs) / (static_cast<double>(car.maxSpecs) - car.minSpecs);
    // With bounds 10 and 20, a stat of 15 gives 0.5, while 25 is held at 1 and 5 at 0.
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

}  // namespace

engine::VehicleTuning Upgraded(const CarDefinition& car, const CarStats& stats) {
    // A copy is shaped and the catalogue's tuning stays as read, so calling this again after an
    // upgrade does not add one bonus on top of another. Halfway through the steps a maxSpeed of
    // 100 becomes 107.5.
    engine::VehicleTuning t = car.tuning;
    t.maxSpeed *= 1.0f + 0.15f * Progress(car, stats.topSpeed);
    t.engineForce *= 1.0f + 0.25f * Progress(car, stats.acceleration);
    t.frictionSlip *= 1.0f + 0.15f * Progress(car, stats.grip);
    t.brakeForce *= 1.0f + 0.2f * Progress(car, stats.brakes);
    return t;
}
