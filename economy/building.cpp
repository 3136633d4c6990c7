/*
 * Switches a building's objects with its active state and sends pieces and coins along the path
 * given by movePositions. MovePiecesCoroutine starts StreamPieces, which launches a share of the
 * batch each frame through Launch. Launch and FlyCoin both end in FlyAlongPath, which hands the
 * arrival callback to the flight, or runs it at once when there is no path or the building is not
 * active and enabled. An arrived piece is switched off, not destroyed.
 */
#include "economy/building.h"

#include <cmath>
#include <utility>

#include "engine/content/describe.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "feedback/quil_haptics_vibrator.h"
#include "foundation/generic_coroutines.h"
#include "foundation/object_pool.h"

namespace Lodestride {

using Engine::Ref;
using Engine::SerialRef;
using Engine::Transform;
using Engine::Vector3;
using QuilHaptics::QuilHapticsVibrator;
using QuilResources::QuilUtils::GenericCoroutines;
using QuilResources::QuilUtils::ObjectPool;

// ---- Switching on and off --------------------------------------------------------------------

void Building::SetActive(bool active) {
  // The flag changes before the hook runs, so the hook sees the new state. There is no test for a
  // change: passing the current value runs the hook again.
  isActive = active;
  if (active) {
    OnActivated();
  } else {
    OnDectivated();
  }
}

void Building::OnActivated() { ShowActiveOnlyObjects(true); }

void Building::OnDectivated() { ShowActiveOnlyObjects(false); }

void Building::ShowActiveOnlyObjects(bool shown) {
  for (const Ref<Engine::SceneObject>& object : activeOnlyObjects) {
    if (object) object->SetActive(shown);
  }
}

// ---- Streaming pieces ------------------------------------------------------------------------

Engine::RoutineHandle Building::MovePiecesCoroutine(std::vector<Ref<Transform>> pieces, std::string vibration) {
  // A building that cannot host the flights takes the pieces in at once.
  if (!IsActiveAndEnabled()) {
    for (const Ref<Transform>& piece : pieces) Hide(SerialRef<Transform>(piece.Get()));
    return {};
  }
  return StartRoutine(StreamPieces(std::move(pieces), std::move(vibration)));
}

// Both parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the first wait.
Engine::Routine Building::StreamPieces(std::vector<Ref<Transform>> pieces, std::string vibration) {
  // Worked out once, from the duration of the starting frame, so later frames keep the same share.
  const size_t perFrame = PiecesPerFrame(pieces.size(), Engine::Time::DeltaTime());
  size_t next = 0;
  while (next < pieces.size()) {
    // Five pieces at two a frame leave as 2, 2 and 1; a null piece still uses up its place in the
    // share.
    for (size_t launched = 0; launched < perFrame && next < pieces.size(); ++launched) Launch(pieces[next++]);
    if (!vibration.empty()) QuilHapticsVibrator::VibrateWithDB(vibration, this, false);
    co_await Engine::NextFrame{};
  }
}

// As many a frame as spread the batch over timeToCollectAll at this frame rate, at least one.
size_t Building::PiecesPerFrame(size_t count, float deltaTime) const {
  // For 256 pieces over 2 seconds, a multiplier of 1 and a frame of 1/64 second, this is 128 / 64
  // = 2 a frame, so 128 frames.
  const float wanted =
      std::ceil(piecesPerTickMultiplier * deltaTime * (static_cast<float>(count) / timeToCollectAll));
  // This also catches the infinity from a zero timeToCollectAll, which must not be cast to size_t.
  if (wanted >= static_cast<float>(count)) return count;
  return wanted >= 1.0f ? static_cast<size_t>(wanted) : 1;  // NaN gives one too
}

void Building::Launch(const Ref<Transform>& piece) {
  if (!piece) return;
  // The callback may run much later, so it keeps a SerialRef and Hide checks it again before
  // touching the piece.
  SerialRef<Transform> taking(piece.Get());
  FlyAlongPath(piece, timeToMoveObjs, [taking] { Hide(taking); });
}

std::vector<Vector3> Building::PathPoints() const {
  std::vector<Vector3> points;
  points.reserve(movePositions.size());
  for (const Ref<Transform>& point : movePositions) {
    if (point) points.push_back(point->Position());
  }
  return points;
}

void Building::FlyAlongPath(const Ref<Transform>& piece, float time, Arrival arrived) {
  // The positions are copied now, so moving a point later does not bend a flight already started.
  std::vector<Vector3> path = PathPoints();
  if (path.empty() || !IsActiveAndEnabled()) {
    arrived();
    return;
  }
  GenericCoroutines::Interpolate(piece, time, std::move(arrived), this, std::move(path));
}

void Building::Hide(const SerialRef<Transform>& piece) {
  if (Transform* shown = piece.Get()) shown->Owner().SetActive(false);
}

// ---- Coins -----------------------------------------------------------------------------------

Engine::Quaternion Building::RandomTurn() {
  // One draw after the other, so every build draws them in the same order.
  const int x = Engine::Random::Range(0, 360);
  const int y = Engine::Random::Range(0, 360);
  const int z = Engine::Random::Range(0, 360);
  return Engine::Quaternion::Euler(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void Building::HandleGoldStreamed(Transform& coin) {
  coin.Owner().SetActive(false);
  QuilHapticsVibrator::VibrateWithDB(kGoldStreamedVibration, this, false);
}

void Building::FlyCoin(Vector3 from, float time) {
  Engine::SceneObject* coin = ObjectPool::GetObject(kCoinPool, from, RandomTurn());
  if (coin == nullptr) return;
  SerialRef<Transform> taking(&coin->GetTransform());
  // Unlike the pieces of Launch, this coin arrives through HandleGoldStreamed, which also
  // vibrates.
  FlyAlongPath(&coin->GetTransform(), time, [this, taking] {
    if (Transform* arrived = taking.Get()) HandleGoldStreamed(*arrived);
  });
}

void Building::CreateAndMoveCoins(Transform& from) {
  std::vector<Ref<Transform>> coins;
  const Vector3 start = from.Position() + Vector3::Up();
  for (int i = 0; i < kCoinsPerBurst; ++i) {
    Engine::SceneObject* coin = ObjectPool::GetObject(kCoinPool, start, RandomTurn());
    // A pool that yields nothing ends the burst early; the coins already taken are still sent.
    if (coin == nullptr) break;
    coin->GetTransform().SetParent(&from);
    coins.emplace_back(&coin->GetTransform());
  }
  // The empty name keeps StreamPieces from vibrating.
  MovePiecesCoroutine(std::move(coins), "");
}

void Building::Describe(Engine::Describer<Building>& d) {
  d.Field("isActive", &Building::isActive);
  d.Field("movePositions", &Building::movePositions);
  d.Field("timeToCollectAll", &Building::timeToCollectAll);
  d.Field("timeToMoveObjs", &Building::timeToMoveObjs);
  d.Field("piecesPerTickMultiplier", &Building::piecesPerTickMultiplier);
  d.Field("activeOnlyObjects", &Building::activeOnlyObjects);
}

}  // namespace Lodestride
