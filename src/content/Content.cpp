// Registering scenes and templates.
#include "content/Content.h"

#include "content/CarCatalog.h"
#include "content/City.h"
#include "content/CutScene.h"
#include "content/LevelTemplates.h"
#include "content/LoadingScene.h"
#include "content/MainScene.h"
#include "content/MenuScene.h"
#include "platform/core/Scene.h"

void RegisterContent() {
    // Both files are read before anything is registered, so an error thrown here leaves no scene
    // registered.
    CityLayout city = LoadCity(CityFile());
    std::vector<CarDefinition> cars = LoadCars(CarsFile());
    RegisterLevelTemplates(city);
    engine::SceneManager::RegisterScene("Loading", BuildLoadingScene);
    // The builders run after this function returns, so they capture copies of its locals.
    engine::SceneManager::RegisterScene("Menu", [cars](engine::Scene& scene) { BuildMenuScene(scene, cars); });
    engine::SceneManager::RegisterScene("MainScene", [city, cars](engine::Scene& scene) {
        BuildMainScene(scene, city, cars);
    });
    // Needs at least one car in the list; only the first is copied.
    engine::SceneManager::RegisterScene("MainCutSceneCapturee", [city, car = cars.front()](engine::Scene& scene) {
        BuildCutScene(scene, city, car);
    });
}
