/*
 * Calls the registration function of the engine and of every game module included here; a new
 * module's function has to be added to the list. It runs more than once in a process, from main
 * and from each GameContent::Load, so registering again must do no harm.
 */
#include "app/game_components.h"

#include "analytics/analytics_components.h"
#include "economy/economy_components.h"
#include "engine/content/engine_components.h"
#include "feedback/audio/audio_components.h"
#include "feedback/feedback_components.h"
#include "foundation/foundation_components.h"
#include "level/level_components.h"
#include "miner/miner_components.h"
#include "museum/museum_components.h"
#include "ui/ui_components.h"
#include "world/world_components.h"

namespace Lodestride {

void RegisterGameComponents() {
  Engine::RegisterEngineComponents();
  RegisterFoundationComponents();
  RegisterFeedbackComponents();
  RegisterWorldComponents();
  RegisterMinerComponents();
  RegisterEconomyComponents();
  RegisterLevelComponents();
  RegisterMuseumComponents();
  RegisterAnalyticsComponents();
  RegisterUiComponents();
  Audio::RegisterAudioComponents();
}

}  // namespace Lodestride
