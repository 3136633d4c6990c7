// Smoke run of the core, built twice from this one file: natively as `lodestride_smoke` and for
// WebAssembly as `lodestride_wasm_smoke` (run by node). It prints one line per result, numbers
// in full round-trip precision, and `make test` compares the two outputs line by line, so a
// number that comes out differently in the browser build shows up. A wrong result is marked
// FAIL and the program exits non-zero.
//
//   lodestride_smoke [CONTENT_DIR]        default: content
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/economy_sheets.h"
#include "engine/core/culture.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "foundation/giant_number_converter.h"

namespace {

namespace NumberText = Engine::NumberText;
using Lodestride::GiantNumberConverter;

// Prints each result as it comes and keeps the two counts behind the exit code. Values that are
// merely shown count as neither passed nor failed.
class Report {
 public:
  // Compares texts, not numbers, so the formatting is under test as well: "1250.0" would fail
  // where "1250" is wanted.
  void Expect(std::string_view what, const std::string& got, std::string_view want) {
    if (got == want) {
      ++passes_;
      std::printf("%.*s = %s ok\n", Len(what), what.data(), got.c_str());
    } else {
      Fail(what, got + " (expected " + std::string(want) + ")");
    }
  }

  // The detail is printed on success too and so takes part in the comparison of the two builds; it
  // must not contain anything that depends on the machine.
  void Require(std::string_view what, bool holds, const std::string& detail) {
    if (holds) {
      ++passes_;
      std::printf("%.*s: %s ok\n", Len(what), what.data(), detail.c_str());
    } else {
      Fail(what, detail);
    }
  }

  /// A value with no fixed expectation; the native and WebAssembly outputs must agree on it.
  void Show(std::string_view what, const std::string& value) {
    std::printf("%.*s = %s\n", Len(what), what.data(), value.c_str());
  }

  void Section(std::string_view name) { std::printf("[%.*s]\n", Len(name), name.data()); }
  int Failures() const { return failures_; }
  void PrintTotals() const { std::printf("smoke: %d passed, %d failed\n", passes_, failures_); }

 private:
  // A string_view need not end in a zero byte, so names are printed by length, which printf takes
  // as an int.
  static int Len(std::string_view text) { return static_cast<int>(text.size()); }

  void Fail(std::string_view what, const std::string& detail) {
    ++failures_;
    std::printf("%.*s: %s FAIL\n", Len(what), what.data(), detail.c_str());
  }

  int passes_ = 0;
  int failures_ = 0;
};

std::string Full(double value) { return NumberText::FormatPersisted(value); }
// A separate overload keeps a float from widening to double first: 0.1f prints as 0.1, while the
// same value as a double would need 0.10000000149011612.
std::string Full(float value) { return NumberText::FormatPersisted(value); }

// Turns a refused text into words, so that refusals fit in the same table of expected texts as
// numbers.
std::string Parsed(std::string_view text) {
  const std::optional<double> value = NumberText::TryParseDouble(text);
  return value ? Full(*value) : "no number";
}

void CheckNumberText(Report& report) {
  report.Section("number text");
  struct Case {
    const char* what;
    std::string got;
    const char* want;
  };
  // The results are computed while the table is built, before the separator changes below. Some
  // entries sit on an edge: 16777217 does not fit a float and becomes 16777216, which seven digits
  // show as 1.677722E+07; 0.1 + 0.2 needs all 17 digits; a single comma is read as a decimal
  // point, but a point and a comma together are refused; and halves go to the even neighbour, so
  // 1.5 and 2.5 both give 2.
  const Case cases[] = {
      {"FormatGeneral(1250.0)", NumberText::FormatGeneral(1250.0), "1250"},
      {"FormatGeneral(12.5)", NumberText::FormatGeneral(12.5), "12.5"},
      {"FormatGeneral(3.75e15)", NumberText::FormatGeneral(3.75e15), "3.75E+15"},
      {"FormatGeneral(1e-05)", NumberText::FormatGeneral(1e-05), "1E-05"},
      {"FormatGeneral(1.0 / 3.0)", NumberText::FormatGeneral(1.0 / 3.0), "0.333333333333333"},
      {"FormatGeneral(0.1f)", NumberText::FormatGeneral(0.1f), "0.1"},
      {"FormatGeneral(16777217.0f)", NumberText::FormatGeneral(16777217.0f), "1.677722E+07"},
      {"FormatPersisted(0.1 + 0.2)", NumberText::FormatPersisted(0.1 + 0.2), "0.30000000000000004"},
      {"FormatPersisted(1250.5)", NumberText::FormatPersisted(1250.5), "1250.5"},
      {"FormatPersisted(0.1f)", NumberText::FormatPersisted(0.1f), "0.1"},
      {"FormatPersisted(DBL_MAX)", NumberText::FormatPersisted(DBL_MAX), "1.7976931348623157E+308"},
      {"TryParseDouble(\"1250.5\")", Parsed("1250.5"), "1250.5"},
      {"TryParseDouble(\"12,5\")", Parsed("12,5"), "12.5"},
      {"TryParseDouble(\"-3.75E+15\")", Parsed("-3.75E+15"), "-3.75E+15"},
      {"TryParseDouble(\"1e3\")", Parsed("1e3"), "1000"},
      {"TryParseDouble(\"1.250,5\")", Parsed("1.250,5"), "no number"},
      {"TryParseDouble(\"12abc\")", Parsed("12abc"), "no number"},
      {"TryParseDouble(\"\")", Parsed(""), "no number"},
      {"RoundHalfToEven(0.5)", Full(NumberText::RoundHalfToEven(0.5)), "0"},
      {"RoundHalfToEven(1.5)", Full(NumberText::RoundHalfToEven(1.5)), "2"},
      {"RoundHalfToEven(2.5)", Full(NumberText::RoundHalfToEven(2.5)), "2"},
      {"RoundHalfToEven(3.5)", Full(NumberText::RoundHalfToEven(3.5)), "4"},
      {"RoundHalfToEven(-2.5)", Full(NumberText::RoundHalfToEven(-2.5)), "-2"},
      {"RoundHalfToEven(2.6)", Full(NumberText::RoundHalfToEven(2.6)), "3"},
  };
  for (const Case& c : cases) report.Expect(c.what, c.got, c.want);

  // General text follows the culture's separator, while persisted text keeps the point, so that a
  // save written under one culture reads back under another.
  Engine::Culture::SetDecimalSeparator(',');
  report.Expect("FormatGeneral(12.5) in a comma culture", NumberText::FormatGeneral(12.5), "12,5");
  report.Expect("FormatPersisted(12.5) in a comma culture", NumberText::FormatPersisted(12.5),
                "12.5");
  // The separator is shared by the whole process. Left at a comma, it would change the labels that
  // later checks build with FormatGeneral.
  Engine::Culture::SetDecimalSeparator('.');
}

// Saved numbers must read back bit for bit, whatever the libc underneath.
void CheckRoundTrips(Report& report) {
  // A fixed seed makes the samples repeatable from run to run.
  Engine::Random::InitState(1);
  int misses = 0;
  constexpr int kSamples = 2000;
  for (int i = 0; i < kSamples; ++i) {
    // The added half keeps a draw of 0 from giving a zero sample. Scaling by a power of two
    // changes only the exponent, so the samples spread over sizes from roughly 2^-60 to 2^60 with
    // their digits intact.
    const double value = std::ldexp(Engine::Random::Value() + 0.5, Engine::Random::Range(-60, 60));
    const std::optional<double> back = NumberText::TryParseDouble(NumberText::FormatPersisted(value));
    // The comparison is exact on purpose: a difference in the last bit is a miss, and so is a text
    // that does not parse.
    if (!back || *back != value) ++misses;
  }
  report.Require("persisted doubles read back exactly", misses == 0,
                 std::to_string(kSamples - misses) + " of " + std::to_string(kSamples));
}

void CheckGiantNumbers(Report& report) {
  report.Section("giant numbers");
  struct Case {
    double number;
    const char* want;
  };
  // The wanted texts show that digits are cut, not rounded: 999999 gives 999.9K and 2.55 billion
  // gives 2.5B. From 1e18 on a letter takes over, with the short suffixes starting again behind
  // it: 1e21 is a thousand a, or 1.0aK, and 5.5e39 is 5.5 thousand times 1e36, or 5.5bK. A whole
  // count of a letter has no decimal, so 2.9e18 gives 2a. Negative numbers are not shortened.
  const Case cases[] = {
      {0, "0"},          {999, "999"},       {12.5, "12.5"},         {1234, "1.2K"},
      {999999, "999.9K"}, {2550000000, "2.5B"}, {7.77e12, "7.7T"},   {1.5e15, "1.5Q"},
      {2.9e18, "2a"},    {1e21, "1.0aK"},    {1.234e24, "1.2aM"},    {5.5e39, "5.5bK"},
      {-1234, "-1234"},  {std::numeric_limits<double>::infinity(), "MAX"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) {
    report.Expect("ConvertGiantNumber(" + NumberText::FormatGeneral(c.number) + ")",
                  GiantNumberConverter::ConvertGiantNumber(c.number), c.want);
  }
  report.Show("ConvertGiantNumber(DBL_MAX)", GiantNumberConverter::ConvertGiantNumber(DBL_MAX));
}

// Levels far past the designed rows take the growth path, including its overflow guard.
constexpr int kFarLevels[] = {100, 400, 1000, 100000};

// Takes any callable that turns a level into text, so the pickaxe and stack checks share one label
// format.
template <class Describe>
void ShowLevel(Report& report, const char* table, int level, const Describe& values) {
  report.Show(std::string(table) + " level " + std::to_string(level), values(level));
}

// Prints the designed rows and the ten levels after them, then the far levels. Levels 0 to 1999
// are checked without a line for each, and one result stands for them all.
void CheckPickaxe(Report& report, const Lodestride::PickaxeTable& pickaxe) {
  const int rows = static_cast<int>(pickaxe.upgrades.size());
  auto values = [&](int level) {
    return "damage " + Full(pickaxe.GetLevelDamage(level)) + ", price " +
           Full(pickaxe.GetLevelPrice(level)) + " (" +
           GiantNumberConverter::ConvertGiantNumber(pickaxe.GetLevelPrice(level)) + ")";
  };
  for (int level = 0; level < rows + 10; ++level) ShowLevel(report, "pickaxe", level, values);
  bool sane = true;
  for (int level = 0; level < 2000; ++level) {
    const double damage = pickaxe.GetLevelDamage(level);
    const double price = pickaxe.GetLevelPrice(level);
    // Once false, the flag stays false, so a single bad level fails the whole range. isfinite
    // refuses both infinity and NaN.
    sane = sane && std::isfinite(damage) && damage > 0 && std::isfinite(price) && price >= 0;
  }
  for (int level : kFarLevels) ShowLevel(report, "pickaxe", level, values);
  report.Require("pickaxe levels 0 to 1999", sane, "finite, damage above 0, price 0 or more");
}

// Follows the same pattern as the pickaxe check. Capacity is a whole number, so being above 0 is
// the test for it, while the price must also be finite.
void CheckStack(Report& report, const Lodestride::StackCapacityTable& stack) {
  const int rows = static_cast<int>(stack.upgrades.size());
  auto values = [&](int level) {
    return "capacity " + std::to_string(stack.GetLevelCapacity(level)) + ", price " +
           Full(stack.GetLevelPrice(level));
  };
  for (int level = 0; level < rows + 10; ++level) ShowLevel(report, "stack", level, values);
  bool sane = true;
  for (int level = 0; level < 2000; ++level) {
    sane = sane && stack.GetLevelCapacity(level) > 0 && std::isfinite(stack.GetLevelPrice(level)) &&
           stack.GetLevelPrice(level) >= 0;
  }
  for (int level : kFarLevels) ShowLevel(report, "stack", level, values);
  report.Require("stack levels 0 to 1999", sane, "capacity above 0, finite price 0 or more");
}

void CheckIdleMiner(Report& report, const Lodestride::IdleMinerTable& idle) {
  const int rows = static_cast<int>(idle.idleMinerDefinitions.size());
  // Runs up to and including the row count, one step past the indexes 0 to rows - 1, so the
  // answers at the end of the table are compared too.
  for (int level = 0; level <= rows; ++level) {
    report.Show("idle miner level " + std::to_string(level),
                idle.GetLevelMiningOre(level) + ", holds " +
                    std::to_string(idle.GetLevelMaxCapacity(level)) + ", fills in " +
                    Full(idle.GetLevelTimeToFillUp(level)) + " s, price " +
                    Full(idle.GetLevelPrice(level)) + (idle.IsMaxLevel(level) ? ", max" : ""));
  }
}

// Checks the loaded sheets for a minimum size and then prints the values they give. The folder is
// part of a printed label, so both builds have to be started with the same path text for their
// outputs to match.
void CheckEconomy(Report& report, const std::string& content) {
  report.Section("economy sheets");
  const Lodestride::EconomySheets::Result loaded = Lodestride::EconomySheets::Load(content);
  for (const std::string& error : loaded.errors) std::printf("  %s\n", error.c_str());
  report.Require("load " + content, loaded.dataHolder.has_value(),
                 std::to_string(loaded.errors.size()) + " errors");
  // Everything below reads the tables, so a failed load counts as one failure and ends this
  // section; the scene check still runs.
  if (!loaded.dataHolder) return;
  const Lodestride::DataHolder& economy = *loaded.dataHolder;

  const auto& ores = economy.oreTable.definitionsDictionary;
  // The row counts here and below are lower limits, so sheets can grow without a change to this
  // check.
  report.Require("ores", ores.size() >= 8, std::to_string(ores.size()) + " (8 or more)");
  for (const auto& [name, ore] : ores) {
    report.Show("ore " + name, "hit points " + Full(ore.blockHp) + ", pieces " +
                                   std::to_string(ore.blockOreWorth) + ", price " + Full(ore.price));
  }
  const size_t pickaxeRows = economy.pickaxeTable.upgrades.size();
  const size_t stackRows = economy.stackCapacityTable.upgrades.size();
  const size_t idleRows = economy.idleMinerTable.idleMinerDefinitions.size();
  report.Require("pickaxe rows", pickaxeRows >= 30, std::to_string(pickaxeRows) + " (30 or more)");
  report.Require("stack rows", stackRows >= 20, std::to_string(stackRows) + " (20 or more)");
  report.Require("idle miner rows", idleRows >= 10, std::to_string(idleRows) + " (10 or more)");
  CheckPickaxe(report, economy.pickaxeTable);
  CheckStack(report, economy.stackCapacityTable);
  CheckIdleMiner(report, economy.idleMinerTable);
}

// A scene with a spinning walker, a routine that raises an event after a quarter second, a
// listener that hears it, and one that is destroyed first and must not.
constexpr float kFrame = 1.0f / 64.0f;  // binary-exact, so the quarter second is 16 frames
constexpr float kWait = 0.25f;

// Kept outside the listener, so the record can still be read after the listener has been
// destroyed.
struct Heard {
  std::vector<int64_t> frames;
};

// One event shared by the walker, which raises it, and the listeners. It is built on first use, so
// no order of static initialisation matters.
Engine::Event<int64_t>& Blinked() {
  static Engine::Event<int64_t> event;
  return event;
}

class Listener : public Engine::Behaviour {
 public:
  explicit Listener(Heard* heard) : heard_(heard) {}
  // The class has no unsubscribe of its own. That a destroyed listener is no longer called is left
  // to the engine, and the scene check tests just that.
  void OnEnable() override { Blinked().Subscribe(this, &Listener::OnBlinked); }
  void OnBlinked(int64_t frame) { heard_->frames.push_back(frame); }

 private:
  Heard* heard_;
};

class Walker : public Engine::Behaviour {
 public:
  // Stays -1 until the component starts; the frame at which the event is due is counted from this
  // value.
  int64_t startFrame = -1;
  int routinesEnded = 0;

  void OnStart() override {
    startFrame = Engine::Time::FrameCount();
    // The routine runs on after this call returns. It holds a pointer to the counter in this
    // object, so it relies on the object being alive when it resumes.
    StartRoutine(BlinkAfter(kWait, &routinesEnded));
  }

  void OnUpdate() override {
    Engine::Transform& transform = Owner().GetTransform();
    // Turns first and then steps along the new direction. Twelve turns of 30 degrees make a full
    // circle, so the walker keeps coming back near its start; one step is 0.5 / 64 = 0.0078125
    // long.
    transform.SetRotation(transform.Rotation() * Engine::Quaternion::Euler(0.0f, 30.0f, 0.0f));
    transform.SetPosition(transform.Position() + transform.Forward() * (0.5f * Engine::Time::DeltaTime()));
  }

 private:
  static Engine::Routine BlinkAfter(float seconds, int* ended) {
    co_await Engine::WaitSeconds{seconds};
    Blinked().Invoke(Engine::Time::FrameCount());
    // Counted after the event has been raised, so a count of 1 also shows that the listeners
    // returned and the routine ran to its end.
    ++*ended;
  }
};

// Waits as long as the walker does, but its host is switched off in between, so its flag must stay
// false while the walker's event comes through.
class Sleeper : public Engine::Behaviour {
 public:
  bool wokeUp = false;
  void OnStart() override { StartRoutine(WakeAfter(kWait, &wokeUp)); }

 private:
  static Engine::Routine WakeAfter(float seconds, bool* wokeUp) {
    co_await Engine::WaitSeconds{seconds};
    *wokeUp = true;
  }
};

void CheckScene(Report& report) {
  report.Section("scene");
  // Seeded anew, because the round-trip check left the generator in the middle of another
  // sequence.
  Engine::Random::InitState(Engine::Random::kDefaultSeed);
  std::string draws;
  // Each draw has a statement of its own, which fixes their order; the whole number below is the
  // fifth draw.
  for (int i = 0; i < 4; ++i) draws += Full(Engine::Random::Value()) + " ";
  report.Show("random draws, default seed", draws + std::to_string(Engine::Random::Range(0, 1000)));

  // Both records are declared before the scene and so are destroyed after it, which keeps the
  // listeners' pointers valid to the end.
  Heard heard;
  Heard heardByGone;
  Engine::Scene scene{"Smoke"};
  scene.MakeActive();
  scene.BeginLoad();
  Walker& walker = scene.CreateObject("Walker").AddComponent<Walker>();
  Sleeper& sleeper = scene.CreateObject("Sleeper").AddComponent<Sleeper>();
  scene.CreateObject("Listener").AddComponent<Listener>(&heard);
  Engine::SceneObject& gone = scene.CreateObject("Gone");
  gone.AddComponent<Listener>(&heardByGone);
  scene.FinishLoad();

  // One frame passes with all objects in place, so the sleeper's routine is already waiting and
  // the second listener has subscribed before they are switched off and destroyed.
  scene.Frame(kFrame);
  Engine::Destroy(gone);
  sleeper.Owner().SetActive(false);
  // Together with the frame above this makes 64 frames, one game second. That is well past the 16
  // frames of the wait, so a second event would be noticed.
  for (int frame = 1; frame < 64; ++frame) scene.Frame(kFrame);

  // 0.25 divided by 1/64 is exactly 16 in binary, so the cast cannot cut a 15.99 down to 15.
  const int64_t dueFrame = walker.startFrame + static_cast<int64_t>(kWait / kFrame);
  report.Require("routine raised the event once, 16 frames after its start",
                 heard.frames.size() == 1 && heard.frames[0] == dueFrame && walker.routinesEnded == 1,
                 "heard " + std::to_string(heard.frames.size()) + " time(s), due at frame " +
                     std::to_string(dueFrame));
  report.Require("destroyed listener not called", heardByGone.frames.empty(),
                 "heard " + std::to_string(heardByGone.frames.size()) + " time(s)");
  report.Require("routine of a deactivated host never ran on", !sleeper.wokeUp,
                 sleeper.wokeUp ? "it woke up" : "it stayed asleep");

  const Engine::Vector3 position = walker.Owner().GetTransform().Position();
  // The walker turns about the vertical axis alone, so its path lies in the plane of x and z.
  const float travelled = std::sqrt(position.x * position.x + position.z * position.z);
  report.Show("walker position", Full(position.x) + " " + Full(position.y) + " " + Full(position.z));
  report.Show("game time", Full(Engine::Time::GameTime()));
  // 64 steps of 0.0078125 add up to 0.5, the longest distance possible; above 0 shows that it
  // moved at all.
  report.Require("walker stays within its path length", travelled > 0.0f && travelled <= 0.5f,
                 "distance " + Full(travelled));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string content = argc > 1 ? argv[1] : "content";
  // The output is compared line by line, so log messages are not echoed into it.
  Engine::Log::SetEcho(false);
  Report report;
  CheckNumberText(report);
  // Opens no section of its own, so its line appears under "number text" and it has to follow that
  // check.
  CheckRoundTrips(report);
  CheckGiantNumbers(report);
  CheckEconomy(report, content);
  CheckScene(report);
  report.PrintTotals();
  return report.Failures() == 0 ? 0 : 1;
}
