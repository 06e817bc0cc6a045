// Replacing a system file by new text so that a failure on the way leaves
// the PC as it was.
//
// The old file is first renamed out of the way: to its backup name when one
// is asked for and DOS takes it (DOS renames onto no existing name, so an
// older backup survives), else to a holding name. The new file is then
// written under the old name in text mode. A write that fails or comes out
// short (a full disk, a failing drive) is rolled back: the new file goes and
// the old one gets its name back. Only once every file of the change is
// written does the holding copy go (commit).
#pragma once

#include <string>

class FileReplacement {
 public:
  enum class Aside { nothing, toBackup, toHolding };

  // `backup_path` may be null: the old file then only goes to `holding_path`.
  FileReplacement(const char* path, const char* backup_path, const char* holding_path)
      : path_(path), backup_path_(backup_path), holding_path_(holding_path) {}

  // False when the old file is there and cannot be moved (nothing changed).
  [[nodiscard]] bool moveAside();
  // Creates the file anew with `text` (line feeds written as CR LF). False
  // when it could not be created or not every byte reached the disk.
  [[nodiscard]] bool write(const std::string& text);
  // Puts the old file back under its name, as it was before moveAside.
  void rollBack();
  // The change stands: a holding copy is dropped.
  void commit();
  // The change stands, and the old file becomes `backup_path` in place of
  // an older backup; where that cannot be, it is dropped.
  void commitKeepingOldAs(const char* backup_path);

  Aside aside() const { return aside_; }

 private:
  const char* path_;
  const char* backup_path_;
  const char* holding_path_;
  Aside aside_ = Aside::nothing;
  bool created_ = false;
};
