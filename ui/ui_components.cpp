/*
 * Binds string names to component types in the engine's registry, so that content can name a
 * component by text. Each string matches its class name; if a class is renamed, its string must
 * stay as it is or change together with the content that uses it.
 */
#include "ui/ui_components.h"

#include "engine/content/component_registry.h"
#include "ui/canvas_manager.h"
#include "ui/coin_collected_on_ui.h"
#include "ui/currency_hud.h"
#include "ui/ore_collected_on_ui.h"
#include "ui/ore_collected_view.h"
#include "ui/screens/tap_to_play.h"
#include "ui/simple_ore_collected_on_ui.h"
#include "ui/splash_logo.h"

namespace Lodestride {

void RegisterUiComponents() {
  Engine::ComponentRegistry::Register<CanvasManager>("CanvasManager");
  Engine::ComponentRegistry::Register<CoinCollectedOnUI>("CoinCollectedOnUI");
  Engine::ComponentRegistry::Register<CurrencyHUD>("CurrencyHUD");
  Engine::ComponentRegistry::Register<OreCollectedOnUI>("OreCollectedOnUI");
  Engine::ComponentRegistry::Register<OreCollectedView>("OreCollectedView");
  Engine::ComponentRegistry::Register<SimpleOreCollectedOnUI>("SimpleOreCollectedOnUI");
  Engine::ComponentRegistry::Register<TapToPlay>("TapToPlay");
  // The key leaves out the Quillon namespace, so a Lodestride class with the same bare name would
  // claim the same key.
  Engine::ComponentRegistry::Register<Quillon::SplashLogo>("SplashLogo");
  Engine::ComponentRegistry::Register<Quillon::SplashScreenController>("SplashScreenController");
}

}  // namespace Lodestride
