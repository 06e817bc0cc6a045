// The tests the installer applies to a line of a system file: the key test
// with its remark rule, and the colon switches taken by position.
//
// A line is tested upper-cased and with its line feed, as read in text mode.
// The remark rule is deliberately blunt: "REM" or ";" anywhere makes the line
// a remark, so a path through a directory whose name holds those letters
// does too. Switches are found by position, not by letter: the first ":"
// after the first "/" is the first switch, the next ":" the second.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kNoMatch = std::string::npos;

void Clear_Buf_With_Null(std::string& buf);
void Replace_Buf_With_Newline(std::string& buf);  // a single line feed
void Convert_80_Buf_Char_To_Upper(std::string& buf);  // a to z only

// The key test: a line shorter than the key matches when it occurs inside
// the key, any other when the key occurs inside it; a remark never matches.
// The position of the match (in the key for a short line), or kNoMatch.
size_t Check_Presence_of_Substring(const std::string& line, const std::string& key);
// An extension-program line was seen: the result 1 becomes 7.
int Check_Previous_Install_Autoexec(int result);
// The first colon switch: the position of its colon, or kNoMatch.
size_t Scan_buf_and_Define_label_from_F(const std::string& line);
// Where the switch's value starts in the line: just after its colon.
size_t Drops_Colon_from_Label(size_t colon, const std::string& line);
// The value cut where the blank (or line end) that ends it stands.
std::string Null_Remainder_of_Label(const std::string& value, size_t length);

// The value of the switch whose colon stands at `colon`: up to the next
// blank or the line end.
std::string switchValue(const std::string& line, size_t colon);
// The second colon switch: the first ":" after the first one, or kNoMatch.
size_t secondColonSwitch(const std::string& line, size_t first_colon);

// An upper-cased CONFIG.SYS line that loads the product's driver: the key
// test against "VEL" holds, and ".SYS" stands six places after the line's
// first "VEL" (VEL, three characters, .SYS).
bool isProductDriverLine(const std::string& upper_line);
// The line as the tests see it: upper-cased, with its line feed if it had one.
std::string upperCasedLine(const std::string& line, bool with_line_feed);
