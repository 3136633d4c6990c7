/*
 * Binds the miner's component classes to the strings under which content refers to them, through
 * the engine's component registry. One free function makes the registrations one after another; it
 * holds no state of its own and builds no component, so its effect lasts only in the registry.
 */
#include "miner/miner_components.h"

#include "engine/content/component_registry.h"
#include "miner/fixed_relative_position.h"
#include "miner/follow_on_enable.h"
#include "miner/joystick_input_manager.h"
#include "miner/joystick_size_changer.h"
#include "miner/layer_applier.h"
#include "miner/miner.h"
#include "miner/miner_animation_events.h"
#include "miner/mining_boost.h"
#include "miner/mining_camera_changer.h"
#include "miner/mining_sensor.h"
#include "miner/player_character_controller.h"
#include "miner/screen_shaker.h"
#include "miner/touch_handler_2d.h"
#include "miner/touch_input_2d.h"
#include "miner/touch_input_3d.h"
#include "miner/visual_updater.h"

namespace Lodestride {

// Each string is the key that content data uses, apart from the C++ class name it happens to
// match. Renaming a class must leave its string alone, or content that still holds the old name no
// longer finds the type. A new miner component that content should name needs its include above
// and a line here.
void RegisterMinerComponents() {
  Engine::ComponentRegistry::Register<Miner>("Miner");
  Engine::ComponentRegistry::Register<MiningSensor>("MiningSensor");
  Engine::ComponentRegistry::Register<MiningBoost>("MiningBoost");
  Engine::ComponentRegistry::Register<MinerAnimationEvents>("MinerAnimationEvents");
  Engine::ComponentRegistry::Register<PlayerCharacterController>("PlayerCharacterController");
  Engine::ComponentRegistry::Register<JoystickInputManager>("JoystickInputManager");
  Engine::ComponentRegistry::Register<JoystickSizeChanger>("JoystickSizeChanger");
  Engine::ComponentRegistry::Register<TouchInput2D>("TouchInput2D");
  Engine::ComponentRegistry::Register<TouchInput3D>("TouchInput3D");
  Engine::ComponentRegistry::Register<TouchHandler2D>("TouchHandler2D");
  Engine::ComponentRegistry::Register<MiningCameraChanger>("MiningCameraChanger");
  Engine::ComponentRegistry::Register<ScreenShaker>("ScreenShaker");
  Engine::ComponentRegistry::Register<VisualUpdater>("VisualUpdater");
  Engine::ComponentRegistry::Register<LayerApplier>("LayerApplier");
  Engine::ComponentRegistry::Register<FixedRelativePosition>("FixedRelativePosition");
  Engine::ComponentRegistry::Register<FollowOnEnable>("FollowOnEnable");
}

}  // namespace Lodestride
