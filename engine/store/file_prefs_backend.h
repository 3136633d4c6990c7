// The native preference backend: the whole store as one JSON document (prefs_document.h) in a
// file.
//
// A save never puts what was saved at risk: it writes <path>.tmp and syncs it, keeps the current
// good file as <path>.bak, renames the new file over <path> and syncs the folder. A load reads
// <path>, or <path>.bak when <path> is missing (a crash between the renames) or damaged. A damaged
// file is reported with its name and what is wrong, and is never silently replaced: the next save
// moves it aside to <name>.damaged-<UTC time> (never over an earlier one), so the good previous
// copy stays. A single value that does not read costs only that value (prefs_document.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/store/prefs_backend.h"

namespace Engine {

class FilePrefsBackend : public PrefsBackend {
 public:
  explicit FilePrefsBackend(std::filesystem::path path);

  PrefsLoad Load() override;
  bool Save(const PrefsData& data) override;
  std::string Describe() const override;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path BackupPath() const;

 private:
  /// Each answers why it failed, or nothing on success.
  std::optional<std::string> Replace(const std::string& text);
  /// Moves the current files out of the way of the new one; `oldMain` is where <path> went.
  std::optional<std::string> SetAsideOldFiles(std::filesystem::path& oldMain);
  /// Renames `damaged` to a name no other file has; `movedTo`, when given, learns where.
  std::optional<std::string> MoveDamagedAside(const std::filesystem::path& damaged,
                                              std::filesystem::path* movedTo);

  std::filesystem::path path_;
  // Damage found by the last Load, so the next save moves these files aside instead of rotating.
  bool mainDamaged_ = false;
  bool backupDamaged_ = false;
  // What the file read held beside its values, written back by every save.
  PrefsKept kept_;
};

}  // namespace Engine
