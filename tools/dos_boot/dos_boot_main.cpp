// dos-boot: DOS's start-up on a simulated PC, then a tiny DOS prompt on its
// CD-ROM drive.
//
//   dos-boot --pc FILE [--disc IMAGE] [--config NAME] [--audio-out FILE] [command ...]
//   dos-boot --dos FLOPPY.IMG --pc FILE [--disc IMAGE] [--transcript] [--audio-out FILE]
//            [--pc-time-limit SECONDS] [--real-time-limit SECONDS] [line ...]
//
// Prints what DOS shows while it starts (CONFIG.SYS's drivers with their
// reports, AUTOEXEC.BAT's CD-ROM extension program with the drive letter it
// gives, the disc's directory), then runs the commands given as arguments,
// or one per line on standard input. Exit code 0 when the CD-ROM drive came
// up and every command worked, 1 when not, 2 for options or input files it
// cannot use, 3 when no CD-ROM drive got a letter (and so no prompt ran).

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/pc/pc.h"
#include "tools/common/audio_out.h"
#include "tools/common/command_line.h"
#include "tools/common/hex_text.h"
#include "tools/dos_boot/dos_line_editor.h"
#include "tools/dos_boot/dos_prompt.h"
#include "tools/dos_boot/pc_commands.h"
#include "tools/dos_boot/real_dos_run.h"
#include "tools/dos_boot/start_up.h"
#include "tools/dos_boot/terminal_keys.h"
#include "tools/dos_boot/terminal_session.h"

namespace {

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;
constexpr int kNoCdromDrive = 3;

void usage(std::ostream& out) {
  out << "usage: dos-boot --pc FILE [--disc IMAGE] [--config NAME] [--audio-out FILE] [command ...]\n"
         "  --pc FILE        the PC's description (TOML), e.g. scratch/demo-pc/pc.toml\n"
         "  --disc IMAGE     a disc in the CD-ROM drive (.iso, or .cue with its BIN files)\n"
         "  --config NAME    the CONFIG.SYS startup menu's choice (default: its menudefault)\n"
         "  --audio-out FILE the CD-ROM drive's audio output from the PC's start on, silence\n"
         "                   included, as a 44.1 kHz 16-bit stereo WAV file; \"default\" plays\n"
         "                   it on this computer's sound device instead\n"
         "  --dos FLOPPY.IMG start the PC under the real DOS kernel and shell of that boot floppy\n"
         "                   instead (its lines are typed at the DOS prompt; see below); a drive's\n"
         "                   free_bytes below its image's free space is what DOS then counts there,\n"
         "                   the free clusters beyond it marked bad\n"
         "  --transcript     with --dos: print everything written to the screen, not the last screen\n"
         "  --pc-time-limit SECONDS   with --dos: how long in the PC's time DOS may run without\n"
         "                   waiting for a key (default 120 for a script, none at a terminal; 0: none)\n"
         "  --real-time-limit SECONDS with --dos: the real time the whole run may take (default\n"
         "                   300 for a script, none at a terminal; 0: none)\n"
         "With --dos, each argument after the options is a line typed at the prompt, ended by Enter\n"
         "(none: standard input's lines, or at a terminal each key as the person presses it, Ctrl-D\n"
         "to end, Ctrl-] for a command to the PC, Ctrl-C DOS's, twice to stop); the run ends when\n"
         "DOS waits with nothing left to type. A line that begins with '!' goes to the PC instead,\n"
         "when DOS next waits for a key (at Ctrl-]'s prompt, the same without the '!'):\n";
  dosboot::printPcCommandHelp(out);
  out << "Exit code with --dos: 0 when the run ended with DOS waiting for a key after the shell's\n"
         "prompt was reached, 1 when the prompt never came or a copy back or a command to the PC\n"
         "failed, 2 for options, images or lines it cannot use, 4 when a limit ended the run (what\n"
         "DOS wrote is copied back all the same), 130 when Ctrl-C stopped it at a terminal.\n"
         "Without --dos, after start-up, commands as arguments or one per line on standard input:\n";
  dosboot::DosPrompt::printHelp(out);
}

int fail(const std::string& why) {
  std::cerr << "dos-boot: " << why << "\n";
  return kBadUsage;
}

int finishAudio(tools::AudioOut* audio, int code) {
  return tools::finishForRun(audio, code, kFailed, "dos-boot", std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  dosboot::StartOptions options;
  std::optional<std::string> audioOutPath;
  dosboot::RealDosOptions realDos;
  std::vector<std::string> commandWords;
  std::optional<double> pcTimeLimit, realTimeLimit;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--help" || a == "-h") {
      usage(std::cout);
      return 0;
    } else if (a == "--pc" || a == "--disc" || a == "--config") {
      const char* v = value();
      if (!v) return fail(a + " needs a value (--help lists the options)");
      (a == "--pc" ? options.pcFile : a == "--disc" ? options.discPath : options.configBlock) = v;
    } else if (a == "--audio-out") {
      const char* v = value();
      if (!v) return fail("--audio-out needs a WAV file to write, or \"default\" for the computer's sound device");
      audioOutPath = v;
    } else if (a == "--dos") {
      const char* v = value();
      if (!v) return fail(a + " needs a value (--help lists the options)");
      realDos.bootFloppy = v;
    } else if (a == "--transcript") {
      realDos.transcript = true;
    } else if (a == "--pc-time-limit" || a == "--real-time-limit") {
      const char* v = value();
      const std::optional<double> seconds = v ? tools::parseSeconds(v) : std::nullopt;
      if (!seconds) return fail(a + " takes SECONDS, a number from 0 to 86400 (0: no limit)");
      (a == "--pc-time-limit" ? pcTimeLimit : realTimeLimit) = *seconds;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-' && commandWords.empty()) {
      return fail("unknown option '" + a + "' (--help lists them)");
    } else {
      commandWords.push_back(a);
    }
  }
  if (options.pcFile.empty()) return fail("no PC to start: give --pc FILE (as scratch/demo-pc/pc.toml)");
  if (realDos.transcript && realDos.bootFloppy.empty()) return fail("--transcript goes with --dos FLOPPY.IMG");
  if ((pcTimeLimit || realTimeLimit) && realDos.bootFloppy.empty())
    return fail(std::string(pcTimeLimit ? "--pc-time-limit" : "--real-time-limit") + " goes with --dos FLOPPY.IMG");
  if (!realDos.bootFloppy.empty() && !options.configBlock.empty())
    return fail("--config goes without --dos: the real DOS shows its own menu");

  dosboot::StartUp startUp;
  std::unique_ptr<tools::AudioOut> audio;  // after startUp: it goes first, while the drive is there
  if (audioOutPath) {
    support::Result<std::unique_ptr<tools::AudioOut>> opened = tools::openForRun(*audioOutPath, "dos-boot", std::cerr);
    if (!opened.ok()) return fail(opened.error());
    audio = std::move(opened).value();
    options.audioOut = audio.get();
  }
  if (!realDos.bootFloppy.empty()) {
    realDos.pcFile = options.pcFile;
    realDos.discPath = options.discPath;
    realDos.lines = commandWords;
    realDos.fromTerminal = tools::standardInputIsTerminal();
    realDos.fromInput = !realDos.fromTerminal;
    realDos.limits = dosboot::defaultLimits(realDos.fromTerminal && commandWords.empty());
    if (pcTimeLimit) realDos.limits.virtualNs = static_cast<uint64_t>(*pcTimeLimit * 1e9);
    if (realTimeLimit) realDos.limits.realMs = static_cast<uint32_t>(*realTimeLimit * 1000);
    realDos.audioOut = audio.get();
    return finishAudio(audio.get(), dosboot::runRealDos(realDos, std::cout, std::cerr));
  }
  dosboot::StartResult result = startUp.run(options, std::cout, std::cerr);
  if (result != dosboot::StartResult::badInput) sim::Pc::requireOnlyOne("dos-boot");
  std::cout << std::flush;
  if (result == dosboot::StartResult::badInput) return finishAudio(audio.get(), kBadUsage);
  if (startUp.cdromDrives().empty()) return finishAudio(audio.get(), kNoCdromDrive);

  dosboot::DosPrompt prompt(startUp.cdromDrives(), startUp.dosDriveLetters(), std::cout, std::cerr);
  bool allOk = result == dosboot::StartResult::ready;
  tools::InputLoop loop;
  loop.prompt = [&] { std::cout << "\n" << prompt.prompt() << std::flush; };
  loop.echo = [&](const std::string& line) { std::cout << "\n" << prompt.prompt() << line << "\n" << std::flush; };
  loop.run = [&](const std::string& line) {
    if (!prompt.run(line)) allOk = false;
    std::cout << std::flush;
    return !prompt.exitRequested();
  };

  if (!commandWords.empty()) {
    auto isName = [](const std::string& w) { return dosboot::DosPrompt::isCommandName(w.substr(0, w.find(' '))); };
    for (const tools::Words& words : tools::groupCommands(commandWords, isName)) {
      std::string line;
      for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
      loop.echo(line);
      if (!loop.run(line)) break;
    }
    return finishAudio(audio.get(), allOk ? 0 : kFailed);
  }

  if (!tools::standardInputIsTerminal()) {
    tools::runInputLoop(std::cin, loop);
    return finishAudio(audio.get(), allOk ? 0 : kFailed);
  }
  // A person at a terminal: the keys come one by one and the line is edited
  // as DOS edits it, so that the cursor keys never reach the command.
  dosboot::TerminalSession terminal;
  dosboot::TerminalKeyReader keys([&terminal](int timeoutMs) { return terminal.readByte(timeoutMs); });
  dosboot::DosLineEditor editor(keys, std::cout);
  std::optional<std::string> line;
  do {
    loop.prompt();
  } while ((line = editor.readLine()) && loop.run(*line));
  return finishAudio(audio.get(), allOk ? 0 : kFailed);
}
