// Routines: game steps spread over frames, written as C++20 coroutines hosted by a behaviour.
//
//   Engine::Routine Blink(Ref<SceneObject> light) {
//     co_await Engine::WaitSeconds{0.5f};
//     ...
//   }
//   behaviour.StartRoutine(Blink(light));
//
// A routine runs at once up to its first wait. It can wait a frame, game seconds, real seconds,
// a physics step, the end of the frame, or another routine (`co_await Child(...)`). It ends with
// its host: once the host is deactivated or destroyed the routine is destroyed at its next wait
// and never runs again. Pass values in by value; a routine must never outlive what it points at.
// Children are resumed by plain calls, not symmetric transfer: WebAssembly builds have no tail
// calls.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/coroutine.h"

namespace Engine {

class Behaviour;
struct RoutineTask;

enum class RoutineWait { None, NextFrame, GameSeconds, RealSeconds, PhysicsStep, EndOfFrame };

class Routine {
 public:
  struct promise_type {
    RoutineTask* task = nullptr;
    coro::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it as a child of the current one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  bool await_suspend(Handle parent) noexcept;
  void await_resume() noexcept {}

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

/// What StartRoutine answers; tells whether the routine still runs and can stop it.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// One running routine, owned by the scene's scheduler.
struct RoutineTask {
  uint64_t id = 0;
  Behaviour* host = nullptr;
  Routine::Handle root;
  coro::coroutine_handle<> leaf;  // innermost running child
  bool resumeLeaf = false;        // a child ended: its parent goes on in the same step
  RoutineWait wait = RoutineWait::None;
  int64_t waitFrame = 0;
  double waitUntil = 0.0;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
};

/// Runs the routines of one scene, phase by phase, in the order they were started.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  RoutineHandle Start(Behaviour& host, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Behaviour& host);
  bool IsRunning(RoutineHandle handle) const;
  size_t RunningCount() const;

  /// Resumes every routine whose wait of this kind is over.
  void RunPhase(RoutineWait phase);
  /// Frees finished routines (frame end).
  void Collect();

 private:
  void Resume(RoutineTask& task);
  void Finish(RoutineTask& task);
  bool Due(const RoutineTask& task, RoutineWait phase) const;

  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  uint64_t nextId_ = 0;
};

}  // namespace Engine
