// `AudioLog`: the file `lodestride sim --audio-log FILE` writes, one line for every sound the
// game started, in the order they started:
//
//   frame 212 key Mine clip audio/clips/Mine3 source 0 volume 1 pitch 1.073512
//
// The key is "-" for a clip played by itself (a button's click); the source is the audio
// source's number in the run (the manager's ring makes them 0, 1, 2, ...).
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/audio_source.h"

namespace Lodestride {

class AudioLog {
 public:
  /// The log, opened for writing (an older one is replaced), or nothing with `error` saying why.
  static std::optional<AudioLog> Open(const std::string& path, std::string& error);

  static std::string Line(const Engine::OneShot& shot);
  void Write(const Engine::OneShot& shot);
  /// False when a line could not be written (a full disk); says so once in `error`.
  bool Close(std::string& error);

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  AudioLog(std::string path, std::FILE* file) : path_(std::move(path)), file_(file) {}

  std::string path_;
  std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace Lodestride
