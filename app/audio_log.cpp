/*
 * Turns each started sound into one line of text and reports at the end whether the whole log
 * reached the file. Write returns no result: the stream remembers a failed write and Close asks
 * for it. Close gives the file away, so it has to be the last call on a log.
 */
#include "app/audio_log.h"

#include <cerrno>
#include <cstring>

#include "engine/core/number_text.h"

namespace Lodestride {

std::optional<AudioLog> AudioLog::Open(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    error = "--audio-log cannot write '" + path + "': " + std::strerror(errno);
    return std::nullopt;
  }
  return AudioLog(path, file);
}

std::string AudioLog::Line(const Engine::OneShot& shot) {
  using Engine::NumberText::FormatGeneral;
  return "frame " + std::to_string(shot.frame) + " key " + (shot.songKey.empty() ? "-" : shot.songKey) +
         " clip " + shot.clip + " source " + std::to_string(shot.source) + " volume " +
         FormatGeneral(shot.volume) + " pitch " + FormatGeneral(shot.pitch) + "\n";
}

void AudioLog::Write(const Engine::OneShot& shot) { std::fputs(Line(shot).c_str(), file_.get()); }

bool AudioLog::Close(std::string& error) {
  const bool written = std::ferror(file_.get()) == 0;
  // release() gives up ownership first, so the destructor does not close the file again. fclose
  // can fail by itself when it flushes the last buffered text.
  const bool closed = std::fclose(file_.release()) == 0;
  if (written && closed) return true;
  error = "--audio-log: '" + path_ + "' could not be written whole";
  return false;
}

}  // namespace Lodestride
