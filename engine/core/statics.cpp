#include "engine/core/statics.h"

#include <vector>

namespace Engine {
namespace {

std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

void Statics::Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void Statics::ResetAll() {
  // A reset may register further statics (first use of a template); index, do not iterate.
  auto& resets = Resets();
  for (size_t i = 0; i < resets.size(); ++i) resets[i]();
}

}  // namespace Engine
