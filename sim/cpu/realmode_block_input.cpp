// `rep insb` on the emulated processor as one block transfer of the ISA bus,
// as the host build's block input is: CX bytes from the port into ES:DI with
// 16-bit offsets that wrap inside the segment, downward when the direction
// flag is set, DI and CX left as the instruction leaves them, and one line
// in the bus trace for the whole block.
//
// Unicorn runs a `rep` string instruction one turn per run of a translation
// block and ends every block after such an instruction. A block that starts
// with `rep insb` is therefore that instruction alone, and its port read is
// a turn of it: the rest of the count is moved there at once, and CX is left
// at 1 for the instruction's own last step. The first turn may run at the
// end of the block before it, where nothing tells it from a plain IN; its
// byte is read alone and its trace line held back until the next block
// shows whether the instruction went on (or ended after one byte).
#include "sim/cpu/unicorn_library.h"

#include <algorithm>

#include "sim/cpu/realmode_cpu.h"
#include "sim/cpu/x86.h"
#include "sim/pc/pc.h"

namespace sim {

namespace {

constexpr uint32_t kPageBits = 12;
constexpr uint32_t kMaxInstructionBytes = 15;

bool isRepPrefix(uint8_t b) { return b == 0xF2 || b == 0xF3; }
// Prefixes that leave `rep insb` what it is: segment overrides (ES:DI takes
// none) and the operand size. The address size (67h) would make it EDI.
bool isNeutralPrefix(uint8_t b) {
  return b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E || b == 0x64 || b == 0x65 || b == 0x66;
}

// The length of a `rep insb` with 16-bit addressing at `linear`, or 0.
uint32_t repInsbLength(const Memory& memory, uint32_t linear) {
  bool rep = false;
  for (uint32_t i = 0; i < kMaxInstructionBytes; ++i) {
    const uint8_t b = memory.read8(linear + i);
    if (b == kInsbOpcode) return rep ? i + 1 : 0;
    if (isRepPrefix(b)) {
      rep = true;
    } else if (!isNeutralPrefix(b)) {
      return 0;
    }
  }
  return 0;
}

// Whether the bytes before `end` could be a `rep insb`; a guess only, used
// to hold a trace line back.
bool mayEndInRepInsb(const Memory& memory, uint32_t start, uint32_t end) {
  if (end <= start || memory.read8(end - 1) != kInsbOpcode) return false;
  for (uint32_t i = 2; i <= kMaxInstructionBytes && end - i >= start; ++i) {
    const uint8_t b = memory.read8(end - i);
    if (isRepPrefix(b)) return true;
    if (!isNeutralPrefix(b)) return false;
  }
  return false;
}

uint16_t reg16(uc_engine* uc, int id) { return static_cast<uint16_t>(readRegister(uc, id)); }

}  // namespace

bool RealModeCpu::continuesPendingRead(uint16_t es, uint16_t di, uint16_t cx) const {
  const PendingRead& p = pending_;
  return es == p.es && cx == static_cast<uint16_t>(p.cx - 1) &&
         di == static_cast<uint16_t>(p.down ? p.di - 1 : p.di + 1);
}

void RealModeCpu::flushPendingRead() {
  if (!pending_.active) return;
  pending_.active = false;
  pc_.bus().trace(IoAccess{IoAccess::Kind::read, pending_.port, pending_.value, 1});
}

void RealModeCpu::scanBlock() {
  const Memory& memory = pc_.memory();
  block_is_rep_insb_ = repInsbLength(memory, block_start_) == block_end_ - block_start_;
  block_may_end_in_rep_insb_ = !block_is_rep_insb_ && mayEndInRepInsb(memory, block_start_, block_end_);
  block_scanned_ = true;
}

void RealModeCpu::enterBlock(uint32_t address, uint32_t size) {
  const uint32_t end = address + size;
  block_start_ = address;
  block_end_ = end;
  block_scanned_ = false;
  code_pages_[(address >> kPageBits) % code_pages_.size()] = true;
  if (!pending_.active) return;
  // A held port read: whether this block goes on with its instruction
  // decides its trace line.
  scanBlock();
  uc_engine* uc = static_cast<uc_engine*>(uc_);
  const uint16_t es = reg16(uc, UC_X86_REG_ES), di = reg16(uc, UC_X86_REG_DI), cx = reg16(uc, UC_X86_REG_CX);
  if (block_is_rep_insb_ && end == pending_.blockEnd && continuesPendingRead(es, di, cx)) {
    // The instruction goes on: its next turn moves the rest, and the held
    // byte heads the block's trace line.
  } else if (address == pending_.blockEnd && cx == 0 && continuesPendingRead(es, di, cx)) {
    pending_.active = false;  // it was a block input of one byte
    pc_.bus().trace(IoAccess{IoAccess::Kind::readBlock, pending_.port, pending_.value, 1});
  } else {
    flushPendingRead();
  }
}

uint8_t RealModeCpu::portInByte(uint16_t port) {
  if (!block_scanned_) scanBlock();
  if (block_is_rep_insb_) return serveRepInsb(port);
  flushPendingRead();
  if (!block_may_end_in_rep_insb_) return pc_.bus().in(port);
  uc_engine* uc = static_cast<uc_engine*>(uc_);
  uint32_t eflags = 0;
  unicorn().regRead(uc, UC_X86_REG_EFLAGS, &eflags);
  const uint8_t value = pc_.bus().in(port, false);
  pending_ = PendingRead{true,
                         port,
                         value,
                         block_end_,
                         reg16(uc, UC_X86_REG_ES),
                         reg16(uc, UC_X86_REG_DI),
                         reg16(uc, UC_X86_REG_CX),
                         (eflags & kDirectionFlag) != 0};
  return value;
}

void RealModeCpu::dropCodeUnder(uint16_t segment, uint16_t offset, uint32_t bytes) {
  while (bytes > 0) {
    const uint32_t piece = std::min<uint32_t>(bytes, 0x10000u - offset);
    const uint32_t from = linearAddress(segment, offset);
    for (uint32_t page = from >> kPageBits; page <= (from + piece - 1) >> kPageBits; ++page) {
      if (code_pages_[page % code_pages_.size()]) {
        codeChanged(from, piece);
        break;
      }
    }
    offset = static_cast<uint16_t>(offset + piece);
    bytes -= piece;
  }
}

uint8_t RealModeCpu::serveRepInsb(uint16_t port) {
  uc_engine* uc = static_cast<uc_engine*>(uc_);
  const uint16_t es = reg16(uc, UC_X86_REG_ES), di = reg16(uc, UC_X86_REG_DI), cx = reg16(uc, UC_X86_REG_CX);
  uint32_t eflags = 0;
  unicorn().regRead(uc, UC_X86_REG_EFLAGS, &eflags);
  const bool down = (eflags & kDirectionFlag) != 0;
  const bool continues = pending_.active && pending_.port == port && continuesPendingRead(es, di, cx);
  if (!continues) flushPendingRead();

  // CX >= 1 here: with CX = 0 the instruction reads nothing at all.
  uint8_t bytes[0x10000];
  pc_.bus().inBlock(port, bytes, cx, false);
  // The instruction stores the first byte at DI itself, then steps DI and
  // counts CX down to 0; everything after the first byte goes in here.
  Memory& memory = pc_.memory();
  if (!down) {
    memory.writeSegmentBlock(es, static_cast<uint16_t>(di + 1), bytes + 1, cx - 1u);
  } else {
    for (uint32_t i = 1; i < cx; ++i) memory.write8(linearAddress(es, static_cast<uint16_t>(di - i)), bytes[i]);
  }
  const uint16_t last_di = static_cast<uint16_t>(down ? di - (cx - 1u) : di + (cx - 1u));
  const uint16_t one = 1;
  unicorn().regWrite(uc, UC_X86_REG_DI, &last_di);
  unicorn().regWrite(uc, UC_X86_REG_CX, &one);

  // Code the block wrote over must be translated afresh.
  dropCodeUnder(es, down ? last_di : di, cx);

  const uint32_t count = cx + (continues ? 1u : 0u);
  pc_.bus().trace(IoAccess{IoAccess::Kind::readBlock, port, continues ? pending_.value : bytes[0], count});
  pending_.active = false;
  return bytes[0];
}

}  // namespace sim
