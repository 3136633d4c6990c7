// `TouchInput2D`: a scene-wide tracker of one touch (or the mouse) in raw screen pixels. It
// announces the start, each move and the end of the input, and keeps where it started, where it
// is and where it ended for anyone to read. One per process: a second copy removes its own
// object at creation.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/statics.h"
#include "engine/core/vector2.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class TouchInput2D : public Engine::Behaviour {
 public:
  /// Keeps the first copy across scene loads.
  bool dontDestroyOnLoad = true;

  static inline Engine::StaticValue<Engine::Ref<TouchInput2D>> instance{Engine::Ref<TouchInput2D>()};
  static inline Engine::StaticEvent<> OnInputStart;
  static inline Engine::StaticEvent<> OnInputMoved;
  static inline Engine::StaticEvent<> OnInputEnd;

  static Engine::Vector2 GetStartPositionRaw() { return startPosition; }
  static Engine::Vector2 GetEndPositionRaw() { return endPosition; }
  static Engine::Vector2 GetRuntimePositionRaw() { return runtimePosition; }
  /// The raw positions with x divided by the screen width and y by its height.
  static Engine::Vector2 GetStartPositionNormalized() { return Normalized(startPosition); }
  static Engine::Vector2 GetEndPositionNormalized() { return Normalized(endPosition); }
  static Engine::Vector2 GetRuntimePositionNormalized() { return Normalized(runtimePosition); }
  /// Game seconds since the start while the input runs; its whole length once it ended.
  static float GetInputDuration() { return inputDuration; }
  static bool IsStarted() { return started; }

  void OnCreate() override;
  void OnUpdate() override;

  static void Describe(Engine::Describer<TouchInput2D>& d);

 private:
  static Engine::Vector2 Normalized(Engine::Vector2 raw);
  static void Begin(Engine::Vector2 position);
  static void Move(Engine::Vector2 position);
  static void End(Engine::Vector2 position);

  static inline Engine::StaticValue<Engine::Vector2> startPosition{};
  static inline Engine::StaticValue<Engine::Vector2> endPosition{};
  static inline Engine::StaticValue<Engine::Vector2> runtimePosition{};
  static inline Engine::StaticValue<double> startTime{0.0};
  static inline Engine::StaticValue<double> endTime{0.0};
  static inline Engine::StaticValue<float> inputDuration{0.0f};
  static inline Engine::StaticValue<bool> started{false};
};

}  // namespace Lodestride
