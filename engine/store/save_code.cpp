/*
 * Wraps the preference document in text that survives copying, and unwraps it again. Export
 * encodes the document and appends a checksum of the raw document, not of the encoded text. Read
 * undoes this in order: strip whitespace, check the prefix, split off the checksum, decode,
 * compare, and only then parse.
 */
#include "engine/store/save_code.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/store/prefs_document.h"

namespace Engine {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // The subtraction gives an all-ones mask when the low bit is set and zero otherwise, so the
    // constant is applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Always eight lowercase digits, 0x1a giving "0000001a"; Read compares the checksum as text, so
// the leading zeros and the case matter.
std::string Hex(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return text;
}

std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t chunk = 0;
    for (size_t k = 0; k < 3; ++k) chunk = (chunk << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    // n input bytes give n + 1 characters, and '=' fills the rest: the single byte "A" becomes
    // "QQ==".
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(chunk >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t chunk = 0;
    int padding = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      const size_t value = kAlphabet.find(c);
      // Padding counts only in the last two places of the final group. Elsewhere '=' is refused as
      // a character outside the alphabet, and "QQ=Q" is refused because a character follows
      // padding.
      if (c == '=' && k >= 2 && i + 4 == text.size()) {
        ++padding;
      } else if (value == std::string_view::npos || padding > 0) {
        return std::nullopt;
      }
      chunk = (chunk << 6) | static_cast<uint32_t>(value == std::string_view::npos ? 0 : value);
    }
    out += static_cast<char>((chunk >> 16) & 0xFF);
    if (padding < 2) out += static_cast<char>((chunk >> 8) & 0xFF);
    if (padding < 1) out += static_cast<char>(chunk & 0xFF);
  }
  return out;
}

std::string WithoutSpaces(std::string_view code) {
  std::string kept;
  for (char c : code) {
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') kept += c;
  }
  return kept;
}

}  // namespace

std::string SaveCode::Export(const PrefsData& data) {
  const std::string document = WritePrefsDocument(data);
  return std::string(kPrefix) + Base64(document) + ":" + Hex(Crc32(document));
}

SaveCode::Import SaveCode::Read(std::string_view pasted) {
  const std::string code = WithoutSpaces(pasted);
  if (code.compare(0, kPrefix.size(), kPrefix) != 0) {
    return {std::nullopt, "not a save code of this game (it should start with " + std::string(kPrefix) + ")"};
  }
  const size_t checksumAt = code.rfind(':');
  // The prefix itself ends in ':', at index 6. Finding that one means there is no second colon,
  // and so no checksum.
  if (checksumAt < kPrefix.size()) return {std::nullopt, "the code is cut short: its checksum is missing"};
  const std::optional<std::string> document =
      FromBase64(std::string_view(code).substr(kPrefix.size(), checksumAt - kPrefix.size()));
  if (!document) return {std::nullopt, "the code holds characters a save code never has, or is cut short"};
  // Compared before parsing, so a mistyped code gets this message rather than a JSON error.
  if (Hex(Crc32(*document)) != code.substr(checksumAt + 1)) {
    return {std::nullopt, "the code does not match its checksum (mistyped or cut short)"};
  }
  PrefsData data;
  if (auto problem = ReadPrefsDocument(*document, data)) return {std::nullopt, "the saved game inside is damaged: " + *problem};
  return {std::move(data), ""};
}

}  // namespace Engine
