// Save codes as a player pastes them (engine/store/save_code.h). Whatever the paste, the code is
// taken or refused with a reason; a code taken exports again to a code that reads to the same
// store. Since a mutated code seldom keeps its checksum, each input is also wrapped as a sound
// code of its own bytes: that code must be taken exactly when the bytes read as a store document,
// and give the same values.
#include <cstdio>

#include "engine/core/log.h"
#include "engine/store/prefs_document.h"
#include "engine/store/save_code.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/prefs_values.h"

namespace {

using Engine::SaveCode;

std::string Base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) {
      group = group << 8 | (i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    const size_t present = bytes.size() - i >= 3 ? 4 : bytes.size() - i + 1;
    for (size_t k = 0; k < 4; ++k) out += k < present ? kAlphabet[group >> (18 - 6 * k) & 63] : '=';
  }
  return out;
}

// The checksum of PNG and zip, bit by bit.
uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    for (int bit = 0; bit < 8; ++bit) {
      const bool low = ((crc ^ (byte >> bit)) & 1u) != 0;
      crc = (crc >> 1) ^ (low ? 0xEDB88320u : 0u);
    }
  }
  return ~crc;
}

std::string SoundCode(std::string_view document) {
  char checksum[9];
  std::snprintf(checksum, sizeof checksum, "%08x", static_cast<unsigned>(Crc32(document)));
  return std::string(SaveCode::kPrefix) + Base64(document) + ":" + checksum;
}

void ExpectTakenOrRefused(const SaveCode::Import& imported) {
  FUZZ_EXPECT(imported.data.has_value() == imported.problem.empty(),
              "a code was " + std::string(imported.data ? "taken with" : "refused without") + " a reason");
  if (!imported.data) return;
  const SaveCode::Import again = SaveCode::Read(SaveCode::Export(*imported.data));
  FUZZ_EXPECT(again.data && Fuzz::SameValues(*again.data, *imported.data),
              "a taken code exported again does not give the same store: " + again.problem);
}

void ExpectSoundCodeReadsAsItsDocument(std::string_view document) {
  const SaveCode::Import imported = SaveCode::Read(SoundCode(document));
  Engine::PrefsData values;
  const auto problem = Engine::ReadPrefsDocument(document, values);
  FUZZ_EXPECT(imported.data.has_value() == !problem,
              "a sound code is " + std::string(imported.data ? "taken" : "refused (" + imported.problem + ")") +
                  " while its document " + (problem ? "does not read: " + *problem : std::string("reads")));
  if (imported.data) {
    FUZZ_EXPECT(Fuzz::SameValues(*imported.data, values), "a sound code gives other values than its document");
  }
  ExpectTakenOrRefused(imported);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine::Log::SetEcho(false);
  const std::string_view text = Fuzz::Text(data, size);
  ExpectTakenOrRefused(SaveCode::Read(text));
  ExpectSoundCodeReadsAsItsDocument(text);
  Engine::Log::Clear();
  return 0;
}
