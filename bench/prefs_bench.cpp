// Preference store costs: a whole-store save of 1 MB of text through the file backend (what a
// pause costs with large terrain saves), and the in-memory set-and-get cycle components use.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/file_prefs_backend.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeTempFolder() {
  std::string pattern = (fs::temp_directory_path() / "lodestride-prefs-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// range(0) keys of 1 KB each; every iteration changes one of them so the save really writes.
void BM_FileSaveOfTextValues(benchmark::State& state) {
  const fs::path folder = MakeTempFolder();
  if (folder.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  Engine::Prefs::UseBackend(std::make_unique<Engine::FilePrefsBackend>(folder / "prefs.json"));
  const std::string value(1024, 'x');
  const int keys = static_cast<int>(state.range(0));
  for (int i = 0; i < keys; ++i) Engine::Prefs::SetString("Terrain" + std::to_string(i), value);

  int round = 0;
  for (auto _ : state) {
    Engine::Prefs::SetInt("round", ++round);
    if (!Engine::Prefs::Save()) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(keys) * 1024);
  Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
  fs::remove_all(folder);
}
BENCHMARK(BM_FileSaveOfTextValues)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_MemorySetAndGetString(benchmark::State& state) {
  Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
  for (int i = 0; i < 1000; ++i) Engine::Prefs::SetString("MineKey" + std::to_string(i), "v");
  const std::string key = "MineTerrain01-v2";
  std::string value(200, '0');
  for (auto _ : state) {
    value[0] = value[0] == '0' ? '1' : '0';
    Engine::Prefs::SetString(key, value);
    benchmark::DoNotOptimize(Engine::Prefs::GetString(key));
  }
}
BENCHMARK(BM_MemorySetAndGetString);

}  // namespace
