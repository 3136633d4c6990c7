// Pause and quit: what behaviours write in their handlers is in the saved store afterwards.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"

namespace {

// Each handler writes a key of its own, so a key found in the saved data shows that its handler
// ran before the store was saved.
class PauseSaver : public Engine::Behaviour {
 public:
  void OnApplicationPause(bool paused) override {
    if (paused) Engine::Prefs::SetInt("SavedAtPause", 1);
  }
  void OnApplicationQuit() override { Engine::Prefs::SetInt("SavedAtQuit", 1); }
  void OnDestroy() override { Engine::Prefs::SetInt("SavedWhenDestroyed", 1); }
};

class ApplicationTest : public testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<Engine::MemoryPrefsBackend>();
    // The raw pointer has to be taken before the move, which leaves the local unique_ptr empty;
    // the tests inspect the backend through it.
    store = backend.get();
    Engine::Prefs::UseBackend(std::move(backend));
    scene.CreateObject("Saver").AddComponent<PauseSaver>();
  }
  Engine::Scene scene{"Mine"};
  Engine::MemoryPrefsBackend* store = nullptr;
};

TEST_F(ApplicationTest, PauseSavesTheStoreAfterEveryPauseHandler) {
  Engine::Application::Pause(scene, true);
  // Exactly one save, and the handler's key is in it: a save made before the handlers ran would
  // lack the key.
  EXPECT_EQ(store->SaveCount(), 1);
  EXPECT_EQ(store->SavedData().count("SavedAtPause"), 1u);
  Engine::Application::Pause(scene, false);
  EXPECT_EQ(store->SaveCount(), 1) << "resuming writes nothing";
}

TEST_F(ApplicationTest, QuitSavesTheStoreAfterEveryQuitHandlerAndTheTeardown) {
  Engine::Application::Quit(scene);
  EXPECT_EQ(store->SavedData().count("SavedAtQuit"), 1u);
  EXPECT_EQ(store->SavedData().count("SavedWhenDestroyed"), 1u);
  // The object still counts although it is no longer a root.
  EXPECT_EQ(scene.ObjectCount(), 1u) << "destroyed; memory goes at the next frame end";
  EXPECT_TRUE(scene.Roots().empty());
}

}  // namespace
