// Command numbers the framework itself issues or answers. Applications number
// their own commands from 100 up (0..255 can be disabled, see TView's
// command set; higher numbers are always enabled).
#pragma once

#include <stdint.h>

constexpr uint16_t cmValid = 0, cmQuit = 1, cmError = 2, cmMenu = 3, cmClose = 4, cmZoom = 5,
                   cmResize = 6, cmNext = 7, cmPrev = 8, cmHelp = 9;
// Endings of a modal dialog.
constexpr uint16_t cmOK = 10, cmCancel = 11, cmYes = 12, cmNo = 13, cmDefault = 14;

// Broadcasts between views.
constexpr uint16_t cmReceivedFocus = 50, cmReleasedFocus = 51, cmCommandSetChanged = 52,
                   cmScrollBarChanged = 53, cmScrollBarClicked = 54, cmSelectWindowNum = 55,
                   cmGrabDefault = 61, cmReleaseDefault = 62, cmScreenChanged = 63;

constexpr uint16_t hcNoContext = 0;
