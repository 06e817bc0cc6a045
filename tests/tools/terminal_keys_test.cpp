// What a person types at a terminal reaching DOS as the keys of a PC
// keyboard: characters, the editing and function keys from their escape
// sequences, Escape alone, and Ctrl-D as the end of the input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/dos_boot/terminal_keys.h"

namespace {

using dosboot::TerminalKeyReader;

// The keys `typed` makes, up to the end of the input.
std::vector<uint16_t> keysOf(const std::string& typed) {
  size_t at = 0;
  TerminalKeyReader reader([&](int) { return at < typed.size() ? static_cast<unsigned char>(typed[at++]) : -1; });
  std::vector<uint16_t> keys;
  uint16_t key = 0;
  while (reader.next(key)) keys.push_back(key);
  return keys;
}

struct KeyCase {
  const char* name;
  std::string typed;
  std::vector<uint16_t> keys;
};

class TypedKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TypedKeys, ReachDosAsThePcKeyboardSendsThem) { EXPECT_EQ(keysOf(GetParam().typed), GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedKeys,
    ::testing::Values(
        KeyCase{"LettersDigitsAndShiftedSigns", "aZ1:", {0x1E61, 0x2C5A, 0x0231, 0x273A}},
        KeyCase{"EnterBackspaceAndTab", std::string("\n\r\x7F\b\t"), {0x1C0D, 0x1C0D, 0x0E08, 0x0E08, 0x0F09}},
        KeyCase{"CtrlWithALetter", std::string("\x03\x1A"), {0x2E03, 0x2C1A}},
        KeyCase{"Arrows", "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA", {0x4800, 0x5000, 0x4D00, 0x4B00, 0x4800}},
        KeyCase{"EditingKeys",
                "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
                {0x4700, 0x4F00, 0x4700, 0x4F00, 0x5200, 0x5300, 0x4900, 0x5100}},
        KeyCase{"FunctionKeys", "\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[17;5~\x1b[23~\x1b[24~",
                {0x3B00, 0x3E00, 0x3F00, 0x4400, 0x4000, 0x8500, 0x8600}},
        KeyCase{"EscapeAloneAndBeforeAKey", "\x1b" "a\x1b", {0x011B, 0x1E61, 0x011B}},
        KeyCase{"SequenceOfNoKeyIsDropped", "\x1b[99~x\x1b[Z", {0x2D78}},
        KeyCase{"NotAsciiIsDropped", "\xC3\xA9" "e", {0x1265}},
        KeyCase{"CtrlDEndsTheInput", std::string("ab\x04" "cd"), {0x1E61, 0x3062}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A look between the program's own work takes what has been typed in full
// and never waits for more: DOS is not held up by a key half typed or by
// bytes that make none.
TEST(TerminalKeyReaderLook, FindsWhatWasTypedAndNeverWaits) {
  std::string typed = "\xC3\xA9" "a";
  size_t at = 0;
  std::vector<int> timeouts;
  TerminalKeyReader reader([&](int timeoutMs) {
    timeouts.push_back(timeoutMs);
    return at < typed.size() ? static_cast<unsigned char>(typed[at++]) : -1;
  });
  uint16_t key = 0;
  EXPECT_EQ(reader.read(key, false), TerminalKeyReader::Read::key);
  EXPECT_EQ(key, 0x1E61);
  EXPECT_EQ(reader.read(key, false), TerminalKeyReader::Read::none);
  EXPECT_EQ(timeouts, (std::vector<int>{0, 0, 0, 0}));
  // Waiting, the end of the input is the end.
  EXPECT_EQ(reader.read(key, true), TerminalKeyReader::Read::end);
}

}  // namespace
