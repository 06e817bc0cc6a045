#include "dos/int21/program_arguments.h"

#include <stdint.h>

#include "pmode/real_call.h"

namespace dos {
namespace {

constexpr uint16_t kPspEnvironmentSegment = 0x2C;
constexpr uint16_t kPspCommandTail = 0x80;
// An environment is at most 32 KB; a block without its end is not read past that.
constexpr uint32_t kEnvironmentLimit = 0x8000;

uint8_t byteAt(uint16_t segment, uint32_t offset) {
  return *static_cast<const volatile uint8_t*>(pmode::linear(static_cast<uint32_t>(segment) * 16u + offset));
}

// The path after the environment's strings: an empty string ends them,
// a word count (1) follows, then the path.
std::string programPath(uint16_t environment) {
  if (environment == 0) return "";
  uint32_t at = 0;
  while (at + 1 < kEnvironmentLimit && !(byteAt(environment, at) == 0 && byteAt(environment, at + 1) == 0)) ++at;
  if (at + 1 >= kEnvironmentLimit) return "";
  at += 2;
  const uint16_t count = static_cast<uint16_t>(byteAt(environment, at) | (byteAt(environment, at + 1) << 8));
  if (count == 0) return "";
  at += 2;
  std::string path;
  while (at < kEnvironmentLimit && byteAt(environment, at) != 0) path += static_cast<char>(byteAt(environment, at++));
  return path;
}

}  // namespace

ProgramArguments programArguments() {
  const uint16_t psp = pmode::pspSegment();
  const uint16_t environment =
      static_cast<uint16_t>(byteAt(psp, kPspEnvironmentSegment) | (byteAt(psp, kPspEnvironmentSegment + 1) << 8));
  ProgramArguments p;
  p.args.push_back(programPath(environment));
  const uint8_t length = byteAt(psp, kPspCommandTail);
  std::string word;
  for (uint32_t i = 0; i < length && i < 127; ++i) {
    const char c = static_cast<char>(byteAt(psp, kPspCommandTail + 1 + i));
    if (c == '\r') break;
    if (c == ' ' || c == '\t') {
      if (!word.empty()) p.args.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) p.args.push_back(word);
  for (std::string& a : p.args) p.argv.push_back(a.data());
  p.argv.push_back(nullptr);
  return p;
}

}  // namespace dos
