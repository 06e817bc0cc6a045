// The driver's two entries as DOS calls them, and the one interface through
// which both builds come into the request layer: the host build's harness
// (host/host_driver.cpp) calls them as functions; the DOS build's stubs
// (platform/realmode_entry.cpp) call interruptEntry after switching to the
// driver's stack. Its strategy stub, which may change no register and has 16
// bytes at 1000h, stores ES:BX where strategyEntry would
// (`RequestState::requestPtr`) instead of calling it.
#pragma once

#include "driver/platform/platform.h"

namespace driver {

// DOS calls strategy with the request, then interrupt.
void strategyEntry(platform::FarPtr request);
void interruptEntry();

}  // namespace driver
