// Message boxes: a modal dialog with a text and up to four buttons, run in
// the desktop. The result is the command of the button pressed (cmCancel
// for Esc).
#pragma once

#include <stdint.h>

#include "tv/geometry.h"

// box type (low bits) and buttons
constexpr uint16_t mfWarning = 0x0000, mfError = 0x0001, mfInformation = 0x0002,
                   mfConfirmation = 0x0003;
constexpr uint16_t mfYesButton = 0x0100, mfNoButton = 0x0200, mfOKButton = 0x0400,
                   mfCancelButton = 0x0800;
constexpr uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
                   mfOKCancel = mfOKButton | mfCancelButton;

constexpr int messageBoxWidth = 40, messageBoxHeight = 9;

// A 40 by 9 box centred in the desktop.
uint16_t messageBox(const char* msg, uint16_t aOptions);
// A box at r, in desktop coordinates.
uint16_t messageBoxRect(const TRect& r, const char* msg, uint16_t aOptions);
