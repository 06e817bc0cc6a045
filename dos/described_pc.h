// The PC a description describes, built once: one simulated PC with the
// described cards in slot order (each with its drive on its cable and its
// DRQ on the channel it is jumpered to, beside the DMA controllers), and DOS
// on that PC as the description sets it up. DOS's tables, the drivers loaded
// into memory and the cards' DMA transfers all meet in the PC's one megabyte.
#pragma once

#include <memory>
#include <vector>

#include "dos/machine.h"
#include "dos/pc_description.h"
#include "sim/devices/machine.h"

namespace dos {

class DescribedPc {
 public:
  explicit DescribedPc(PcDescription description);
  DescribedPc(const DescribedPc&) = delete;
  DescribedPc& operator=(const DescribedPc&) = delete;

  sim::Machine& pc() { return *pc_; }
  // For what runs on the PC beside DOS and may outlive this (a driver's session).
  const std::shared_ptr<sim::Machine>& sharedPc() { return pc_; }
  Machine& dos() { return *dos_; }

 private:
  std::shared_ptr<sim::Machine> pc_;
  std::unique_ptr<Machine> dos_;  // after pc_: DOS goes before the PC it runs on
};

}  // namespace dos
