// The C library's cases PMTEST.EXE /LIBC prints and the runtime's test
// compares with the host's C library: each format with one argument (of the
// kind `kind` names), as snprintf makes it.
#pragma once

namespace pmtest {

struct FormatCase {
  const char* format;
  char kind;  // i int, u unsigned, l long, m unsigned long, q long long, Q unsigned long long, s string, c char, n none
  long long number;
  const char* text;
};

constexpr FormatCase kFormatCases[] = {
    {"%d", 'i', 42, nullptr},          {"%5d|", 'i', -42, nullptr},      {"%-5d|", 'i', 42, nullptr},
    {"%05d", 'i', -42, nullptr},       {"%+d", 'i', 5, nullptr},         {"% d", 'i', 5, nullptr},
    {"%i", 'i', -2147483647 - 1, nullptr}, {"%.3d", 'i', 7, nullptr},    {"%.0d|", 'i', 0, nullptr},
    {"%8.3d|", 'i', -7, nullptr},      {"%u", 'u', 4294967295ll, nullptr}, {"%x", 'u', 0xBEEF, nullptr},
    {"%X", 'u', 0xBEEF, nullptr},      {"%08X", 'u', 0xAB, nullptr},     {"%-8x|", 'u', 0xAB, nullptr},
    {"%o", 'u', 8, nullptr},           {"%ld", 'l', -2000000000, nullptr}, {"%lu", 'm', 4000000000ll, nullptr},
    {"%lx", 'm', 0xDEADBEEF, nullptr}, {"%08lX", 'm', 0x1234ABCD, nullptr}, {"%lld", 'q', -1234567890123ll, nullptr},
    {"%llu", 'Q', -1, nullptr}, {"%llx", 'Q', 0x123456789ABCDEFll, nullptr},
    {"%s", 's', 0, "text"},            {"%.2s", 's', 0, "text"},         {"%-6s|", 's', 0, "ab"},
    {"%6s|", 's', 0, "ab"},            {"%c", 'c', 'A', nullptr},        {"%3c|", 'c', 'B', nullptr},
    {"%-3c|", 'c', 'C', nullptr},      {"100%%", 'n', 0, nullptr},       {"[%s]", 's', 0, ""},
};

}  // namespace pmtest
