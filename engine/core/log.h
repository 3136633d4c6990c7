// The engine's log: every diagnostic line the game writes goes here. Lines are kept in memory
// so tests and tools can read back exactly what was written, and echoed to stderr unless muted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Every line written since the last Clear, oldest first.
  static const std::vector<LogLine>& Lines();
  /// True when some kept line (of any level) contains `fragment`.
  static bool Contains(std::string_view fragment);
  static int Count(LogLevel level);
  static void Clear();

  /// Echo to stderr (on by default; tests turn it off).
  static void SetEcho(bool echo);
  /// Cap on kept lines so a long run cannot grow without bound; the oldest half is dropped.
  static void SetKeptLimit(size_t limit);
};

/// Lines that say who wrote them, "[Owner] what went wrong": one per class, as a constant.
///   constexpr Engine::OwnerLog kLog{"Building_StackCapacity"};
///   kLog.Error(Owner().Name() + " has no stackTable");
class OwnerLog {
 public:
  explicit constexpr OwnerLog(std::string_view owner) : owner_(owner) {}

  void Info(std::string_view text) const { Log::Info(Line(text)); }
  void Warning(std::string_view text) const { Log::Warning(Line(text)); }
  void Error(std::string_view text) const { Log::Error(Line(text)); }
  /// "[Owner] text", as the log keeps it.
  std::string Line(std::string_view text) const {
    std::string line;
    line.reserve(owner_.size() + text.size() + 3);
    line.append("[").append(owner_).append("] ").append(text);
    return line;
  }

 private:
  std::string_view owner_;
};

}  // namespace Engine
