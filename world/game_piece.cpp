/*
 * Exposes the piece's ore name to content as "id".
 */
#include "world/game_piece.h"

#include "engine/content/describe.h"

namespace Lodestride {

void GamePiece::Describe(Engine::Describer<GamePiece>& d) { d.Field("id", &GamePiece::id); }

}  // namespace Lodestride
