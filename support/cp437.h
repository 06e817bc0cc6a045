// Code page 437, the character set of the PC's text mode, and its Unicode
// forms for terminals that speak UTF-8.
#pragma once

#include <stdint.h>

#include <string>

// The Unicode code point shown for a CP437 byte (control codes show their
// glyphs: 0x03 is the heart, 0x1E the up triangle).
char32_t cp437ToUnicode(uint8_t ch);
// The CP437 byte for a code point; false when the code page lacks it.
bool unicodeToCp437(char32_t cp, uint8_t& ch);
// UTF-8 for a run of CP437 bytes.
std::string cp437ToUtf8(const std::string& text);
void appendUtf8(std::string& out, char32_t cp);
