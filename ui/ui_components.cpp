#include "ui/ui_components.h"

#include "engine/content/component_registry.h"
#include "ui/currency_hud.h"
#include "ui/screens/tap_to_play.h"
#include "ui/stack_and_pickaxe_hud.h"

namespace Lodestride {

void RegisterUiComponents() {
  Engine::ComponentRegistry::Register<CurrencyHUD>("CurrencyHUD");
  Engine::ComponentRegistry::Register<StackAndPickaxeHud>("StackAndPickaxeHud");
  Engine::ComponentRegistry::Register<TapToPlay>("TapToPlay");
}

}  // namespace Lodestride
