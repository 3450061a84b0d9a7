// The end of the intro cut-scene: timed, or at once on skip.
#include "scene/CutsceneTrigger.h"

#include "platform/core/Scene.h"

namespace {
constexpr float kCutsceneSeconds = 44.0f;
constexpr const char* kGameplayScene = "MainScene";
// The gameplay scene's build position: already there, the timed load would only restart it.
constexpr int kGameplayBuildIndex = 2;
}  // namespace

void CutsceneTrigger::Start() { StartCoroutine(EndCutscene()); }

void CutsceneTrigger::skipCutScene() { engine::SceneManager::LoadScene(kGameplayScene); }

engine::Coroutine CutsceneTrigger::EndCutscene() {
    co_await engine::WaitForSeconds(kCutsceneSeconds);
    if (engine::SceneManager::GetActiveScene().buildIndex() != kGameplayBuildIndex) {
        engine::SceneManager::LoadScene(kGameplayScene);
    }
}
