#include "engine/store/file_prefs_backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <iterator>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/number_text.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::string_view kFormat = "lodestride-prefs";
constexpr int kVersion = 1;
constexpr size_t kShownValueLength = 40;
// Doubles below this in magnitude round to a finite float (FLT_MAX plus half its last step).
constexpr double kFloatRoundingLimit = std::numeric_limits<float>::max() + 0x1p103;

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  return fs::path(path.string() + std::string(suffix));
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

std::string SystemError(int error) { return std::strerror(error); }

// ---- Writing ---------------------------------------------------------------------------------

// Builds the document with one pass over the (ordered) data per section, one entry a line.
class DocumentWriter {
 public:
  explicit DocumentWriter(const PrefsData& data) : data_(data) {}

  std::string Write() {
    out_ = "{\n  \"format\": \"" + std::string(kFormat) + "\",\n  \"version\": " +
           std::to_string(kVersion) + ",\n";
    Section<int>("ints", [](int value) { return std::to_string(value); });
    out_ += ",\n";
    Section<float>("floats", [](float value) { return FloatText(value); });
    out_ += ",\n";
    Section<std::string>("strings", [this](const std::string& value) { return Text(value); });
    out_ += "\n}\n";
    return std::move(out_);
  }

  /// One line per key or text that was not valid UTF-8 (JSON cannot hold it; bad bytes replaced).
  const std::vector<std::string>& Warnings() const { return warnings_; }

 private:
  template <class T, class ToText>
  void Section(std::string_view name, ToText toText) {
    out_ += "  \"" + std::string(name) + "\": {";
    bool empty = true;
    for (const auto& [key, value] : data_) {
      const T* typed = std::get_if<T>(&value);
      if (typed == nullptr) continue;
      out_ += empty ? "\n    " : ",\n    ";
      currentKey_ = &key;
      out_ += Text(key);
      out_ += ": ";
      out_ += toText(*typed);
      empty = false;
    }
    out_ += empty ? "}" : "\n  }";
  }

  std::string Text(const std::string& text) {
    try {
      return json(text).dump();
    } catch (const json::type_error&) {
      warnings_.push_back("prefs: \"" + *currentKey_ +
                          "\" has text that is not valid UTF-8; saved with the bad bytes replaced");
      return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    }
  }

  // The shortest float text when it survives the reader's trip through double, else the exact
  // double; ".0" keeps whole numbers (and -0) floats in JSON.
  static std::string FloatText(float value) {
    std::string text = NumberText::FormatPersisted(value);
    if (!std::isfinite(value)) return "\"" + text + "\"";
    if (text.find_first_of(".E") == std::string::npos) text += ".0";
    if (static_cast<float>(std::strtod(text.c_str(), nullptr)) == value) return text;
    return json(static_cast<double>(value)).dump();
  }

  const PrefsData& data_;
  const std::string* currentKey_ = nullptr;
  std::string out_;
  std::vector<std::string> warnings_;
};

// Writes `text` to `path` and syncs it; on failure removes what it wrote and answers why.
std::optional<std::string> WriteSynced(const fs::path& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return "cannot write " + Quoted(path) + ": " + SystemError(errno);
  size_t written = 0;
  int error = 0;
  while (written < text.size() && error == 0) {
    const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
    if (count > 0) {
      written += static_cast<size_t>(count);
    } else if (count == 0 || errno != EINTR) {
      error = count == 0 ? EIO : errno;
    }
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return std::nullopt;
  ::unlink(path.c_str());
  return "cannot write " + Quoted(path) + ": " + SystemError(error);
}

bool SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

std::optional<std::string> Move(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (!error) return std::nullopt;
  return "cannot rename " + Quoted(from) + " to " + Quoted(to) + ": " + error.message();
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// ---- Reading ---------------------------------------------------------------------------------

std::string Shown(const json& value) {
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > kShownValueLength) text = text.substr(0, kShownValueLength) + "...";
  return text;
}

std::optional<PrefsValue> IntValue(const json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<uint64_t>();
    if (number <= static_cast<uint64_t>(INT_MAX)) return static_cast<int>(number);
  } else if (value.is_number_integer()) {
    const auto number = value.get<int64_t>();
    if (number >= INT_MIN && number <= INT_MAX) return static_cast<int>(number);
  }
  return std::nullopt;
}

std::optional<PrefsValue> FloatValue(const json& value) {
  if (value.is_number()) {
    const double number = value.get<double>();
    if (std::fabs(number) < kFloatRoundingLimit) return static_cast<float>(number);
  } else if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == "NaN" || text == "Infinity" || text == "-Infinity") {
      return *NumberText::TryParseFloat(text);
    }
  }
  return std::nullopt;
}

std::optional<PrefsValue> StringValue(const json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

struct SectionRule {
  const char* name;
  const char* expected;
  std::optional<PrefsValue> (*decode)(const json&);
};

constexpr SectionRule kSections[] = {
    {"ints", "a whole number in int range", IntValue},
    {"floats", "a number in float range, \"Infinity\", \"-Infinity\" or \"NaN\"", FloatValue},
    {"strings", "a string", StringValue},
};

// Fills `data` from the document; answers what is wrong with it, if anything.
std::optional<std::string> Decode(const json& document, PrefsData& data) {
  if (!document.is_object()) return "the document is " + Shown(document) + ", not an object";
  const auto format = document.find("format");
  if (format == document.end() || *format != kFormat) {
    return "\"format\" is " + (format == document.end() ? "missing" : Shown(*format)) +
           ", not \"" + std::string(kFormat) + "\"";
  }
  const auto version = document.find("version");
  if (version == document.end() || *version != kVersion) {
    return "\"version\" is " + (version == document.end() ? "missing" : Shown(*version)) +
           "; this game reads version " + std::to_string(kVersion);
  }
  for (const SectionRule& rule : kSections) {
    const auto section = document.find(rule.name);
    if (section == document.end() || !section->is_object()) {
      return "section \"" + std::string(rule.name) + "\" is missing or not an object";
    }
    for (const auto& [key, value] : section->items()) {
      std::optional<PrefsValue> decoded = rule.decode(value);
      if (!decoded) {
        return "\"" + std::string(rule.name) + "\": \"" + key + "\" holds " + Shown(value) +
               ", expected " + rule.expected;
      }
      if (!data.emplace(key, std::move(*decoded)).second) {
        return "\"" + key + "\" is in two sections";
      }
    }
  }
  return std::nullopt;
}

// nlohmann's text without its "[json.exception.parse_error.101] " tag; it names line and column.
std::string ParseProblem(const json::parse_error& error) {
  std::string text = error.what();
  const size_t tagEnd = text.find("] ");
  if (tagEnd != std::string::npos) text.erase(0, tagEnd + 2);
  return "not JSON: " + text;
}

enum class FileState { Missing, Good, Damaged };

struct FileRead {
  FileState state = FileState::Missing;
  PrefsData data;
  std::string problem;
};

FileRead Damaged(std::string problem) {
  return FileRead{FileState::Damaged, {}, std::move(problem)};
}

FileRead ReadFile(const fs::path& path) {
  std::error_code error;
  if (!fs::exists(path, error)) return FileRead{};
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return Damaged("cannot be read: " + SystemError(errno));
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  json document;
  try {
    document = json::parse(content);
  } catch (const json::parse_error& parseError) {
    return Damaged(ParseProblem(parseError));
  }
  FileRead read{FileState::Good, {}, {}};
  if (auto problem = Decode(document, read.data)) return Damaged(std::move(*problem));
  return read;
}

std::string DamageText(const fs::path& path, const std::string& problem) {
  return "prefs file " + Quoted(path) + " is damaged: " + problem;
}

}  // namespace

FilePrefsBackend::FilePrefsBackend(fs::path path) : path_(std::move(path)) {}

std::string FilePrefsBackend::Describe() const { return "file " + Quoted(path_); }

fs::path FilePrefsBackend::BackupPath() const { return WithSuffix(path_, ".bak"); }

PrefsLoad FilePrefsBackend::Load() {
  PrefsLoad load;
  FileRead main = ReadFile(path_);
  mainDamaged_ = main.state == FileState::Damaged;
  backupDamaged_ = false;
  if (main.state == FileState::Good) {
    load.data = std::move(main.data);
    return load;
  }
  if (mainDamaged_) load.errors.push_back(DamageText(path_, main.problem));

  FileRead backup = ReadFile(BackupPath());
  backupDamaged_ = backup.state == FileState::Damaged;
  if (backupDamaged_) load.errors.push_back(DamageText(BackupPath(), backup.problem));
  if (backup.state == FileState::Good) {
    const char* why = mainDamaged_ ? " unusable" : " missing";
    load.warnings.push_back("prefs file " + Quoted(path_) + why + "; reading the previous copy " +
                            Quoted(BackupPath()));
    load.data = std::move(backup.data);
  } else if (mainDamaged_ || backupDamaged_) {
    load.errors.push_back("prefs: no readable copy of " + Quoted(path_) +
                          "; starting with an empty store and keeping the damaged files");
  }
  return load;
}

bool FilePrefsBackend::Save(const PrefsData& data) {
  DocumentWriter writer(data);
  const std::string text = writer.Write();
  for (const std::string& warning : writer.Warnings()) Log::Warning(warning);

  if (auto failure = Replace(text)) {
    Log::Error("prefs: cannot save " + Quoted(path_) + ": " + *failure);
    return false;
  }
  mainDamaged_ = false;
  backupDamaged_ = false;
  if (!SyncFolder(path_.parent_path())) {
    Log::Warning("prefs: saved " + Quoted(path_) + " but could not sync its folder: " +
                 SystemError(errno));
  }
  return true;
}

std::optional<std::string> FilePrefsBackend::Replace(const std::string& text) {
  const fs::path folder = path_.parent_path();
  std::error_code error;
  if (!folder.empty() && !fs::is_directory(folder, error)) {
    fs::create_directories(folder, error);
    if (error) return "cannot create the folder " + Quoted(folder) + ": " + error.message();
  }
  const fs::path temporary = WithSuffix(path_, ".tmp");
  if (auto failure = WriteSynced(temporary, text)) return failure;

  fs::path oldMain;
  auto failure = SetAsideOldFiles(oldMain);
  if (!failure) failure = Move(temporary, path_);
  if (!failure) return std::nullopt;
  if (!oldMain.empty()) Move(oldMain, path_);
  ::unlink(temporary.c_str());
  return failure;
}

std::optional<std::string> FilePrefsBackend::SetAsideOldFiles(fs::path& oldMain) {
  if (backupDamaged_ && Exists(BackupPath())) {
    if (auto failure = MoveDamagedAside(BackupPath())) return failure;
  }
  if (!Exists(path_)) return std::nullopt;
  if (mainDamaged_) {
    if (auto failure = MoveDamagedAside(path_)) return failure;
    oldMain = WithSuffix(path_, ".damaged");
    return std::nullopt;
  }
  if (auto failure = Move(path_, BackupPath())) return failure;
  oldMain = BackupPath();
  return std::nullopt;
}

std::optional<std::string> FilePrefsBackend::MoveDamagedAside(const fs::path& damaged) {
  const fs::path aside = WithSuffix(damaged, ".damaged");
  if (auto failure = Move(damaged, aside)) return failure;
  Log::Warning("prefs: moved the damaged file " + Quoted(damaged) + " aside to " + Quoted(aside));
  return std::nullopt;
}

}  // namespace Engine
