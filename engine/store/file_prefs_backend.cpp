/*
 * Loads and saves the preference store as one file, with the previous copy beside it to fall back
 * on. Load remembers in two flags which of the files was damaged, and in kept_ what the file held
 * beside its values; Save relies on both. Replace writes the new text to a temporary file, has
 * SetAsideOldFiles clear the main name and then renames the new file to it. The helpers hand
 * failures up as optional texts, where an empty optional means success, and Save logs them.
 */
#include "engine/store/file_prefs_backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/store/prefs_document.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  return fs::path(path.string() + std::string(suffix));
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

std::string SystemError(int error) { return std::strerror(error); }

// Writes `text` to `path` and syncs it; on failure removes what it wrote and answers why.
std::optional<std::string> WriteSynced(const fs::path& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return "cannot write " + Quoted(path) + ": " + SystemError(errno);
  size_t written = 0;
  int error = 0;
  while (written < text.size() && error == 0) {
    // One write may take only part of the text, so each round goes on after the bytes already
    // written. A call interrupted by a signal (EINTR) is simply tried again.
    const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
    if (count > 0) {
      written += static_cast<size_t>(count);
    } else if (count == 0 || errno != EINTR) {
      // A count of 0 sets no errno, so EIO stands in for it and ends the loop, which would
      // otherwise spin.
      error = count == 0 ? EIO : errno;
    }
  }
  // The data has to be on disk before the caller renames the file, or a crash could leave the
  // final name on a file with missing content.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // Closing can still report a write error; an earlier error is kept, as it is the first cause.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return std::nullopt;
  ::unlink(path.c_str());
  return "cannot write " + Quoted(path) + ": " + SystemError(error);
}

// A rename changes the folder, not the file, so it is sure to outlast a power cut only once the
// folder itself is synced.
bool SyncFolder(const fs::path& folder) {
  // A bare file name such as "prefs.json" has an empty parent path, which means the current
  // folder.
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
  // The overload with an error code answers false when the check itself fails, instead of
  // throwing.
  return fs::exists(path, error);
}

// ---- Reading ---------------------------------------------------------------------------------

enum class FileState { Missing, Good, Damaged };

struct FileRead {
  FileState state = FileState::Missing;
  PrefsData data;
  std::string problem;
  PrefsDocumentRead document;
};

FileRead Damaged(std::string problem) {
  return FileRead{FileState::Damaged, {}, std::move(problem), {}};
}

FileRead ReadFile(const fs::path& path) {
  std::error_code error;
  if (!fs::exists(path, error)) return FileRead{};
  std::ifstream in(path, std::ios::binary);
  // A file that is there but does not open counts as damaged, not missing, so Load reports it and
  // the next Save does not rotate it over the previous copy.
  if (!in.is_open()) return Damaged("cannot be read: " + SystemError(errno));
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  FileRead read{FileState::Good, {}, {}, {}};
  // A problem answered here condemns the whole document; single values that did not read are
  // listed in read.document and leave the state Good.
  if (auto problem = ReadPrefsDocument(content, read.data, &read.document)) {
    return Damaged(std::move(*problem));
  }
  return read;
}

std::string DamageText(const fs::path& path, const std::string& problem) {
  return "prefs file " + Quoted(path) + " is damaged: " + problem;
}

// "prefs file "<path>": <line>", without the line's own "prefs: ".
std::string FileLine(const fs::path& path, std::string_view line) {
  constexpr std::string_view kOwn = "prefs: ";
  if (line.substr(0, kOwn.size()) == kOwn) line.remove_prefix(kOwn.size());
  return "prefs file " + Quoted(path) + ": " + std::string(line);
}

// The values of a file that read, with what it set aside and why.
void TakeGoodRead(FileRead& read, const fs::path& path, PrefsLoad& load, PrefsKept& kept) {
  for (const std::string& error : read.document.errors) load.errors.push_back(FileLine(path, error));
  for (const std::string& warning : read.document.warnings) {
    load.warnings.push_back(FileLine(path, warning));
  }
  load.data = std::move(read.data);
  // Copied here and moved on the next line, so the load result and the backend both get it. In the
  // other order this would copy from an emptied value.
  load.kept = read.document.kept;
  kept = std::move(read.document.kept);
}

// "20270103-004512": when a damaged file was set aside, so each keeps a name of its own.
std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// <name>.damaged-<time>, with -2, -3, ... after it when that name is taken.
fs::path FreeDamagedName(const fs::path& damaged) {
  const std::string base = damaged.string() + ".damaged-" + TimeStamp();
  fs::path name = base;
  // The name must be free because a rename replaces an existing file without asking.
  for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n);
  return name;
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
  // If neither file reads, this stays empty, so a later save does not write back what an earlier
  // load had kept.
  kept_ = {};
  if (main.state == FileState::Good) {
    TakeGoodRead(main, path_, load, kept_);
    return load;
  }
  if (mainDamaged_) load.errors.push_back(DamageText(path_, main.problem));

  // Reached when the main file is missing or damaged. When both files are missing, as on a first
  // run, the load comes back empty and without messages.
  FileRead backup = ReadFile(BackupPath());
  backupDamaged_ = backup.state == FileState::Damaged;
  if (backupDamaged_) load.errors.push_back(DamageText(BackupPath(), backup.problem));
  if (backup.state == FileState::Good) {
    const char* why = mainDamaged_ ? " unusable" : " missing";
    load.warnings.push_back("prefs file " + Quoted(path_) + why + "; reading the previous copy " +
                            Quoted(BackupPath()));
    TakeGoodRead(backup, BackupPath(), load, kept_);
  } else if (mainDamaged_ || backupDamaged_) {
    load.errors.push_back("prefs: no readable copy of " + Quoted(path_) +
                          "; starting with an empty store and keeping the damaged files");
  }
  return load;
}

bool FilePrefsBackend::Save(const PrefsData& data) {
  const std::string text = WritePrefsDocument(data, kept_);

  if (auto failure = Replace(text)) {
    Log::Error("prefs: cannot save " + Quoted(path_) + ": " + *failure);
    return false;
  }
  // The main file is now the one just written, so the next save may rotate it to the previous
  // copy. After a failed save the flags stay set and the next try still moves the damaged files
  // aside.
  mainDamaged_ = false;
  backupDamaged_ = false;
  // The new file is already in place here, so a failed folder sync is only a warning and the save
  // still counts.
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
  // It lies in the same folder as the target, since a rename cannot cross file systems. Until it
  // is fully written, the old files are not touched.
  const fs::path temporary = WithSuffix(path_, ".tmp");
  if (auto failure = WriteSynced(temporary, text)) return failure;

  fs::path oldMain;
  auto failure = SetAsideOldFiles(oldMain);
  if (!failure) failure = Move(temporary, path_);
  if (!failure) return std::nullopt;
  // oldMain is filled only once the main file has left its name, so it tells where to fetch that
  // file back from when the new one could not take its place.
  if (!oldMain.empty()) Move(oldMain, path_);
  ::unlink(temporary.c_str());
  return failure;
}

std::optional<std::string> FilePrefsBackend::SetAsideOldFiles(fs::path& oldMain) {
  // A damaged previous copy goes first, because rotating the main file onto its name would
  // overwrite it.
  if (backupDamaged_ && Exists(BackupPath())) {
    if (auto failure = MoveDamagedAside(BackupPath(), nullptr)) return failure;
  }
  // With no main file there is nothing to rotate, so a good previous copy that Load fell back on
  // stays where it is.
  if (!Exists(path_)) return std::nullopt;
  // A damaged main file must not become the previous copy, where it would replace the good one.
  if (mainDamaged_) return MoveDamagedAside(path_, &oldMain);
  if (auto failure = Move(path_, BackupPath())) return failure;
  oldMain = BackupPath();
  return std::nullopt;
}

std::optional<std::string> FilePrefsBackend::MoveDamagedAside(const fs::path& damaged,
                                                              fs::path* movedTo) {
  const fs::path aside = FreeDamagedName(damaged);
  if (auto failure = Move(damaged, aside)) return failure;
  if (movedTo != nullptr) *movedTo = aside;
  Log::Warning("prefs: moved the damaged file " + Quoted(damaged) + " aside to " + Quoted(aside));
  return std::nullopt;
}

}  // namespace Engine
