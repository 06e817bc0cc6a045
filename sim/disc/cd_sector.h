// CD-ROM sector layout (ECMA-130): a 2352-byte raw sector is the 12-byte
// sync field, a 4-byte header (minute, second, frame in BCD, mode), and for
// Mode 1 the 2048 user bytes, a 4-byte EDC, 8 zero bytes and 276 bytes of
// Reed-Solomon P and Q parity.
//
// The EDC is the disc's CRC-32 over sync, header and user data (ECMA-130
// section 14.3), polynomial (x^16 + x^15 + x^2 + 1)(x^16 + x^2 + x + 1),
// bits taken least significant first, stored least significant byte first.
// The parity is the cross-interleaved code of ECMA-130 Annex A: 86 P
// codewords (26,24) down the columns and 52 Q codewords (45,43) along the
// diagonals of the 2340 bytes from the header on, each byte plane of the
// 16-bit words coded on its own, over GF(2^8) with x^8 + x^4 + x^3 + x^2 + 1.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "protocol/cd_format.h"

namespace sim {

using cd::kSyncBytes;
using cd::toBcd;

constexpr uint32_t kHeaderBytes = 4;
constexpr uint32_t kMode1UserOffset = kSyncBytes + kHeaderBytes;  // 16
constexpr uint32_t kMode1EdcOffset = 2064;                        // EDC covers bytes 0..2063
constexpr uint32_t kMode1PParityOffset = 2076;                    // 172 bytes of P parity
constexpr uint32_t kMode1QParityOffset = 2248;                    // 104 bytes of Q parity
constexpr uint32_t kPParityBytes = 172;
constexpr uint32_t kQParityBytes = 104;

// The EDC register after `count` bytes, starting from `edc` (0 for a sector).
uint32_t edcUpdate(uint32_t edc, const uint8_t* bytes, size_t count);

// Fill in the P and Q parity of a sector whose bytes 12..2075 are final.
void computeMode1Ecc(uint8_t* raw2352);

// Build the whole Mode 1 sector at an absolute frame from its user data.
void encodeMode1Sector(uint32_t absoluteFrame, const uint8_t* user2048, uint8_t* raw2352);

// True when the stored EDC matches bytes 0..2063 (what a reader of raw
// sectors checks first).
bool mode1EdcMatches(const uint8_t* raw2352);

}  // namespace sim
