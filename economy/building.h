// `Building`: the base of every building in a zone. A building is switched on and off by its
// zone (SetActive); some of its objects show only while it is on; and it streams pieces (sold
// ores, paid coins) along its flight path into itself, a few every frame.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class Building : public Engine::Behaviour {
 public:
  static constexpr const char* kCoinPool = "Coin";
  static constexpr const char* kGoldStreamedVibration = "GoldStreamed";
  static constexpr int kCoinsPerBurst = 10;

  /// Whether the building works; the scene gives the first value.
  bool isActive = true;
  /// Control points of the flight path into the building, after the piece's own position.
  std::vector<Engine::Ref<Engine::Transform>> movePositions;
  /// Seconds over which a batch of streamed pieces is launched.
  float timeToCollectAll = 0.5f;
  /// Flight time of one streamed piece.
  float timeToMoveObjs = 0.5f;
  float piecesPerTickMultiplier = 1.0f;
  /// Shown only while the building is active.
  std::vector<Engine::Ref<Engine::SceneObject>> activeOnlyObjects;

  bool IsActive() const { return isActive; }
  /// Stores the flag, then OnActivated or OnDectivated.
  virtual void SetActive(bool active);
  /// Shows the active-only objects.
  virtual void OnActivated();
  /// Hides them.
  virtual void OnDectivated();

  /// Streams `pieces` into the building over about timeToCollectAll seconds, at least one a
  /// frame, each hidden on arrival; `vibration`, when not empty, plays once a launching frame.
  Engine::RoutineHandle MovePiecesCoroutine(std::vector<Engine::Ref<Engine::Transform>> pieces,
                                            std::string vibration);
  /// A coin piece arrived: hidden (back to its pool), with the "GoldStreamed" vibration.
  void HandleGoldStreamed(Engine::Transform& coin);
  /// Ten coins one unit above `from`, randomly turned, streamed in without vibration.
  void CreateAndMoveCoins(Engine::Transform& from);
  /// Flies one coin from `from` along the path over `time` seconds; HandleGoldStreamed on arrival.
  void FlyCoin(Engine::Vector3 from, float time);

  static void Describe(Engine::Describer<Building>& d);

 protected:
  void ShowActiveOnlyObjects(bool shown);
  /// Where the path's control points are now (absent ones left out); a flight starts at the
  /// piece's own position.
  std::vector<Engine::Vector3> PathPoints() const;

 private:
  using Arrival = std::function<void()>;

  Engine::Routine StreamPieces(std::vector<Engine::Ref<Engine::Transform>> pieces, std::string vibration);
  /// Pieces launched each frame for a batch of `count` at this frame time.
  size_t PiecesPerFrame(size_t count, float deltaTime) const;
  /// One streamed piece flies in and is hidden on arrival.
  void Launch(const Engine::Ref<Engine::Transform>& piece);
  /// Flies `piece` along the path over `time` seconds, then `arrived`; with no path it arrives
  /// at once, so a piece never stays out of its pool.
  void FlyAlongPath(const Engine::Ref<Engine::Transform>& piece, float time, Arrival arrived);
  /// A whole number of degrees in 0..359 about each axis.
  static Engine::Quaternion RandomTurn();
  /// Hides the piece (a pooled piece goes back to its pool), unless it was taken again since.
  static void Hide(const Engine::SerialRef<Engine::Transform>& piece);
};

}  // namespace Lodestride
