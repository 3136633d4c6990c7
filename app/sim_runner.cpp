#include "app/sim_runner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#ifndef __EMSCRIPTEN__
#include <unistd.h>
#endif

#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/joystick.h"
#include "engine/store/file_prefs_backend.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "foundation/giant_number_converter.h"
#include "foundation/object_pool.h"
#include "level/zone.h"
#include "miner/miner.h"
#include "museum/fossil_progress.h"
#include "world/mining_terrain.h"

namespace Lodestride {

namespace fs = std::filesystem;

namespace {

/// The store's own backend, with a word before and after every write, so a log tells which
/// save a killed run left behind.
class ObservedBackend : public Engine::PrefsBackend {
 public:
  ObservedBackend(std::unique_ptr<Engine::PrefsBackend> inner, std::function<void()> before,
                  std::function<void(bool)> after)
      : inner_(std::move(inner)), before_(std::move(before)), after_(std::move(after)) {}

  Engine::PrefsLoad Load() override { return inner_->Load(); }
  // The result of the inner save is passed on unchanged, so the store handles a failure just as it
  // would without the wrapper.
  bool Save(const Engine::PrefsData& data) override {
    before_();
    const bool saved = inner_->Save(data);
    after_(saved);
    return saved;
  }
  std::string Describe() const override { return inner_->Describe(); }

 private:
  std::unique_ptr<Engine::PrefsBackend> inner_;
  std::function<void()> before_;
  std::function<void(bool)> after_;
};

/// The process's resident memory, from the kernel's page counts; absent off Linux's /proc
/// (under node it would be node's own figure, not the game's).
std::optional<int64_t> ResidentBytes() {
#ifdef __EMSCRIPTEN__
  return std::nullopt;
#else
  std::ifstream statm("/proc/self/statm");
  int64_t totalPages = 0;
  int64_t residentPages = 0;
  if (!(statm >> totalPages >> residentPages)) return std::nullopt;
  return residentPages * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
#endif
}

/// Writes each pool's copies into `counts`, one entry per pool in the pool's order; entries
/// already named after their pool are only overwritten, so a prepared sample allocates nothing. A copy made since start counts as in use or waiting.
void FillPoolCounts(std::vector<SimReport::PoolCount>& counts) {
  const auto* pool = QuilResources::QuilUtils::ObjectPool::Instance();
  if (pool == nullptr) {
    counts.clear();
    return;
  }
  counts.resize(pool->objects.size());
  for (size_t i = 0; i < pool->objects.size(); ++i) {
    const auto& definition = pool->objects[i];
    const int idle = static_cast<int>(pool->IdleCount(definition.id));
    if (counts[i].id != definition.id) counts[i].id = definition.id;
    counts[i].taken = definition.qty + definition.instantiations - idle;
    counts[i].idle = idle;
  }
}

}  // namespace

// The seed is read from the member, because the parameter has already been moved from.
SimRunner::SimRunner(SimOptions options) : options_(std::move(options)) { report_.seed = options_.seed; }

// Without Finish nothing more reaches the file: the session ends as a killed process does.
SimRunner::~SimRunner() {
  // The subscribed callback and the clock both capture this runner, so both are withdrawn here.
  // The bot was built on the level and its stick and therefore goes before them.
  Zone::OnPlayerEnteredZone.Unsubscribe(enteredToken_);
  bot_.reset();
  level_.reset();
  Engine::Time::SetUtcClock({});
  // The store's backend calls back into this runner.
  if (observedStore_) Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
}

std::vector<std::string> SimRunner::Start() {
  // A session starts as a new process would, whatever ran before it in this one.
  Engine::Statics::ResetAll();
  Engine::Random::InitState(options_.seed);
  std::vector<std::string> problems = content_.Load(options_.content);
  if (!problems.empty()) return problems;
  if (const std::optional<std::string> problem = OpenStore()) return {*problem};
  Engine::Time::SetUtcClock({});
  clockStart_ = options_.clockStart.value_or(Engine::Time::UtcTicks());
  Engine::Time::SetUtcClock([this] {
    return clockStart_ + frames_ * (Engine::Time::kUtcTicksPerSecond / kFramesPerSecond);
  });
  level_ = std::make_unique<Engine::Scene>(kLevel);
  level_->MakeActive();
  problems = content_.LoadScene(kLevel, *level_);
  if (!problems.empty()) return problems;
  Engine::Joystick* stick = level_->FindObjectOfType<Engine::Joystick>();
  if (stick == nullptr || level_->FindObjectOfType<Miner>() == nullptr) {
    return {std::string("scene ") + kLevel + " needs a Miner and a Joystick to play"};
  }
  // Without zones nothing loads the terrains; the runner does it as a zone would.
  if (level_->FindObjectOfType<Zone>() == nullptr) {
    for (MiningTerrain* terrain : level_->FindObjectsOfType<MiningTerrain>()) terrain->LoadMiningTerrain();
  }
  enteredToken_ = Zone::OnPlayerEnteredZone.Subscribe([this](int id, const std::string&) {
    SimReport::ZoneLine& line = report_.Zone(id);
    if (!line.enteredAt) line.enteredAt = GameSeconds();
  });
  level_->Frame(0.0f);
  bot_ = std::make_unique<AutoplayBot>(*level_, *stick, options_.bot);
  report_.atStart = State();
  for (const ZoneSight& zone : bot_->View().Zones()) report_.Zone(zone.id);
  NoteLevels();
  if (options_.samples) report_.samples.emplace();
  minuteStart_ = std::chrono::steady_clock::now();
  Progress("state at start " + report_.atStart.Digest() + ": " + Summary());
  return {};
}

std::optional<std::string> SimRunner::OpenStore() {
  if (options_.saveDir.empty()) {
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    return std::nullopt;
  }
  // With an error code the call reports failure without throwing, and a folder that already exists
  // is no error.
  std::error_code error;
  fs::create_directories(options_.saveDir, error);
  if (error) return "cannot make the save folder '" + options_.saveDir + "': " + error.message();
  auto file = std::make_unique<Engine::FilePrefsBackend>(fs::path(options_.saveDir) / "prefs.json");
  Engine::Prefs::UseBackend(std::make_unique<ObservedBackend>(
      std::move(file), [this] { BeforeWrite(); }, [this](bool saved) { AfterWrite(saved); }));
  // Tells the destructor that the store holds callbacks into this runner and has to be replaced.
  observedStore_ = true;
  if (options_.fresh) Engine::Prefs::DeleteAll();
  return std::nullopt;
}

void SimRunner::Play(int64_t frames) {
  PrepareMinutes((frames_ + frames) / kFramesPerMinute);
  for (int64_t i = 0; i < frames; ++i) Frame();
}

// The report's entries for the minutes ahead are made before they are played, so the memory a
// sample reads does not count the report's own growth.
void SimRunner::PrepareMinutes(int64_t minutes) {
  const auto wanted = static_cast<size_t>(minutes);
  report_.coinsByMinute.reserve(wanted);
  if (!report_.samples) return;
  report_.samples->reserve(wanted);
  SimReport::Sample prepared;
  FillPoolCounts(prepared.pools);
  while (report_.samples->size() + spareSamples_.size() < wanted) spareSamples_.push_back(prepared);
}

void SimRunner::Frame() {
  bot_->Step();
  level_->Frame(kFrameTime);
  ++frames_;
  PassSounds();
  NoteLevels();
  if (frames_ % kSaveEveryFrames == 0) SaveMoment();
  if (frames_ % kFramesPerMinute == 0) NoteMinute();
}

// Taken every frame, heard or not, so a run keeps no sounds waiting.
void SimRunner::PassSounds() {
  const std::vector<Engine::OneShot> shots = Engine::AudioSource::TakeOneShots();
  if (!onSound) return;
  for (const Engine::OneShot& shot : shots) onSound(shot);
}

// A phone sent to the background and brought back: every saving component saves, then the store.
void SimRunner::SaveMoment() {
  // While this is set, a write finds the level alive and can read the state from it.
  savingMoment_ = true;
  Engine::Application::Pause(*level_, true);
  savingMoment_ = false;
  Engine::Application::Pause(*level_, false);
}

void SimRunner::BeforeWrite() {
  // Whole-number division: a write at frame 630 is logged as "10 s".
  const std::string at = std::to_string(frames_ / kFramesPerSecond) + " s";
  // At quit the level is gone by the time the store is written; its state was taken before.
  const std::string digest = savingMoment_ ? State().Digest() : report_.atEnd.Digest();
  if (options_.logSaves) Progress("saving at " + at + ": state " + digest);
}

void SimRunner::AfterWrite(bool saved) {
  if (options_.logSaves) Progress(saved ? "saved" : "the save failed");
}

// Adds an entry when the list is empty or the level has risen. A run that starts at level 3 and
// reaches 4 at frame 900 gives {3, 0} and {4, 15}. Two levels gained within one frame leave a
// single entry, for the higher one.
void SimRunner::NoteLevels() {
  const LevelView& view = bot_->View();
  const auto note = [&](BuildingKind kind, std::vector<SimReport::LevelReached>& levels) {
    const int level = view.Upgrade(kind).level;
    if (levels.empty() || level > levels.back().level) levels.push_back({level, GameSeconds()});
  };
  note(BuildingKind::Pickaxe, report_.pickaxeLevels);
  note(BuildingKind::Stack, report_.stackLevels);
  note(BuildingKind::IdleMiner, report_.idleMinerLevels);
}

void SimRunner::NoteMinute() {
  report_.coinsByMinute.push_back(bot_->View().Coins());
  if (report_.samples) NoteSample();
  Progress("minute " + std::to_string(frames_ / kFramesPerMinute) + ": " + Summary());
}

void SimRunner::NoteSample() {
  const auto now = std::chrono::steady_clock::now();
  SimReport::Sample sample;
  if (!spareSamples_.empty()) {
    sample = std::move(spareSamples_.back());
    spareSamples_.pop_back();
  }
  sample.minute = static_cast<int>(frames_ / kFramesPerMinute);
  sample.residentBytes = ResidentBytes();
  FillPoolCounts(sample.pools);
  sample.frameSeconds = std::chrono::duration<double>(now - minuteStart_).count();
  report_.samples->push_back(std::move(sample));
  minuteStart_ = now;
}

std::string SimRunner::Summary() const {
  const LevelView& view = bot_->View();
  const ZoneSight* zone = view.ZoneWithId(bot_->WorkingZone());
  char line[256];
  std::snprintf(line, sizeof line,
                "%s coins, pickaxe %d, stack %d, idle miner %d, carrying %d/%d, zone %d at %d%%, %s",
                GiantNumberConverter::ConvertGiantNumber(view.Coins()).c_str(),
                view.Upgrade(BuildingKind::Pickaxe).level, view.Upgrade(BuildingKind::Stack).level,
                view.Upgrade(BuildingKind::IdleMiner).level, view.Carried(), view.Capacity(), bot_->WorkingZone(),
                zone ? view.Completion(*zone) : 0, AutoplayBot::ErrandName(bot_->CurrentErrand()));
  return line;
}

void SimRunner::Progress(const std::string& line) const {
  if (onProgress) onProgress(line);
}

SimState SimRunner::State() const { return SimState::Read(*level_, bot_->View()); }

bool SimRunner::Finish() {
  report_.gameSeconds = GameSeconds();
  report_.atEnd = State();
  report_.swings = bot_->Swings();
  report_.sales = bot_->Sales();
  report_.firstSaleAt = bot_->FirstSaleAt();
  report_.fossilsFound = FossilsFound(*level_);
  report_.museumRewardsPending = MuseumRewardsPending(*level_);
  for (SimReport::ZoneLine& line : report_.zones) {
    for (const SimState::ZoneProgress& zone : report_.atEnd.zones) {
      if (zone.id == line.id) line.completion = zone.completion;
    }
  }
  Progress("quitting at " + std::to_string(frames_ / kFramesPerSecond) + " s: state " + report_.atEnd.Digest());
  bot_.reset();
  Engine::Application::Quit(*level_);
  // Quit saved; a failed save keeps the changes, and this tries once more and says so.
  if (!Engine::Prefs::Save()) return false;
  Progress("saved to " + Engine::Prefs::BackendDescription());
  return true;
}

}  // namespace Lodestride
