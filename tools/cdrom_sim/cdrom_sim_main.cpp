// cdrom-sim: the driver on a simulated PC, for a person or a script.
//
// Loads the driver from a DEVICE= line, sends INIT (printing the driver's
// report), then serves the commands given as arguments, or one per line on
// standard input. A bad option or command prints why to standard error and
// ends the run with a non-zero exit code.
#include <algorithm>
#include <iostream>
#include <string>

#include "sim/pc/pc.h"
#include "tools/cdrom_sim/commands.h"
#include "tools/cdrom_sim/program_options.h"
#include "tools/common/audio_out.h"
#include "tools/common/command_line.h"
#include "tools/common/hex_text.h"
#include "tools/common/session.h"

namespace {

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

int fail(const std::string& why) {
  std::cerr << "cdrom-sim: " << tools::terminalSafe(why) << "\n";
  return kBadUsage;
}

// INIT with the driver's report on standard output; false when the driver
// is not there to take commands.
bool startDriver(tools::Session& session) {
  std::cout << session.start() << std::flush;
  if (!session.startFailure().empty()) {
    std::cerr << "cdrom-sim: INIT: " << tools::terminalSafe(session.startFailure()) << "\n";
    return false;
  }
  if (!session.driverStayed()) {
    std::cerr << "cdrom-sim: the driver did not stay resident\n";
    return false;
  }
  return true;
}

bool runOne(tools::Session& session, const tools::Words& words, bool echo) {
  if (echo) {
    std::cout << ">";
    for (const std::string& w : words) std::cout << " " << w;
    std::cout << "\n";
  }
  tools::CommandResult r = tools::runCommand(session, words, std::cout);
  std::cout << std::flush;
  if (!r.ok) std::cerr << "cdrom-sim: " << tools::terminalSafe(r.error) << "\n";
  return r.ok;
}

bool isCommandName(const std::string& word) {
  for (const tools::Command& c : tools::allCommands())
    if (word == c.name) return true;
  return false;
}

int runArguments(tools::Session& session, const tools::Words& words, bool echo) {
  for (const tools::Words& c : tools::groupCommands(words, isCommandName))
    if (!runOne(session, c, echo)) return kBadUsage;
  return 0;
}

// A script stops at its first failing command; a person goes on typing.
int runStandardInput(tools::Session& session, bool echo) {
  tools::InputLoop loop;
  loop.interactive = tools::standardInputIsTerminal();
  loop.prompt = [] { std::cout << "> " << std::flush; };
  bool allOk = true;
  loop.run = [&](std::string line) {
    line.resize(std::min(line.size(), line.find('#')));
    tools::Words words = tools::splitWords(line);
    if (words.empty()) return true;
    if (words[0] == "quit" || words[0] == "exit") return false;
    if (runOne(session, words, echo)) return true;
    allOk = false;
    return loop.interactive;
  };
  tools::runInputLoop(std::cin, loop);
  return allOk ? 0 : kBadUsage;
}

int finishAudio(tools::AudioOut* audio, int code) {
  return tools::finishForRun(audio, code, kBadUsage, "cdrom-sim", std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  support::Result<tools::ProgramOptions> parsed = tools::parseProgramOptions(argc, argv);
  if (!parsed.ok()) return fail(parsed.error());
  tools::ProgramOptions& options = parsed.value();
  if (options.help) {
    tools::printProgramUsage(std::cout);
    return 0;
  }
  if (support::Result<void> prepared = tools::prepareMachine(options, std::cerr); !prepared.ok()) return fail(prepared.error());

  tools::Session session(options.session);
  sim::Pc::requireOnlyOne("cdrom-sim");
  std::unique_ptr<tools::AudioOut> audio;  // after the session: it goes first, while the drive is there
  if (options.audioOut) {
    support::Result<std::unique_ptr<tools::AudioOut>> opened = tools::openForRun(*options.audioOut, "cdrom-sim", std::cerr);
    if (!opened.ok()) return fail(opened.error());
    audio = std::move(opened).value();
    if (audio) audio->connect(session.machine().drive());
  }
  if (!startDriver(session)) return finishAudio(audio.get(), kFailed);
  if (!options.commandWords.empty())
    return finishAudio(audio.get(), runArguments(session, options.commandWords, options.echo));
  return finishAudio(audio.get(), runStandardInput(session, options.echo));
}
