// `GamePiece`: what blocks and ore pieces have in common, the ore they stand for.
#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class GamePiece : public Engine::Behaviour {
 public:
  /// Ore name of the piece, key of the ore table.
  std::string id;

  static void Describe(Engine::Describer<GamePiece>& d);
};

}  // namespace Lodestride
