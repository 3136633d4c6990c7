/*
 * Collects log lines in one process-wide list that the queries scan. The Info, Warning and Error
 * calls all end in Write, which makes room, stores the line and then echoes it.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace Engine {
namespace {

struct LogState {
  std::vector<LogLine> lines;
  bool echo = true;
  size_t keptLimit = 100000;
};

LogState& State() {
  // Built on first use, so logging from another file's static set-up works.
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    case LogLevel::Info: break;
  }
  return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  if (state.lines.size() >= state.keptLimit) {
    // Dropping half at once keeps the costly shift rare: at the default limit, 100000 lines become
    // 50000 before the new one is added.
    state.lines.erase(state.lines.begin(), state.lines.begin() + state.lines.size() / 2);
  }
  state.lines.push_back({level, std::string(text)});
  if (state.echo) {
    // A string_view need not end in a null, so the length is passed.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
}

const std::vector<LogLine>& Log::Lines() { return State().lines; }

bool Log::Contains(std::string_view fragment) {
  for (const LogLine& line : State().lines) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

int Log::Count(LogLevel level) {
  int count = 0;
  for (const LogLine& line : State().lines) count += line.level == level ? 1 : 0;
  return count;
}

void Log::Clear() { State().lines.clear(); }
void Log::SetEcho(bool echo) { State().echo = echo; }
// Below 2, half of a single line would round to 0 and drop nothing.
void Log::SetKeptLimit(size_t limit) { State().keptLimit = limit < 2 ? 2 : limit; }

}  // namespace Engine
