// The command line of the native `lodestride` command, read into one record. A bad line is
// refused with a message that names the flag and the value at fault.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/sim_runner.h"

namespace Lodestride {

struct CommandLine {
  enum class Report { Text, Json };

  /// "play", "sim" or "check".
  std::string command;
  SimOptions sim;
  /// play: frames of 1/60 s.
  int frames = 3600;
  /// sim: game minutes.
  double minutes = 20.0;
  Report report = Report::Text;
  /// sim: the file every sound started goes to, one line each; empty for none.
  std::string audioLog;
};

inline constexpr const char* kUsage =
    "usage: lodestride play  [--content DIR] [--frames N] [--save-dir DIR]\n"
    "       lodestride sim   [--minutes M] [--seed S] [--content DIR] [--save-dir DIR] [--fresh]\n"
    "                        [--report json|text] [--move-on PERCENT] [--log-saves] [--samples]\n"
    "                        [--audio-log FILE]\n"
    "       lodestride check [DIR]\n"
    "       lodestride --help\n"
    "  play   the autoplay bot plays N frames of 1/60 s headless (default 3600), saving in DIR\n"
    "  sim    the bot plays M game minutes (default 20) as fast as it can; progress on stderr,\n"
    "         the report on stdout; --samples adds memory, pooled objects and frame cost\n"
    "         for every game minute to it; --audio-log writes every sound the game started to\n"
    "         FILE, one line each: frame, song key, clip, audio source, volume, pitch\n"
    "  check  lists every error of a content folder (default content); non-zero if any.\n"
    "         A terrain diagram may hold at most 262144 blocks (512 x 512): each block costs\n"
    "         about 145 bytes with its saves, some 38 MB for the largest, what a phone can spare\n";

/// The parsed line, or the message that refuses it.
struct ParsedCommandLine {
  std::optional<CommandLine> line;
  std::string error;
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace Lodestride
