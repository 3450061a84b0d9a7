// The loading screen "Loading": a filling bar, a rotating tip and the build's version. The
// program starts on it (it then leads to the menu), and the menu passes through it on the way
// to the gameplay scene.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
}

// Fills `scene` with the loading screen; it leads to the scene asked for by the last
// LoadThroughLoadingScreen, or to "Menu".
void BuildLoadingScene(engine::Scene& scene);

// Shows the loading screen, which then loads `target`.
void LoadThroughLoadingScreen(const std::string& target);

// The tips the screen rotates through.
const std::vector<std::string>& LoadingTips();
