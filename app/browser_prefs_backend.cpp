/*
 * Keeps the whole preference store as one text in localStorage, with a fallback copy under a
 * second key. Two small JavaScript functions carry strings across the WebAssembly boundary and
 * turn a thrown error into a null or a 0. Load tries the main key, then the backup, and leaves in
 * mainDamaged_ and kept_ what Save needs: where the old text goes, and what to write back beside
 * the values. Load therefore belongs before the first Save.
 */
#include "app/browser_prefs_backend.h"

#include <emscripten.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "engine/core/log.h"
#include "engine/store/prefs_document.h"

namespace Lodestride {
namespace {

// localStorage throws when it is full or switched off (private modes); both read as failures.
EM_JS(char*, StorageRead, (const char* key), {
  try {
    const value = localStorage.getItem(UTF8ToString(key));
    if (value === null) return 0;
    // One byte more than the text, for the terminating zero that stringToUTF8 writes.
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
  } catch (error) {
    console.warn("localStorage cannot be read:", error);
    return 0;
  }
});

EM_JS(int, StorageWrite, (const char* key, const char* value), {
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (error) {
    console.warn("localStorage cannot be written:", error);
    return 0;
  }
});

std::optional<std::string> Read(const char* key) {
  char* text = StorageRead(key);
  if (text == nullptr) return std::nullopt;
  std::string value(text);
  // StorageRead allocated this buffer with _malloc and passed it on, so it is freed here once
  // copied.
  std::free(text);
  return value;
}

// kDamagedKey + "-<UTC time>", with -2, -3, ... after it when taken: no damaged copy is ever
// written over by a later one.
std::string FreeDamagedKey() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
  const std::string base = std::string(BrowserPrefsBackend::kDamagedKey) + "-" + stamp;
  std::string key = base;
  for (int n = 2; Read(key.c_str()); ++n) key = base + "-" + std::to_string(n);
  return key;
}

}  // namespace

Engine::PrefsLoad BrowserPrefsBackend::Load() {
  Engine::PrefsLoad load;
  mainDamaged_ = false;
  kept_ = {};
  for (const char* key : {kKey, kBackupKey}) {
    const std::optional<std::string> text = Read(key);
    if (!text) continue;
    Engine::PrefsData data;
    Engine::PrefsDocumentRead read;
    if (const auto problem = Engine::ReadPrefsDocument(*text, data, &read)) {
      load.errors.push_back(std::string("saved game '") + key + "' is damaged: " + *problem);
      // Remembered even when the backup then reads well: the next Save puts the damaged text under
      // a key of its own and leaves the good backup alone.
      if (key == kKey) mainDamaged_ = true;
      continue;
    }
    if (key == kBackupKey) load.warnings.push_back("the saved game was missing or damaged; reading its previous copy");
    for (std::string& error : read.errors) load.errors.push_back(std::move(error));
    for (std::string& warning : read.warnings) load.warnings.push_back(std::move(warning));
    load.data = std::move(data);
    // Copied before the next line moves read.kept away; the other way round, later saves would
    // lose it.
    kept_ = read.kept;
    load.kept = std::move(read.kept);
    return load;
  }
  return load;
}

bool BrowserPrefsBackend::Save(const Engine::PrefsData& data) {
  const std::optional<std::string> current = Read(kKey);
  if (current) {
    // A damaged copy is kept for a look later; a good one becomes the previous copy.
    const std::string aside = mainDamaged_ ? FreeDamagedKey() : std::string(kBackupKey);
    // The old text has to be stored elsewhere before the main key is written. If this fails, the
    // main key stays untouched.
    if (!StorageWrite(aside.c_str(), current->c_str())) {
      Engine::Log::Error("prefs: cannot keep the previous saved game; not saving over it");
      return false;
    }
  }
  if (!StorageWrite(kKey, Engine::WritePrefsDocument(data, kept_).c_str())) {
    Engine::Log::Error("prefs: the browser refused to store the saved game (storage full or switched off)");
    return false;
  }
  mainDamaged_ = false;
  return true;
}

}  // namespace Lodestride
