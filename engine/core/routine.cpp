/*
 * Runs coroutines as tasks that a scheduler resumes phase by phase. Start links a task to its root
 * coroutine and runs it to the first wait; each wait parks its condition in the task, and RunPhase
 * later resumes those that Due accepts. The task's `leaf` names the innermost coroutine to resume,
 * and moves down when a child is awaited and back up when it ends. Finish destroys the coroutine
 * frames at once, but the task entry stays until Collect, which must not run inside RunPhase
 * because that loop works by index.
 */
#include "engine/core/routine.h"

#include "engine/core/assert.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace Engine {
namespace {

RoutineTask* TaskOf(Routine::Handle h) { return h.promise().task; }

// Notes the wait in the task shared by the whole chain of awaited routines. The frame number lets
// Due hold a timed wait until a later frame, even one of zero seconds.
void Park(Routine::Handle h, RoutineWait wait, double until) {
  RoutineTask* task = TaskOf(h);
  if (task == nullptr) return;
  task->wait = wait;
  task->waitFrame = Time::FrameCount();
  task->waitUntil = until;
}

}  // namespace

// Doesn't resume the parent here: it points `leaf` at it and raises a flag, and the loop in Resume
// goes on with it. A root has no continuation, so nothing is handed on and Resume sees it done.
void Routine::promise_type::FinalAwaiter::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept {
  promise_type& promise = h.promise();
  if (promise.continuation && promise.task != nullptr) {
    promise.task->leaf = promise.continuation;
    promise.task->resumeLeaf = true;
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// The child joins the parent's task and runs inside this call up to its first wait. Returning true
// leaves the parent suspended, false lets it continue.
bool Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  RoutineTask* task = parent.promise().task;
  child.task = task;
  child.continuation = parent;
  // Set before the resume, because the child may await a routine of its own, which then moves
  // `leaf` further down.
  if (task != nullptr) task->leaf = handle_;
  handle_.resume();
  if (!handle_.done()) return true;
  // Ended without waiting: the parent goes on at once.
  if (task != nullptr) {
    // The child's final awaiter has just raised resumeLeaf. Left set, it would make the loop in
    // Resume resume the parent again, although returning false already continues it.
    task->leaf = parent;
    task->resumeLeaf = false;
  }
  return false;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  Park(h, RoutineWait::NextFrame, 0.0);
}
void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  Park(h, RoutineWait::GameSeconds, Time::GameTime() + seconds);
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
  Park(h, RoutineWait::RealSeconds, Time::RealTime() + seconds);
}
void WaitPhysicsStep::await_suspend(Routine::Handle h) const noexcept {
  Park(h, RoutineWait::PhysicsStep, 0.0);
}
void WaitEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  Park(h, RoutineWait::EndOfFrame, 0.0);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& task : tasks_) {
    // Destroying the root also frees the awaited children, as each child's Routine lives in its
    // parent's frame.
    if (!task->finished && task->root) task->root.destroy();
  }
}

RoutineHandle RoutineScheduler::Start(Behaviour& host, Routine routine) {
  if (!routine.Valid()) return {};
  auto task = std::make_unique<RoutineTask>();
  task->id = ++nextId_;
  task->host = &host;
  task->root = routine.Release();
  task->root.promise().task = task.get();
  task->leaf = task->root;
  // The task is on the heap, so this reference holds even if the first run starts other routines
  // and tasks_ reallocates.
  RoutineTask& started = *task;
  tasks_.push_back(std::move(task));
  Resume(started);
  // A routine that ended before its first wait gets an empty handle.
  return started.finished ? RoutineHandle{} : RoutineHandle{started.id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& task : tasks_) {
    if (task->id != handle.id || task->finished) continue;
    // A coroutine can't be destroyed while it executes, so one that stops itself is only flagged,
    // and Resume finishes it once control comes back.
    if (task->running) {
      task->stopRequested = true;
    } else {
      Finish(*task);
    }
    return;
  }
}

void RoutineScheduler::StopAll(const Behaviour& host) {
  for (auto& task : tasks_) {
    if (task->host != &host || task->finished) continue;
    if (task->running) {
      task->stopRequested = true;
    } else {
      Finish(*task);
    }
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (const auto& task : tasks_) {
    if (task->id == handle.id) return !task->finished && !task->stopRequested;
  }
  return false;
}

size_t RoutineScheduler::RunningCount() const {
  size_t count = 0;
  for (const auto& task : tasks_) count += task->finished ? 0 : 1;
  return count;
}

// Timed waits are checked in the NextFrame phase and need a later frame as well: WaitSeconds{0}
// parked in frame 10 resumes in frame 11 at the earliest. Physics waits have no frame test, so one
// routine can resume in several steps of the same frame.
bool RoutineScheduler::Due(const RoutineTask& task, RoutineWait phase) const {
  if (task.finished || task.running || task.stopRequested) return false;
  switch (task.wait) {
    case RoutineWait::NextFrame:
      return phase == RoutineWait::NextFrame && Time::FrameCount() > task.waitFrame;
    case RoutineWait::GameSeconds:
      return phase == RoutineWait::NextFrame && Time::FrameCount() > task.waitFrame &&
             Time::GameTime() >= task.waitUntil;
    case RoutineWait::RealSeconds:
      return phase == RoutineWait::NextFrame && Time::FrameCount() > task.waitFrame &&
             Time::RealTime() >= task.waitUntil;
    case RoutineWait::PhysicsStep:
    case RoutineWait::EndOfFrame:
      return phase == task.wait;
    case RoutineWait::None:
      break;
  }
  return false;
}

void RoutineScheduler::RunPhase(RoutineWait phase) {
  // Routines started during this phase wait for the next one.
  const size_t count = tasks_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineTask& task = *tasks_[i];
    if (Due(task, phase)) Resume(task);
  }
}

void RoutineScheduler::Resume(RoutineTask& task) {
  LODESTRIDE_ASSERT(task.host->IsAlive() && task.host->Owner().ActiveInHierarchy(),
                    "a routine never resumes after its host ended");
  task.running = true;
  task.wait = RoutineWait::None;
  // Each pass resumes one coroutine. When a child ends, its parent follows in the same step, up
  // the chain until one waits or the root is done.
  do {
    task.resumeLeaf = false;
    task.leaf.resume();
  } while (task.resumeLeaf && !task.stopRequested);
  task.running = false;
  if (task.root.done() || task.stopRequested) Finish(task);
}

// Clears both handles so that no later path destroys or resumes the freed frames; `finished` makes
// Due and the stop calls pass the task over.
void RoutineScheduler::Finish(RoutineTask& task) {
  if (task.root) task.root.destroy();
  task.root = {};
  task.leaf = {};
  task.finished = true;
}

void RoutineScheduler::Collect() {
  std::erase_if(tasks_, [](const std::unique_ptr<RoutineTask>& task) {
    return task->finished && !task->running;
  });
}

}  // namespace Engine
