// Scenes: the build list, loads that take effect after the frame, and objects that survive.
#include <gtest/gtest.h>

#include <algorithm>

#include "Journal.h"
#include "platform/core/Scene.h"
#include "support/SceneFixture.h"

namespace {

using engine::Ref;
using engine::SceneManager;

class SceneTest : public SceneFixture {
  protected:
    SceneTest() {
        // Recorders write through this static pointer into the fixture's journal, which is already
        // built when the constructor body runs.
        Recorder::sink = &journal;
        engine->SetFrameDelta(0.02f);  // one fixed step a frame
        // Each scene holds one recorder named after it.
        for (const std::string& name : SceneManager::BuildList()) {
            // The name is captured by value because the builder runs later, when a scene loads,
            // and the loop's reference is gone by then.
            SceneManager::RegisterScene(name, [name](engine::Scene&) {
                engine::GameObject::Create(name + "Object")->AddComponent<Recorder>();
            });
        }
    }
    ~SceneTest() override {
        // The base fixture holds the engine and is destroyed after the journal member, so the
        // pointer is cleared before the journal goes.
        Recorder::sink = nullptr;
        // Registrations are static and outlast the fixture, so each scene gets an empty builder
        // back. This also drops builders that a test or a derived fixture put in, including one
        // that captured its fixture.
        for (const std::string& name : SceneManager::BuildList())
            SceneManager::RegisterScene(name, {});
    }

    Journal journal;
};

TEST_F(SceneTest, TheBuildListHasItsFourScenesInOrder) {
    EXPECT_EQ(SceneManager::BuildList(),
              (std::vector<std::string>{"Loading", "Menu", "MainScene", "MainCutSceneCapturee"}));
    for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
        SceneManager::LoadScene(i);
        // A load is just a request until the next frame starts, so the active scene is read after
        // a step.
        Step();
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), i);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), SceneManager::BuildList()[i]);
    }
    SceneManager::LoadScene("Menu");
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
}

TEST_F(SceneTest, ALoadTakesEffectAtTheStartOfTheNextFrame) {
    SceneManager::LoadScene("Loading");
    Step();
    SceneManager::LoadScene("MainScene");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Loading");
    // Cleared after the request, so the journal holds what the next frame does and nothing of the
    // first load.
    journal.clear();
    Step();
    // The old scene is disabled and destroyed before the new one wakes, and the new scene then
    // gets a whole frame in the same step. FixedUpdate appears once because the frame lasts
    // exactly one fixed step.
    EXPECT_EQ(journal, (Journal{"LoadingObject:OnDisable", "LoadingObject:OnDestroy",
                                "MainSceneObject:Awake", "MainSceneObject:OnEnable",
                                "MainSceneObject:Start", "MainSceneObject:FixedUpdate",
                                "MainSceneObject:Update", "MainSceneObject:LateUpdate"}));
    EXPECT_FALSE(engine::GameObject::Find("LoadingObject"));
}

TEST_F(SceneTest, AnUnloadDisablesEveryObjectBeforeDestroyingAny) {
    MakeObject("A")->AddComponent<Recorder>();
    MakeObject("B")->AddComponent<Recorder>();
    SceneManager::LoadScene("Menu");
    // Drops what the recorders logged while they were being added, so the unload comes first in
    // the journal.
    journal.clear();
    Step();
    // Cuts off what follows the unload, since the Menu scene's own recorder writes to the journal
    // in the same frame.
    journal.resize(4);
    EXPECT_EQ(journal, (Journal{"A:OnDisable", "B:OnDisable", "A:OnDestroy", "B:OnDestroy"}));
}

TEST_F(SceneTest, ObjectsMarkedToSurviveKeepRunningAcrossLoads) {
    Ref<engine::GameObject> kept = MakeObject("Kept");
    Ref<engine::GameObject> child = MakeObject("KeptChild", kept->transform());
    child->AddComponent<Recorder>();
    engine::DontDestroyOnLoad(child);  // the whole root goes
    Ref<engine::GameObject> lost = MakeObject("Lost");
    SceneManager::LoadScene(2);
    Step(2);
    // By now MainScene has replaced the scene the objects were made in, so the counts below cover
    // just the second load.
    journal.clear();
    SceneManager::LoadScene(1);
    Step();
    EXPECT_TRUE(kept);
    EXPECT_TRUE(child);
    EXPECT_FALSE(lost);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "KeptChild:OnDisable"), 0);
    // One step after the clear gives one Update, so the child neither missed the loading frame nor
    // ran twice in it.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "KeptChild:Update"), 1);
    // The child was the one marked, yet its root is what sits in the persistent scene.
    EXPECT_EQ(kept->scene(), &engine->PersistentScene());
}

TEST_F(SceneTest, AnUnknownSceneIsRefusedAndTheCurrentOneStays) {
    SceneManager::LoadScene("Menu");
    Step();
    SceneManager::LoadScene("Garage");
    // The four scenes take positions 0 to 3, so 4 is the first one past the end and -1 lies just
    // below the start.
    SceneManager::LoadScene(4);
    SceneManager::LoadScene(-1);
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_TRUE(log.Contains("no scene named \"Garage\""));
    EXPECT_TRUE(log.Contains("no scene at build position 4"));
    EXPECT_TRUE(log.Contains("no scene at build position -1"));
    // A refused request does not unload the current scene either: its object is still found after
    // a full frame.
    EXPECT_TRUE(engine::GameObject::Find("MenuObject"));
}

TEST_F(SceneTest, AScenesObjectsWakeOnlyOnceTheWholeSceneIsBuilt) {
    struct SeesSibling : engine::Behaviour {
        bool sawSibling = false;
        void Awake() override { sawSibling = bool(engine::GameObject::Find("Later")); }
    };
    SceneManager::RegisterScene("MainScene", [](engine::Scene&) {
        // First gets its behaviour before Later exists, so waking on the spot would find no
        // sibling and leave the flag false.
        engine::GameObject::Create("First")->AddComponent<SeesSibling>();
        engine::GameObject::Create("Later");
    });
    SceneManager::LoadScene("MainScene");
    Step();
    EXPECT_TRUE(engine::FindObjectOfType<SeesSibling>()->sawSibling);
}

// ---- roots kept across loads ----

class KeptRootTest : public SceneTest {
  protected:
    // "MainScene" takes back the root kept under "Town", or makes it, and keeps it again.
    KeptRootTest() {
        // Replaces the plain builder that the base constructor registered for this scene. The
        // lambda holds this fixture, and the base destructor swaps it for an empty builder before
        // another test can load the scene.
        SceneManager::RegisterScene("MainScene", [this](engine::Scene&) {
            town = SceneManager::TakeKept("Town");
            // Empty on the first load, which builds the town and counts it. On later loads the
            // kept root comes back with Street still under it, so the builds count stays at 1.
            if (!town) {
                town = engine::GameObject::Create("Town");
                engine::GameObject::Create("Street", town->transform())->AddComponent<Recorder>();
                ++builds;
            }
            SceneManager::KeepOnUnload(*town, "Town");
            // Level is not kept, so each load makes a new one and the next load destroys it.
            engine::GameObject::Create("Level")->AddComponent<Recorder>();
        });
    }
    void Load(const char* scene) {
        SceneManager::LoadScene(scene);
        Step();
    }
    // The objects of the loaded scenes that a search can see, inactive ones included.
    static int Findable(const char* name) {
        int found = 0;
        // Counts recorders by the name of their object, so an object without one, such as Town,
        // would count 0 even while it is in the scene.
        for (const Ref<Recorder>& r : engine::FindObjectsOfType<Recorder>(true)) found += r->name() == name;
        return found;
    }

    Ref<engine::GameObject> town;
    int builds = 0;
};

TEST_F(KeptRootTest, AKeptRootIsSetAsideInactiveAndTakenBackWhole) {
    Load("MainScene");
    Ref<engine::GameObject> first = town;
    Load("Menu");
    EXPECT_TRUE(first) << "kept, not destroyed";
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(Findable("Street"), 0) << "in no loaded scene";
    // Cleared while the root is set aside, so the counts below cover just its return.
    journal.clear();
    Load("MainScene");
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(town == first);
    EXPECT_TRUE(town->activeInHierarchy());
    EXPECT_EQ(town->scene(), &SceneManager::GetActiveScene());
    EXPECT_EQ(Findable("Street"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Street:OnEnable"), 1);
    // Street woke and started on the first load. Taking it back enables it again but must not
    // repeat either, nor destroy it in between.
    for (const char* once : {"Street:Awake", "Street:Start", "Street:OnDestroy"})
        EXPECT_EQ(std::count(journal.begin(), journal.end(), once), 0) << once;
}

TEST_F(KeptRootTest, TheScenesOwnObjectsGoAsBeforeAndTheKeptRootOnlyWithTheEngine) {
    Load("MainScene");
    // A handle to the first Level, which turns false once the second load has destroyed that
    // object.
    Ref<engine::GameObject> level = engine::GameObject::Find("Level");
    Load("MainScene");
    Load("MainScene");
    EXPECT_FALSE(level);
    EXPECT_EQ(Findable("Level"), 1);
    EXPECT_EQ(builds, 1);
    journal.clear();
    Load("Loading");  // set aside, and not taken back
    // The journal belongs to the fixture and outlives the engine, so it can still record what the
    // teardown destroys.
    engine.reset();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Street:OnDestroy"), 1) << "teardown destroys it";
}

TEST_F(KeptRootTest, OnlyTheSameKeyTakesARootBackAndAChildIsNotKept) {
    EXPECT_FALSE(SceneManager::TakeKept("Town")) << "nothing kept yet";
    Load("MainScene");
    Load("Menu");
    // A key that does not match gives nothing and leaves the kept root in place, since Town is
    // still there to take at the end.
    EXPECT_FALSE(SceneManager::TakeKept("Village"));
    // A child cannot be set aside apart from its root: it goes with its scene.
    Ref<engine::GameObject> child = MakeObject("Yard", MakeObject("House")->transform());
    SceneManager::KeepOnUnload(*child, "Yard");
    Load("Loading");
    EXPECT_FALSE(child);
    EXPECT_FALSE(SceneManager::TakeKept("Yard"));
    // Town has been set aside through both the Menu and the Loading scene, so a kept root waits
    // over more than one load.
    EXPECT_TRUE(SceneManager::TakeKept("Town"));
}

}  // namespace
