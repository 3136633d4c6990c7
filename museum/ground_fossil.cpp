#include "museum/ground_fossil.h"

#include "foundation/save_keys.h"
#include "foundation/save_system.h"

namespace Lodestride {

bool GroundFossil::FirstFossilCollected() {
  return SaveSystem::GetInt(SaveKeys::FirstFossilCollected, 0) == 1;
}

void GroundFossil::SetFirstFossilCollected(bool collected) {
  SaveSystem::SetInt(SaveKeys::FirstFossilCollected, collected ? 1 : 0);
}

} // namespace Lodestride
