/*
 * Binds the names found in content to C++ types, fossil definitions as assets and the rest as
 * components.
 */
#include "museum/museum_components.h"

#include "data/fossil_definition.h"
#include "engine/content/asset_registry.h"
#include "engine/content/component_registry.h"
#include "museum/collectable_fossil.h"
#include "museum/fossil_collected_ui.h"
#include "museum/ground_fossil.h"
#include "museum/letter_popup.h"
#include "museum/letter_signpost.h"
#include "museum/museum_ui.h"

namespace Lodestride {

void RegisterMuseumComponents() {
  // Content is matched by these strings, not by the class names, so a class can be renamed freely
  // as long as its string stays the same.
  Engine::AssetRegistry::Register<FossilDefinition>("FossilDefinition");
  Engine::ComponentRegistry::Register<GroundFossil>("GroundFossil");
  Engine::ComponentRegistry::Register<CollectableFossil>("CollectableFossil");
  Engine::ComponentRegistry::Register<FossilCollectedUI>("FossilCollectedUI");
  Engine::ComponentRegistry::Register<LetterPopup>("LetterPopup");
  Engine::ComponentRegistry::Register<LetterSignpost>("LetterSignpost");
  Engine::ComponentRegistry::Register<MuseumUI>("MuseumUI");
}

}  // namespace Lodestride
