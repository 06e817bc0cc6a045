#include "tools/common/hex_text.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "protocol/request_packets.h"

namespace tools {

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<uint32_t> parseHex(const std::string& text, uint32_t max) {
  std::string t = text;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
  if (t.size() > 1 && (t.back() == 'h' || t.back() == 'H')) t.pop_back();
  if (t.empty() || t.size() > 8) return std::nullopt;
  uint64_t v = 0;
  for (char c : t) {
    int d = hexDigit(c);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<uint64_t>(d);
  }
  if (v > max) return std::nullopt;
  return static_cast<uint32_t>(v);
}

std::optional<uint32_t> parseDecimal(const std::string& text, uint32_t max) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return std::nullopt;
  return static_cast<uint32_t>(v);
}

std::optional<double> parseSeconds(const std::string& text) {
  double seconds = 0;
  size_t used = 0;
  try {
    seconds = std::stod(text, &used);
  } catch (...) {
    return std::nullopt;
  }
  if (used != text.size() || !(seconds >= 0) || seconds > kMaxSeconds) return std::nullopt;
  return seconds;
}

std::optional<std::vector<uint8_t>> parseHexBytes(const std::string& text) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == ',') {
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) return std::nullopt;
    int hi = hexDigit(text[i]);
    int lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

std::string statusText(uint16_t status) {
  char b[16];
  std::snprintf(b, sizeof b, "status=0x%04X", status);
  return b;
}

}  // namespace tools

namespace tools {

namespace {
// Length of the UTF-8 sequence at `at`, 0 when the bytes there are not one.
size_t utf8Length(const std::string& t, size_t at) {
  const unsigned char c = static_cast<unsigned char>(t[at]);
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (c >= 0xF5 || at + n > t.size()) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(t[at + i]) & 0xC0) != 0x80) return 0;
  return n;
}
}  // namespace

std::string terminalSafe(const std::string& text, size_t maxChars) {
  std::string out;
  size_t shown = 0;
  for (size_t i = 0; i < text.size(); ++shown) {
    if (shown == maxChars) return out + "...";
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += text[i++];
      continue;
    }
    const size_t n = c >= 0x80 ? utf8Length(text, i) : 0;
    if (n > 0) {
      out.append(text, i, n);
      i += n;
      continue;
    }
    char b[8];
    std::snprintf(b, sizeof b, "\\x%02X", c);
    out += b;
    ++i;
  }
  return out;
}

std::string statusMeaning(uint16_t status) {
  using namespace dosdev;
  const bool busy = (status & kStatusBusyBit) != 0;
  if (!(status & kStatusErrorBit)) return busy ? "done, busy" : status & kStatusDoneBit ? "done" : "not done";
  switch (errorCode(status)) {
    case errorNotReady: return "drive not ready";
    case errorUnknownCommand: return "unknown command";
    case errorCrc: return "CRC error";
    case errorSeek: return "seek error";
    case errorSectorNotFound: return "sector not found";
    case errorReadFault: return "read fault";
    case errorGeneralFailure: return busy ? "refused while audio plays" : "general failure";
    case errorInvalidDiskChange: return "invalid disk change";
    default: return "error " + std::to_string(errorCode(status));
  }
}

}  // namespace tools
