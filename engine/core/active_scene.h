// The name of the scene that is running now: level keys are prefixed with it.
#pragma once

#include <string>

namespace Engine {

/// Name of the active scene, or the empty string when no scene runs.
const std::string& ActiveSceneName();
/// Set by the scene that becomes active; tests may set it directly.
void SetActiveSceneName(std::string name);

}  // namespace Engine
