// Shared main of every test suite: each test starts as a fresh process would, with every
// registered static reset and an empty, muted log.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "tests/support/probe.h"

namespace {

class FreshProcessListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    Engine::Statics::ResetAll();
    Engine::Log::Clear();
    TestSupport::Journal().clear();
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Engine::Log::SetEcho(false);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessListener);
  return RUN_ALL_TESTS();
}
