// The installer's file transfer moving 10 MiB (ten files of 1 MiB) from
// the distribution floppy's folder to the hard disk's, against `cp` of the
// same files between the same folders in the same run. copyFiles runs as
// the installer runs it: the files listed in INSTALL.DAT, through the
// simulated PC's DOS, its two meters moved, every copy stamped at the end.
// A third case copies byte by byte through the DOS layer's streams with a
// meter call per byte, the way the copy was first written, for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/baseline_reporter.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "dos/described_pc.h"
#include "dos/file_stream.h"
#include "install/app/meter.h"
#include "install/data/file_transfer.h"
#include "install/data/install_dat.h"
#include "install/state/globals.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 10;
constexpr size_t kFileBytes = 1u << 20;

struct Pc {
  fs::path root, floppy, hdd;
  std::vector<std::string> names;
  std::unique_ptr<dos::DescribedPc> machine;
};

// The PC, made once per run by main in its scratch folder: the files,
// INSTALL.DAT, the booted DOS.
Pc* g_pc = nullptr;
Pc& pc() { return *g_pc; }

std::unique_ptr<Pc> makePc(const fs::path& root) {
  auto p = std::make_unique<Pc>();
  Pc& made = *p;
  made.root = root;
  made.floppy = made.root / "floppy";
  made.hdd = made.root / "hdd";
  fs::create_directories(made.floppy);
  fs::create_directories(made.hdd / "CDROM");
  std::string dat = "[Params]\r\nTargetDriveName=C\r\nTargetDirName=\\CDROM\r\nTargetMinSize=0\r\n[Files]\r\n";
  std::vector<char> bytes(kFileBytes);
  uint32_t x = 12345;
  for (int i = 0; i < kFiles; ++i) {
    for (char& b : bytes) {
      x = x * 1103515245u + 12345u;
      b = static_cast<char>(x >> 16);
    }
    const std::string name = "FILE" + std::to_string(i) + ".BIN";
    std::ofstream(made.floppy / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    made.names.push_back(name);
    dat += name + "\r\n";
  }
  dat += "[End]\r\n";
  std::ofstream(made.floppy / "INSTALL.DAT", std::ios::binary) << dat;
  support::Result<dos::PcDescription> d = dos::parsePcDescription(
      "[drives.A]\nfolder = \"floppy\"\n[drives.C]\nfolder = \"hdd\"\n", made.root.string());
  if (!d.ok()) std::fprintf(stderr, "copy bench: %s\n", d.error().c_str());
  made.machine = std::make_unique<dos::DescribedPc>(std::move(*d));
  dos::boot(&made.machine->dos());
  std::strcpy(src_drive, "A:");
  std::strcpy(src_dir, "\\");
  if (readFileDat() != 1) std::fprintf(stderr, "copy bench: INSTALL.DAT not read\n");
  return p;
}

void shutDownPc() {
  deleteFileDat();
  dos::boot(nullptr);
}

bool copiesComplete() {
  for (const std::string& n : pc().names)
    if (fs::file_size(pc().hdd / "CDROM" / n) != kFileBytes) return false;
  return true;
}

void BM_Cp(benchmark::State& state) {
  std::vector<std::string> args = {"cp"};
  for (const std::string& n : pc().names) args.push_back((pc().floppy / n).string());
  args.push_back((pc().hdd / "CDROM").string() + "/");
  for (auto _ : state) {
    if (!support::runProgram(args).ok()) {
      state.SkipWithError("cp failed");
      return;
    }
  }
  if (!copiesComplete()) state.SkipWithError("cp left a short copy");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * kFileBytes);
}

void BM_CopyFiles(benchmark::State& state) {
  // The meters of the "System Running" dialog, not on any screen: what is
  // measured is the copy, not the painting of the terminal.
  TMeter pm(TRect(1, 2, 38, 5), "Transferring...", 0, 300);
  const int gauge = static_cast<int>((totFileSize + 9999) / 10000);
  TMeter all(TRect(1, 6, 38, 9), "All files...", 0, gauge);
  for (auto _ : state) {
    allFilesAccumulator = 0;
    if (copyFiles(&pm, &all, gauge) != 1) {
      state.SkipWithError("copyFiles failed");
      return;
    }
  }
  if (!copiesComplete()) state.SkipWithError("copyFiles left a short copy");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * kFileBytes);
}

// One byte per stream call and a meter call per byte.
void BM_ByteByByteThroughStreams(benchmark::State& state) {
  TMeter pm(TRect(1, 2, 38, 5), "Transferring...", 0, 300);
  for (auto _ : state) {
    for (const std::string& n : pc().names) {
      dos::File* in = dos::fopen(("A:\\" + n).c_str(), "rb");
      dos::File* out = dos::fopen(("C:\\CDROM\\" + n).c_str(), "wb");
      int16_t count = 0;
      for (int c = dos::fgetc(in); c != dos::kEof; c = dos::fgetc(in)) {
        dos::fputc(c, out);
        pm.setValue(count++);
      }
      dos::fclose(in);
      dos::fclose(out);
    }
  }
  if (!copiesComplete()) state.SkipWithError("short copy");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * kFileBytes);
}

BENCHMARK(BM_Cp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ByteByByteThroughStreams)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const support::Result<support::ScratchFolder> scratch =
      support::ScratchFolder::make("copy-bench", support::ScratchFolder::Removal::alsoAtExitAndSignal);
  if (!scratch.ok()) {
    std::fprintf(stderr, "%s\n", scratch.error().c_str());
    return 2;
  }
  std::unique_ptr<Pc> made = makePc(scratch->path());
  g_pc = made.get();
  bench::BaselineReporter reporter(
      "BM_Cp", "Speed against cp of the same 10 MiB (target for copyFiles: at least 0.5):",
      [](const std::string& name, double ms, double cp_ms) {
        std::printf("  %-40s %8.1f ms  %5.2f of cp's speed\n", name.c_str(), ms, cp_ms / ms);
      });
  const int result = bench::runBenchmarks(argc, argv, reporter);
  shutDownPc();
  return result;
}
