// `TouchTracker<Service, Position>`: what the touch-input services (TouchInput2D, TouchInput3D)
// share, as their base. One service of a kind per process: the first copy claims `instance`, a
// later one removes its own object at creation. Every frame it reads the finger (or the mouse)
// and keeps one input from its start to its end: where it started, is and ended, as the
// service's kind of position (`Service::Place` turns a screen position into one), and for how
// long. A step is recorded before its event is raised, so listeners read the new values.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/core/vector2.h"
#include "miner/touch_reading.h"

namespace Lodestride {

template <class Service, class Position>
class TouchTracker : public Engine::Behaviour {
 public:
  /// Keeps the first copy across scene loads.
  bool dontDestroyOnLoad = true;

  static inline Engine::StaticValue<Engine::Ref<Service>> instance{Engine::Ref<Service>()};
  static inline Engine::StaticEvent<> OnInputStart;
  static inline Engine::StaticEvent<> OnInputMoved;
  static inline Engine::StaticEvent<> OnInputEnd;

  /// Game seconds since the start while the input runs; its whole length once it ended.
  static float GetInputDuration() { return tracked_.Get().duration; }

  void OnCreate() override {
    if (instance.Get()) {
      Engine::Destroy(Owner());
      return;
    }
    instance = Engine::Ref<Service>(static_cast<Service*>(this));
    if (dontDestroyOnLoad) Owner().SetKeepAcrossLoads(true);
  }

  /// A start, move or end of this frame is recorded, then announced; a screen position is
  /// placed only on a step.
  void OnUpdate() override {
    const TouchReading reading = ReadTouch(tracked_.Get().started);
    switch (reading.step) {
      case TouchStep::Start:
        Begin(Placed(reading.position));
        return OnInputStart.Invoke();
      case TouchStep::Move:
        Move(Placed(reading.position));
        return OnInputMoved.Invoke();
      case TouchStep::End:
        End(Placed(reading.position));
        return OnInputEnd.Invoke();
      case TouchStep::None:
        return;
    }
  }

 protected:
  static Position StartPosition() { return tracked_.Get().start; }
  static Position EndPosition() { return tracked_.Get().end; }
  /// Where the input last was while it ran: its start, then each move; the end leaves it.
  static Position RuntimePosition() { return tracked_.Get().runtime; }
  static bool Started() { return tracked_.Get().started; }

 private:
  struct Track {
    Position start{};
    Position end{};
    Position runtime{};
    double startTime = 0.0;
    float duration = 0.0f;
    bool started = false;
  };

  Position Placed(Engine::Vector2 screen) { return static_cast<Service&>(*this).Place(screen); }

  static void Begin(Position at) {
    Track& track = tracked_.Get();
    track.start = at;
    track.runtime = at;
    track.startTime = Engine::Time::GameTime();
    track.duration = 0.0f;
    track.started = true;
  }

  static void Move(Position at) {
    Track& track = tracked_.Get();
    track.runtime = at;
    track.duration = SinceStart(track);
  }

  static void End(Position at) {
    Track& track = tracked_.Get();
    track.end = at;
    track.duration = SinceStart(track);
    track.started = false;
  }

  static float SinceStart(const Track& track) {
    return static_cast<float>(Engine::Time::GameTime() - track.startTime);
  }

  /// One input per kind of service, shared by its copies as the statics above are.
  static inline Engine::StaticValue<Track> tracked_{};
};

}  // namespace Lodestride
