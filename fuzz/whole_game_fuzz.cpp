// The whole game started from a fuzzed save: the input is the prefs.json of a save folder, and
// the headless runner (app/sim_runner.h) starts the shipped level from it, lets the bot play a
// few frames and quits, as `lodestride sim` does. Whatever the file, the level starts and quits
// saving a store that reads; nothing the file held is lost: a file that read is the previous
// copy (prefs.json.bak) with every value it set aside or did not know kept in the new file, and
// a damaged file is moved aside whole.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/sim_runner.h"
#include "engine/core/log.h"
#include "engine/store/prefs_document.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 30;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) Fuzz::Fail(__FILE__, __LINE__, "cannot write " + path.string());
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The save folder, emptied, with `prefs` as its only file.
fs::path SaveFolder(std::string_view prefs) {
  const fs::path folder = fs::path(Fuzz::ScratchFolder()) / "saves";
  fs::remove_all(folder);
  fs::create_directories(folder);
  Write(folder / "prefs.json", prefs);
  return folder;
}

std::vector<std::string> DamagedCopies(const fs::path& folder) {
  std::vector<std::string> copies;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) copies.push_back(Read(entry.path()));
  }
  return copies;
}

void ExpectNothingLost(std::string_view input, const fs::path& folder) {
  Engine::PrefsData saved;
  Engine::PrefsDocumentRead savedRead;
  const auto problem = Engine::ReadPrefsDocument(Read(folder / "prefs.json"), saved, &savedRead);
  FUZZ_EXPECT(!problem, "the game saved a store that does not read: " + problem.value_or(""));

  Engine::PrefsData given;
  Engine::PrefsDocumentRead givenRead;
  if (Engine::ReadPrefsDocument(input, given, &givenRead)) {
    const std::vector<std::string> damaged = DamagedCopies(folder);
    FUZZ_EXPECT(damaged.size() == 1 && damaged.front() == input, "the damaged file was not moved aside whole");
    return;
  }
  FUZZ_EXPECT(Read(fs::path(folder) / "prefs.json.bak") == input, "the file the game started from is not the previous copy");
  for (const auto& [name, text] : givenRead.kept.setAside) {
    const auto kept = savedRead.kept.setAside.find(name);
    FUZZ_EXPECT(kept != savedRead.kept.setAside.end() && kept->second == text, "the set-aside \"" + name + "\" is lost");
  }
  FUZZ_EXPECT(savedRead.kept.unknown == givenRead.kept.unknown, "a top-level key the game does not know is lost");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = Fuzz::Text(data, size);
  const fs::path folder = SaveFolder(input);
  Engine::Log::SetEcho(false);
  {
    Lodestride::SimOptions options;
    options.content = Fuzz::ContentFolder();
    options.saveDir = folder.string();
    options.clockStart = 638500000000000000;
    Lodestride::SimRunner runner(options);
    const std::vector<std::string> problems = runner.Start();
    FUZZ_EXPECT(problems.empty(), "the shipped level does not start from this save:\n" + Joined(problems));
    runner.Play(kFrames);
    FUZZ_EXPECT(runner.Finish(), "the game could not save at quit");
  }
  ExpectNothingLost(input, folder);
  Engine::Log::Clear();
  return 0;
}
