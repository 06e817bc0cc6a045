#include "driver/request/address.h"

namespace driver {

uint32_t hsgToRedBook(uint32_t hsg) { return cd::Msf::fromHsg(hsg).redBook(); }

uint32_t redBookToHsg(uint32_t redBook) { return cd::Msf::fromRedBook(redBook).hsg(); }

BcdValue bcdToBinaryChecked(uint8_t bcd) {
  if ((bcd >> 4) > 9 || (bcd & 0x0F) > 9) return BcdValue{bcd, false};
  return BcdValue{cd::fromBcd(bcd), true};
}

uint32_t bcdTimeToRedBook(uint8_t minuteBcd, uint8_t secondBcd, uint8_t frameBcd) {
  // Not cd::Msf::fromBcd: a byte that is not BCD is kept as it is.
  return cd::Msf{bcdToBinaryChecked(minuteBcd).value, bcdToBinaryChecked(secondBcd).value,
                 bcdToBinaryChecked(frameBcd).value}
      .redBook();
}

}  // namespace driver
