// Express Install finds the interface card by probing ISA ports: first the
// product's own card in direct access (status register at base + 1), then
// a card in indexed access, which the installer calls a Panasonic-type
// interface, with the status register selected by index 2, then by index 1.
// A port answers when it identifies itself, no driver line in CONFIG.SYS
// already uses it (or a port with the same low ten address bits, where a
// card decoding ten lines would answer too), and its drive acknowledges a
// status command after 200 ms.
#include "install/detect/detection.h"

#include <cstdio>

#include "dos/delay.h"
#include "dos/ports.h"
#include "install/state/result_codes.h"
#include "install/state/settings.h"
#include "install/sysfiles/system_file_tables.h"

namespace {

constexpr uint8_t kCardIdentification = 0xDE;  // the status register of an idle card
constexpr uint8_t kStatusCommand = 0x20;
constexpr uint8_t kCommandAccepted = 0x01;
constexpr unsigned kConfirmationWaitMs = 200;

constexpr uint32_t kFirstPort = 0x200;
constexpr uint32_t kLastOwnCardPort = 0xFFFC;
constexpr uint32_t kLastPanasonicPort = 0x330;

// The base as the /P: switch writes it: four hexadecimal digits in capitals.
void fourDigitText(uint16_t port, char (&text)[8]) {
  std::snprintf(text, sizeof text, port < 0x1000 ? "0%X" : "%X", port);
}

bool usedByDriverLine(uint16_t base) {
  char full[8], ten_bits[8];
  fourDigitText(base, full);
  if (portaddresslabel.find(full) != std::string::npos) return true;
  std::snprintf(ten_bits, sizeof ten_bits, "%X", base & 0x3FFu);
  return portaddresslabel.find(ten_bits) != std::string::npos;
}

// The drive behind the card takes a status command: acknowledged 01h.
bool confirmed(uint16_t base) {
  dos::outportb(base, kStatusCommand);
  dos::delay(kConfirmationWaitMs);
  if (dos::inportb(base) != kCommandAccepted) return false;
  (void)dos::inportb(base);  // the status byte itself is of no interest
  return true;
}

uint16_t detectIndexed(uint8_t status_index) {
  for (uint32_t base = kFirstPort; base <= kLastPanasonicPort; base += 4) {
    const uint16_t port = static_cast<uint16_t>(base);
    dos::outportb(static_cast<uint16_t>(port + 3), status_index);
    if (dos::inportb(port) != kCardIdentification) continue;
    if (usedByDriverLine(port)) continue;
    dos::outportb(static_cast<uint16_t>(port + 3), 0x00);  // the data register
    if (confirmed(port)) return port;
  }
  return 0;
}

}  // namespace

uint16_t detectCDROMIOaddr() {
  for (uint32_t base = kFirstPort; base <= kLastOwnCardPort; base += 4) {
    const uint16_t port = static_cast<uint16_t>(base);
    if (dos::inportb(static_cast<uint16_t>(port + 1)) != kCardIdentification) continue;
    if (usedByDriverLine(port)) continue;
    if (confirmed(port)) return port;
  }
  return 0;
}

uint16_t detectPanasonicInterface() { return detectIndexed(0x02); }
uint16_t detectPanasonicInterface2() { return detectIndexed(0x01); }

int expressSetup() {
  set_interface = 0;
  uint16_t port = detectCDROMIOaddr();
  if (port == 0) {
    port = detectPanasonicInterface();
    if (port == 0) port = detectPanasonicInterface2();
    if (port != 0) set_interface = 1;
  }
  if (port == 0) return kNoCardDetected;
  char text[8];
  fourDigitText(port, text);
  std::snprintf(set_baseIOAddr, sizeof set_baseIOAddr, "%s", text);
  set_driveLetter[0] = '\0';
  set_deviceName[0] = '\0';
  set_driveSpeed = 1;
  set_verbose = 0;
  return kSuccess;
}
