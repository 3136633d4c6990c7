// The 2D touch service: its fields for content and the screen-size normalisation.
#include "miner/touch_input_2d.h"

#include "engine/content/describe.h"
#include "engine/platform/input.h"

namespace Lodestride {

void TouchInput2D::Describe(Engine::Describer<TouchInput2D>& d) {
  d.Field("dontDestroyOnLoad", &TouchInput2D::dontDestroyOnLoad);
}

Engine::Vector2 TouchInput2D::Normalized(Engine::Vector2 raw) {
  return {raw.x / static_cast<float>(Engine::Input::ScreenWidth()),
          raw.y / static_cast<float>(Engine::Input::ScreenHeight())};
}

}  // namespace Lodestride
