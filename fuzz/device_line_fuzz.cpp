// The driver's DEVICE= line scanner, through INIT as DOS sends it: any text
// after DEVICE= (ended by CR LF, as DOS ends it) leaves the settings the
// switches may give and nothing else.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "driver/image.h"
#include "fuzz/fuzz_input.h"
#include "host/host_driver.h"
#include "host/request_client.h"
#include "sim/devices/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;  // the scanner's work grows with the line, not its kinds
  std::string line(reinterpret_cast<const char*>(data), size);
  sim::MachineConfig config;
  config.timingInstant = true;
  // One place for the machine, used again for every input (see
  // request_packet_fuzz.cpp).
  alignas(sim::Machine) static unsigned char place[sizeof(sim::Machine)];
  struct Placed {
    sim::Machine* m;
    ~Placed() { m->~Machine(); }
  } placed{new (place) sim::Machine(config)};
  sim::Machine& machine = *placed.m;
  machine.pc().setTickReadCostNs(1'000'000);
  hostplatform::LoadedDriver driver(machine.pc());
  hostplatform::RequestClient client(driver);
  (void)client.init(line);
  FUZZ_EXPECT(client.failure().empty());

  const driver::DriverImage& image = driver.image();
  FUZZ_EXPECT(image.control.basePort % 4 == 0);
  const uint8_t channel = image.control.dmaChannel;
  FUZZ_EXPECT(channel <= 7 && channel != 4);
  FUZZ_EXPECT(image.init.speed >= 1 && image.init.speed <= 3);
  FUZZ_EXPECT(image.init.nameLength >= 1 && image.init.nameLength <= 8);
  for (char c : image.header.name) FUZZ_EXPECT(c != '\r' && c != '\n' && c != '\t');
  FUZZ_EXPECT(machine.pc().console().find("  Device Name        : ") != std::string::npos);
  return 0;
}
