/*
 * Converts between host file names and the blank-padded 8.3 form of a directory entry.
 * checkDosName has to come first, because packShortName cuts what is too long without reporting
 * it. unpackShortName gives back the name that packShortName stored.
 */
#include "boot/dos_names.h"

#include "dos/dos_path.h"

namespace boot {

std::string dosName(const std::string& host_name) {
  std::string out = host_name;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

support::Result<void> checkDosName(const std::string& host_name) {
  using support::failure;
  for (unsigned char c : host_name) {
    // Host names are UTF-8, DOS's are in its code page: only ASCII is the
    // same on both sides. A blank would be read as the entry's padding.
    if (c >= 0x80 || c == ' ' || !dos::isDosNameChar(c))
      return failure("characters DOS does not allow in a name (only ASCII letters, digits and !#$%&'()-@^_`{}~)");
  }
  const size_t dot = host_name.find('.');
  const std::string base = host_name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : host_name.substr(dot + 1);
  // The size test alone would let "A.B.C" through: after the first dot its extension is "B.C",
  // three characters, so a second dot is looked for too. "README." fails for its empty extension.
  if (base.empty() || base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string::npos ||
      (dot != std::string::npos && extension.empty()))
    return failure("not an 8.3 name (up to eight characters, a dot and up to three more)");
  if (dos::isDosDeviceName(dosName(host_name))) return failure("the name of DOS's device " + dosName(base));
  return {};
}

ShortName packShortName(const std::string& dos_name) {
  ShortName out;
  // "README.TXT" becomes README, two blanks and TXT; the dot is not stored, as the extension
  // starts at byte 8 in any case.
  out.fill(' ');
  const size_t dot = dos_name.find('.');
  const std::string base = dos_name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : dos_name.substr(dot + 1);
  for (size_t i = 0; i < base.size() && i < 8; ++i) out[i] = static_cast<uint8_t>(base[i]);
  for (size_t i = 0; i < extension.size() && i < 3; ++i) out[8 + i] = static_cast<uint8_t>(extension[i]);
  // A first byte of E5h marks a deleted entry, so a name starting with it would vanish from
  // listings.
  if (out[0] == 0xE5) out[0] = 0x05;
  return out;
}

std::string unpackShortName(const uint8_t* entry) {
  std::string base(reinterpret_cast<const char*>(entry), 8);
  std::string extension(reinterpret_cast<const char*>(entry + 8), 3);
  if (static_cast<uint8_t>(base[0]) == 0x05) base[0] = static_cast<char>(0xE5);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!extension.empty() && extension.back() == ' ') extension.pop_back();
  return extension.empty() ? base : base + "." + extension;
}

}  // namespace boot
