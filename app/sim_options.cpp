/*
 * Turns the argument list into one CommandLine or a refusal. ParseCommandLine checks the command
 * first, then walks the remaining arguments from left to right, looking up flags that take a value
 * in a table that also says which commands accept them. The table's reader for a flag checks the
 * value and writes it straight into the record, or returns a message that ends the parse at once.
 * Switches without a value, and the bare folder of check, are handled in the loop itself.
 */
#include "app/sim_options.h"

#include "engine/core/number_text.h"

namespace Lodestride {

namespace {

using Engine::NumberText::TryParseDouble;
using Engine::NumberText::TryParseInt;
using Engine::NumberText::TryParseInt64;

/// Reads the value of one flag into `line`; the refusal when the value does not fit.
using ValueReader = std::optional<std::string> (*)(const std::string& value, CommandLine& line);

struct Flag {
  const char* name;
  /// Commands that take it.
  std::vector<std::string> commands;
  ValueReader read;
};

// Joins the parts into one message: --frames with -5 gives "--frames needs a whole number of 0 or
// more, not '-5'".
std::string Refusal(const char* flag, const char* needs, const std::string& value) {
  return std::string(flag) + " needs " + needs + ", not '" + value + "'";
}

std::optional<std::string> ReadFrames(const std::string& value, CommandLine& line) {
  const auto frames = TryParseInt(value);
  if (!frames || *frames < 0) return Refusal("--frames", "a whole number of 0 or more", value);
  line.frames = *frames;
  return std::nullopt;
}

std::optional<std::string> ReadMinutes(const std::string& value, CommandLine& line) {
  const auto minutes = TryParseDouble(value);
  // NaN fails every comparison, so the negated test refuses it where a plain < 0 would let it
  // through; infinity falls to the upper bound.
  if (!minutes || !(*minutes >= 0.0) || *minutes > 1e6) {
    return Refusal("--minutes", "a number of game minutes from 0 to 1000000", value);
  }
  line.minutes = *minutes;
  return std::nullopt;
}

std::optional<std::string> ReadSeed(const std::string& value, CommandLine& line) {
  const auto seed = TryParseInt64(value);
  if (!seed || *seed < 0) return Refusal("--seed", "a whole number of 0 or more", value);
  // A negative number was refused above, so the cast to unsigned keeps the value as it is.
  line.sim.seed = static_cast<uint64_t>(*seed);
  return std::nullopt;
}

std::optional<std::string> ReadReport(const std::string& value, CommandLine& line) {
  if (value == "json") {
    line.report = CommandLine::Report::Json;
  } else if (value == "text") {
    line.report = CommandLine::Report::Text;
  } else {
    return Refusal("--report", "json or text", value);
  }
  return std::nullopt;
}

std::optional<std::string> ReadMoveOn(const std::string& value, CommandLine& line) {
  const auto percent = TryParseInt(value);
  if (!percent || *percent < 0 || *percent > 100) return Refusal("--move-on", "a percent from 0 to 100", value);
  line.sim.bot.moveOnCompletion = *percent;
  return std::nullopt;
}

std::optional<std::string> ReadContent(const std::string& value, CommandLine& line) {
  line.sim.content = value;
  return std::nullopt;
}

std::optional<std::string> ReadSaveDir(const std::string& value, CommandLine& line) {
  if (value.empty()) return Refusal("--save-dir", "a folder", value);
  line.sim.saveDir = value;
  return std::nullopt;
}

std::optional<std::string> ReadAudioLog(const std::string& value, CommandLine& line) {
  if (value.empty()) return Refusal("--audio-log", "a file", value);
  line.audioLog = value;
  return std::nullopt;
}

// Built on the first call and kept until the program ends, so the pointers FindFlag returns into
// it stay valid.
const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = {
      {"--content", {"play", "sim", "check"}, ReadContent},
      {"--save-dir", {"play", "sim"}, ReadSaveDir},
      {"--frames", {"play"}, ReadFrames},
      {"--minutes", {"sim"}, ReadMinutes},
      {"--seed", {"sim"}, ReadSeed},
      {"--report", {"sim"}, ReadReport},
      {"--move-on", {"sim"}, ReadMoveOn},
      {"--audio-log", {"sim"}, ReadAudioLog},
  };
  return flags;
}

// A flag the command does not take gives null just as an unknown one does, so sim with --frames 10
// is refused as an unexpected argument.
const Flag* FindFlag(const std::string& name, const std::string& command) {
  for (const Flag& flag : Flags()) {
    if (name != flag.name) continue;
    for (const std::string& takes : flag.commands) {
      if (takes == command) return &flag;
    }
  }
  return nullptr;
}

ParsedCommandLine Refuse(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return Refuse("no command given");
  CommandLine line;
  line.command = args[0];
  if (line.command == "play") {
    // Set before the flags are read, so a --save-dir among them replaces it.
    line.sim.saveDir = "saves/play";
  } else if (line.command != "sim" && line.command != "check") {
    return Refuse("unknown command '" + line.command + "'");
  }
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (line.command == "sim" && arg == "--fresh") {
      line.sim.fresh = true;
    } else if (line.command == "sim" && arg == "--log-saves") {
      line.sim.logSaves = true;
    } else if (line.command == "sim" && arg == "--samples") {
      line.sim.samples = true;
    } else if (const Flag* flag = FindFlag(arg, line.command); flag != nullptr && hasValue) {
      // The ++i steps onto the value and the loop's own step goes past it: in sim --minutes 5 the
      // flag is at 1, the value at 2, and reading goes on at 3. A flag given twice keeps its last
      // value.
      if (const std::optional<std::string> refusal = flag->read(args[++i], line)) return Refuse(*refusal);
    } else if (line.command == "check" && i == 1 && arg.rfind("--", 0) != 0) {
      line.sim.content = arg;
    } else {
      // A flag found here was the last argument, since one with a value was read above.
      if (flag != nullptr) return Refuse(arg + " lacks its value");
      return Refuse("unexpected argument '" + arg + "'");
    }
  }
  return {line, ""};
}

}  // namespace Lodestride
