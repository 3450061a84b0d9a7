// Analytics events as JSON lines: {"event":"LevelStart","fields":{"levelID":3},"time":0.02,
// "level":3,"car":"Yellow Cab"}. Each line is flushed, so a crash keeps what came before.
#include "app/AnalyticsLog.h"

#include <fstream>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/GA_Analytics.h"
#include "content/CarCatalog.h"
#include "data/GlobalData.h"
#include "platform/core/Time.h"

namespace app {
namespace {

// The chosen car's name, from the garage's list (read once); its number when it is not listed.
std::string CarName() {
    static const std::vector<CarDefinition> cars = LoadCars(CarsFile());
    const int id = GlobalData::PlayerID();
    if (id >= 0 && id < static_cast<int>(cars.size())) return cars[static_cast<size_t>(id)].name;
    return "car " + std::to_string(id);
}

nlohmann::json Line(const GA_Analytics::Event& event) {
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& [name, value] : event.fields)
        std::visit([&, &key = name](const auto& v) { fields[key] = v; }, value);
    return {{"event", event.name},
            {"fields", fields},
            {"time", engine::Time::timeAsDouble()},
            {"level", GlobalData::UnlockedLevels()},
            {"car", CarName()}};
}

}  // namespace

bool StartAnalyticsLog(const std::string& path) {
    auto file = std::make_shared<std::ofstream>(path, std::ios::trunc);
    if (!*file) return false;
    GA_Analytics::SetRecorder([file](const GA_Analytics::Event& event) {
        *file << Line(event).dump() << '\n';
        file->flush();
    });
    return true;
}

void StopAnalyticsLog() { GA_Analytics::SetRecorder(nullptr); }

}  // namespace app
