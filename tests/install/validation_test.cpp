// The checks of the base address text and of the drive letter, with their
// codes and the normalisation of the letter.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "install/detect/validation.h"
#include "install/state/settings.h"

namespace {

struct PortCase {
  const char* name;
  const char* addr;
  int code;
};

std::ostream& operator<<(std::ostream& os, const PortCase& c) { return os << c.name; }

const PortCase kPortCases[] = {
    {"FourDigits", "0340", 1},       {"LowerCaseHex", "02a0", 1},      {"EndsInLowerC", "034c", 1},
    {"EndsIn8", "FFF8", 1},          {"ThreeDigits", "340", 9},        {"FiveDigits", "00340", 9},
    {"Empty", "", 9},                {"Blank", " ", 9},                {"LetterOutsideHex", "03G0", 10},
    {"BlankInside", "03 0", 10},     {"NotAMultipleOfFour", "0342", 12}, {"EndsInA", "034A", 12},
    {"LengthBeforeHex", "G", 9},     {"HexBeforeLastDigit", "0G42", 10},
};

class PortAddress : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortAddress, Code) {
  char addr[16];
  std::snprintf(addr, sizeof addr, "%s", GetParam().addr);
  EXPECT_EQ(checkPortAddr(addr), GetParam().code);
  EXPECT_STREQ(addr, GetParam().addr) << "left as typed";
}

INSTANTIATE_TEST_SUITE_P(Cases, PortAddress, ::testing::ValuesIn(kPortCases),
                         [](const ::testing::TestParamInfo<PortCase>& info) { return std::string(info.param.name); });

TEST(PortAddressNull, IsNoAddress) { EXPECT_EQ(checkPortAddr(nullptr), 9); }

struct DriveCase {
  const char* name;
  const char* entered;
  const char* avail;
  char last_in_use;
  int code;
  const char* after;
};

std::ostream& operator<<(std::ostream& os, const DriveCase& c) { return os << c.name; }

const DriveCase kDriveCases[] = {
    {"EmptyTakesTheNextLetter", "", "DE", 'C', 1, ""},
    {"LowerCaseBecomesACapital", "e", "DE", 'C', 1, "E"},
    {"OnlyTheFirstCharacterCounts", "Dxyz", "DE", 'C', 1, "D"},
    {"InUse", "C", "DE", 'C', 14, "C"},
    {"BelowTheLastInUse", "a", "DE", 'C', 14, "A"},
    {"NotALetter", "1", "DE", 'C', 15, "1"},
    {"BlankFirst", " D", "DE", 'C', 15, " D"},
    {"BeyondLastdrive", "F", "DE", 'C', 16, "F"},
    {"NoFreeLetterTheNextOne", "D", "", 'C', 1, "D"},
    {"NoFreeLetterOneFurther", "E", "", 'C', 17, "E"},
    {"NoFreeLetterInUse", "b", "", 'C', 14, "B"},
};

class DriveLetter : public ::testing::TestWithParam<DriveCase> {};

TEST_P(DriveLetter, CodeAndNormalisedLetter) {
  const DriveCase& c = GetParam();
  std::snprintf(set_driveLetter, sizeof set_driveLetter, "%s", c.entered);
  EXPECT_EQ(checkDrive(c.avail, c.last_in_use), c.code);
  EXPECT_STREQ(set_driveLetter, c.after);
  set_driveLetter[0] = '\0';
}

INSTANTIATE_TEST_SUITE_P(Cases, DriveLetter, ::testing::ValuesIn(kDriveCases),
                         [](const ::testing::TestParamInfo<DriveCase>& info) { return std::string(info.param.name); });

}  // namespace
