// Events that travel through the view tree: keys, commands and broadcasts.
// The mouse is not modelled; everything is reachable from the keyboard.
#pragma once

#include <stdint.h>

constexpr uint16_t evNothing = 0x0000, evMouseDown = 0x0001, evMouseUp = 0x0002,
                   evMouseMove = 0x0004, evMouseAuto = 0x0008, evMouse = 0x000F,
                   evKeyDown = 0x0010, evKeyboard = 0x0010, evCommand = 0x0100,
                   evBroadcast = 0x0200, evMessage = 0xFF00;

struct KeyDownEvent {
  uint16_t keyCode = 0;
  uint16_t controlKeyState = 0;  // kbShift, kbCtrlShift, kbAltShift

  uint8_t charCode() const { return keyCode & 0xFF; }
  uint8_t scanCode() const { return keyCode >> 8; }
};

struct MessageEvent {
  uint16_t command = 0;
  void* infoPtr = nullptr;
};

struct TEvent {
  uint16_t what = evNothing;
  KeyDownEvent keyDown;
  MessageEvent message;

  static TEvent key(uint16_t keyCode, uint16_t controlKeyState = 0) {
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = keyCode;
    e.keyDown.controlKeyState = controlKeyState;
    return e;
  }
  static TEvent command(uint16_t cmd, void* info = nullptr) {
    TEvent e;
    e.what = evCommand;
    e.message.command = cmd;
    e.message.infoPtr = info;
    return e;
  }
  static TEvent broadcast(uint16_t cmd, void* info = nullptr) {
    TEvent e = command(cmd, info);
    e.what = evBroadcast;
    return e;
  }
};
