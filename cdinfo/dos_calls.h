// The DOS services CDINFO.COM uses, as int 21h calls, and the far calls
// into a device driver's strategy and interrupt entries.
#pragma once

#include <stdint.h>

namespace cdinfo {

void putChar(char c);
void putText(const char* text);
// Opens a file or device for reading; false when DOS refuses.
bool openForReading(const char* name, uint16_t& handle);
void closeHandle(uint16_t handle);
// IOCTL: the handle's device information word (4400h).
bool deviceInformation(uint16_t handle, uint16_t& info);
// IOCTL read from a character device (4402h); the count DOS moved.
bool ioctlRead(uint16_t handle, void* buffer, uint16_t bytes, uint16_t& moved);
[[noreturn]] void exitProgram(uint8_t code);
// The program's own segment (CS = DS = SS).
uint16_t ownSegment();

// int 2Fh with AX, BX and CX, ES the program's segment (so ES:BX a buffer
// of its own); BX and CX as the handler left them.
void multiplex(uint16_t ax, uint16_t& bx, uint16_t& cx);

// Calls the driver at segment:entry far with ES:BX at the request, as DOS
// calls a strategy or an interrupt entry.
void callDriver(uint16_t segment, uint16_t entry, const void* request);

}  // namespace cdinfo
