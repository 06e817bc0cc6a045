#include "install/app/app_startup.h"

#include <cstdio>
#include <string>

#include "dos/critical_error.h"
#include "install/app/app.h"
#include "install/app/disk_error.h"
#include "install/app/readme_viewer.h"
#include "install/data/install_dat.h"
#include "install/data/program_path.h"
#include "install/state/globals.h"
#include "install/state/result_codes.h"
#include "install/sysfiles/system_file_reader.h"

const char* const missingInformationFileText =
    "*****\n* Error: Unable to load information file for installation\n"
    "*        to proceed. Hit any key to quit...\n*****";

namespace {

// The distribution is where the program was started from: src_drive and
// src_dir; false, with both empty, when its path cannot say.
bool locateDistribution(const char* program_path) {
  static_assert(sizeof src_dir == kProgramDirectoryBytes, "a directory splitProgramPath gives fits");
  const support::Result<ProgramPlace> place = splitProgramPath(program_path);
  std::snprintf(src_drive, sizeof src_drive, "%s", place.ok() ? place->drive.c_str() : "");
  std::snprintf(src_dir, sizeof src_dir, "%s", place.ok() ? place->directory.c_str() : "");
  return place.ok();
}

}  // namespace

int installerMain(int argc, char** argv, const StartupIO& io) {
  installFailed = 0;
  fputs("\nLoading...\n", io.out);
  fflush(io.out);
  const bool located = argc > 0 && locateDistribution(argv[0]);
  dos::harderr(handlerDiskError);
  if (!located || readFileDat() != kSuccess) {
    fputs(missingInformationFileText, io.out);
    fflush(io.out);
    io.readKey();
    fputs("\n", io.out);  // the prompt after it on a line of its own
    return kExitNotInstalled;
  }
  const std::string readme = std::string(src_drive) + src_dir + fileReadMe;
  readFile(readme.c_str());
  ReadERRORCODE = readSystemFiles();

  auto* app = new TMyApp;
  app->run();
  deleteFile();
  deleteSystemFiles();
  deleteFileDat();
  // The terminal goes back to text mode with the application.
  delete app;
  return installFailed ? kExitNotInstalled : 0;
}
