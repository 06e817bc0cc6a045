// Replacing C:\CONFIG.SYS or C:\AUTOEXEC.BAT through the install journal:
// the old file goes to its backup first, the new one takes the free name,
// and every step can be undone until the install is done. A name the change
// needs that something else holds refuses the change before anything moves,
// with the code and WriteERRORFILE saying what is in the way.
#pragma once

#include <string>

struct SystemFileNames {
  const char* path;
  const char* backup;   // the old file's backup name
  const char* holding;  // where the old file waits when an older backup is kept
  const char* older_backup_holding;  // where an older backup waits when it gives way
};

// What to do with a backup left by an earlier run.
enum class OlderBackup {
  keep,      // it stays; the old file only waits under the holding name
  giveWay,   // the old file becomes the backup; the older one goes at commit
};

struct ReplaceResult {
  int code;        // kSuccess, or the code of what refused or failed
  bool backed_up;  // the old file is now under its backup name
};

ReplaceResult replaceSystemFile(const SystemFileNames& names, OlderBackup older, const std::string& text,
                                const std::string& tail);

// Rewrites a file this install has already made: no second backup.
int rewriteSystemFile(const char* path, const std::string& text, const std::string& tail);

// Classifies a failed write of `path` (after any critical error the handler
// reported) into the code that names the cause, and sets WriteERRORFILE.
int writeFailureCode(const std::string& path, bool opened, int open_error);
