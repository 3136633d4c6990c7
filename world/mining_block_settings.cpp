/*
 * Claims the single instance at creation; its static events need none.
 */
#include "world/mining_block_settings.h"

namespace Lodestride {

void MiningBlockSettings::OnCreate() { ClaimSingleton(); }

}  // namespace Lodestride
