#include "dos/file_time.h"

namespace dos {

PackedFileTime packFileTime(int year, int month, int day, int hour, int minute, int second) {
  PackedFileTime p;
  p.time = static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  p.date = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
  return p;
}

PackedFileTime packFileTime(std::time_t host_time) {
  std::tm local{};
  if (::localtime_r(&host_time, &local) == nullptr) return packFileTime(1980, 1, 1, 0, 0, 0);
  int year = local.tm_year + 1900;
  if (year < 1980) return packFileTime(1980, 1, 1, 0, 0, 0);
  if (year > 2107) return packFileTime(2107, 12, 31, 23, 59, 58);
  return packFileTime(year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

std::optional<std::time_t> unpackFileTime(PackedFileTime stamp) {
  std::tm t{};
  t.tm_year = 80 + (stamp.date >> 9);
  t.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  t.tm_mday = stamp.date & 0x1F;
  t.tm_hour = stamp.time >> 11;
  t.tm_min = (stamp.time >> 5) & 0x3F;
  t.tm_sec = (stamp.time & 0x1F) * 2;
  t.tm_isdst = -1;
  if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 58)
    return std::nullopt;
  std::tm check = t;
  std::time_t host = std::mktime(&check);
  // mktime rolls 31 February over into March; DOS has no such date.
  if (host == static_cast<std::time_t>(-1) || check.tm_mday != t.tm_mday || check.tm_mon != t.tm_mon)
    return std::nullopt;
  return host;
}

}  // namespace dos
