// The switches on the driver's DEVICE= line: /D:name /P:port /S:speed
// /X:transfer /V. The scanner writes the device header's name and the
// drive control layer's port and transfer settings directly; what only the
// report needs stays in the initialisation record.
#pragma once

#include "driver/platform/platform.h"

namespace driver {

// Scan the text after DEVICE= (ended by CR or LF). Messages for a bad /P:
// or /X: value are printed as they are met.
void scanSwitches(platform::FarPtr line);

// Set every port of the drive control layer from one base port.
void setBasePort(uint16_t base);

}  // namespace driver
