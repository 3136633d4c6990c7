/*
 * Binds five text names to the members of `FossilDefinition` through the engine's describer; the
 * names are plain strings, so renaming a member leaves them unchanged.
 */
#include "data/fossil_definition.h"

#include "engine/content/describe.h"
#include "engine/view/render_assets.h"

namespace Lodestride {

void FossilDefinition::Describe(Engine::Describer<FossilDefinition>& d) {
  d.Field("id", &FossilDefinition::id);
  d.Field("collection", &FossilDefinition::collection);
  d.Field("collectionNumber", &FossilDefinition::collectionNumber);
  d.Field("collectionTotal", &FossilDefinition::collectionTotal);
  d.Field("fossilIcon", &FossilDefinition::fossilIcon);
}

}  // namespace Lodestride
