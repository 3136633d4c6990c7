/*
 * Makes TutorialManager available to the content loader under the name "TutorialManager".
 */
#include "analytics/analytics_components.h"

#include "analytics/tutorial_manager.h"
#include "engine/content/component_registry.h"

namespace Lodestride {

void RegisterAnalyticsComponents() { Engine::ComponentRegistry::Register<TutorialManager>("TutorialManager"); }

}  // namespace Lodestride
