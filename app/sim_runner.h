// `SimRunner`: one headless session of the level "Mine" played by the autoplay bot, as fast as
// the machine allows. Frames are a fixed 1/60 s; the game clock (UTC, which the idle miner
// reads) is the wall clock at start plus the game seconds played, so a run does not depend on
// the machine's speed while the real gap between two runs still counts. The store is a file
// (DIR/prefs.json) or memory. Every 10 game seconds the application pauses and resumes, which
// saves, so a killed run loses at most those seconds; Finish quits, which saves once more.
// Asked for samples, it also notes the machine's side of every game minute (memory, pooled
// objects, the minute's wall time) into the report, for soak runs. The sounds each frame
// started go to onSound, as a front-end would take them.
//
//   Start -> Play (any number of times) -> Finish
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_content.h"
#include "app/sim_report.h"
#include "autoplay/autoplay_bot.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/platform/audio_source.h"

namespace Engine {
class Scene;
}  // namespace Engine

namespace Lodestride {

struct SimOptions {
  std::string content = "content";
  /// Folder of prefs.json; empty keeps the store in memory.
  std::string saveDir = "saves/sim";
  uint64_t seed = Engine::Random::kDefaultSeed;
  /// Starts from an empty store; the old file is replaced by the first save of the new run.
  bool fresh = false;
  /// The game clock at start, as UTC ticks; absent takes the machine's clock.
  std::optional<int64_t> clockStart;
  /// A progress line before and after every write of the store, naming the state it holds.
  bool logSaves = false;
  /// A sample of memory, pooled objects and frame cost into the report every game minute.
  bool samples = false;
  AutoplaySettings bot;
};

class SimRunner {
 public:
  static constexpr const char* kLevel = "Mine";
  static constexpr int kFramesPerSecond = 60;
  static constexpr float kFrameTime = 1.0f / kFramesPerSecond;
  static constexpr int kSaveEveryFrames = 10 * kFramesPerSecond;
  static constexpr int kFramesPerMinute = 60 * kFramesPerSecond;

  explicit SimRunner(SimOptions options);
  ~SimRunner();
  SimRunner(const SimRunner&) = delete;
  SimRunner& operator=(const SimRunner&) = delete;

  /// Resets every static as a new process has them, reads the content, opens the store and
  /// starts the level with a frame of no time (every component starts; nothing moves). The
  /// problems; none when the level runs.
  std::vector<std::string> Start();
  /// Plays `frames` frames with the bot at the stick, saving every 10 game seconds.
  void Play(int64_t frames);
  /// Quits (the level saves as it is torn down) and makes sure the store reached its backend;
  /// false, with the reason logged, when it could not be written.
  bool Finish();

  /// Lines of progress: the state at start, one line each game minute, the saves (logSaves).
  std::function<void(const std::string&)> onProgress;
  /// Every sound started, after the frame that started it.
  std::function<void(const Engine::OneShot&)> onSound;

  double GameSeconds() const { return static_cast<double>(frames_) / kFramesPerSecond; }
  int64_t Frames() const { return frames_; }
  SimState State() const;
  const SimReport& Report() const { return report_; }
  Engine::Scene& Level() { return *level_; }
  GameContent& Content() { return content_; }
  const AutoplayBot& Bot() const { return *bot_; }

 private:
  std::optional<std::string> OpenStore();
  void Frame();
  void PassSounds();
  void SaveMoment();
  void BeforeWrite();
  void AfterWrite(bool saved);
  void NoteLevels();
  void NoteMinute();
  void NoteSample();
  void PrepareMinutes(int64_t minutes);
  void Progress(const std::string& line) const;
  std::string Summary() const;

  SimOptions options_;
  GameContent content_;
  std::unique_ptr<Engine::Scene> level_;
  std::unique_ptr<AutoplayBot> bot_;
  int64_t clockStart_ = 0;
  int64_t frames_ = 0;
  bool savingMoment_ = false;
  bool observedStore_ = false;
  std::chrono::steady_clock::time_point minuteStart_;
  SimReport report_;
  /// Samples made ahead for the minutes still to play.
  std::vector<SimReport::Sample> spareSamples_;
  Engine::EventToken enteredToken_ = 0;
};

}  // namespace Lodestride
