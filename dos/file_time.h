// DOS's packed file date and time (as in a directory entry and functions
// 5700h/5701h) and the host's file times. DOS keeps local time in 2-second
// steps from 1980 to 2107.
#pragma once

#include <ctime>
#include <optional>

#include "dos/machine.h"

namespace dos {

PackedFileTime packFileTime(int year, int month, int day, int hour, int minute, int second);
// The host time as DOS would stamp it: before 1980 gives 1-Jan-1980 00:00:00,
// after 2107 the last stamp DOS can hold.
PackedFileTime packFileTime(std::time_t host_time);
// Null when the packed value is no real date and time (month 13, 25 o'clock).
std::optional<std::time_t> unpackFileTime(PackedFileTime stamp);

}  // namespace dos
