// A small ISO 9660 image written byte by byte (ECMA-119): the primary volume
// descriptor at sector 16, the set terminator at 17, the root directory at
// 18 and each file's extents from sector 20 on. Unlike genisoimage it can
// record one file in several extents (level 3), each with its own record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace isotest {

constexpr uint32_t kSectorBytes = 2048;

struct IsoFileSpec {
  std::string name;            // "SPLIT.BIN"; ";1" is added
  std::vector<uint8_t> bytes;
  // The file's extents in bytes, in order, adding up to its size; empty:
  // one extent holding it all.
  std::vector<uint32_t> extentBytes;
};

namespace detail {

inline void both32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    b[at + 7 - i] = static_cast<uint8_t>(v >> (8 * i));
  }
}

inline void both16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = b[at + 3] = static_cast<uint8_t>(v);
  b[at + 1] = b[at + 2] = static_cast<uint8_t>(v >> 8);
}

// A directory record (ECMA-119 9.1) for `name` ("\0" and "\1" for the
// directory itself and its parent).
inline std::vector<uint8_t> record(const std::string& name, uint32_t sector, uint32_t bytes, uint8_t flags) {
  const size_t length = 33 + name.size() + (name.size() % 2 == 0 ? 1 : 0);
  std::vector<uint8_t> r(length, 0);
  r[0] = static_cast<uint8_t>(length);
  both32(r, 2, sector);
  both32(r, 10, bytes);
  const uint8_t date[7] = {93, 4, 1, 12, 30, 0, 0};  // 1993-04-01 12:30:00
  for (int i = 0; i < 7; ++i) r[18 + i] = date[i];
  r[25] = flags;
  both16(r, 28, 1);  // volume sequence number
  r[32] = static_cast<uint8_t>(name.size());
  for (size_t i = 0; i < name.size(); ++i) r[33 + i] = static_cast<uint8_t>(name[i]);
  return r;
}

}  // namespace detail

inline std::vector<uint8_t> buildIsoImage(const std::vector<IsoFileSpec>& files, const std::string& volumeId = "HANDMADE") {
  constexpr uint32_t kRootSector = 18;
  constexpr uint8_t kDirectory = 0x02, kMoreExtents = 0x80;
  std::vector<uint8_t> root;
  auto add = [&root](const std::vector<uint8_t>& r) {
    // Records never cross a sector: pad to the next one.
    if (root.size() / kSectorBytes != (root.size() + r.size() - 1) / kSectorBytes)
      root.resize((root.size() / kSectorBytes + 1) * kSectorBytes, 0);
    root.insert(root.end(), r.begin(), r.end());
  };
  // The root's own records need its size, known only at the end: sized to
  // one sector, which the files here fit.
  add(detail::record(std::string(1, '\0'), kRootSector, kSectorBytes, kDirectory));
  add(detail::record(std::string(1, '\1'), kRootSector, kSectorBytes, kDirectory));

  std::vector<uint8_t> image(20 * kSectorBytes, 0);
  for (const IsoFileSpec& f : files) {
    std::vector<uint32_t> parts = f.extentBytes;
    if (parts.empty()) parts.push_back(static_cast<uint32_t>(f.bytes.size()));
    size_t taken = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
      const uint32_t sector = static_cast<uint32_t>(image.size() / kSectorBytes);
      image.insert(image.end(), f.bytes.begin() + taken, f.bytes.begin() + taken + parts[k]);
      image.resize((image.size() + kSectorBytes - 1) / kSectorBytes * kSectorBytes, 0);
      taken += parts[k];
      add(detail::record(f.name + ";1", sector, parts[k], k + 1 < parts.size() ? kMoreExtents : 0));
    }
  }
  root.resize(kSectorBytes, 0);
  std::copy(root.begin(), root.end(), image.begin() + kRootSector * kSectorBytes);

  uint8_t* pvd = image.data() + 16 * kSectorBytes;
  pvd[0] = 1;
  std::copy_n("CD001", 5, pvd + 1);
  pvd[6] = 1;
  std::string id = volumeId;
  id.resize(32, ' ');
  std::copy(id.begin(), id.end(), pvd + 40);
  std::vector<uint8_t> fields(8);
  detail::both32(fields, 0, static_cast<uint32_t>(image.size() / kSectorBytes));
  std::copy(fields.begin(), fields.end(), pvd + 80);
  fields.assign(4, 0);
  detail::both16(fields, 0, kSectorBytes);
  std::copy(fields.begin(), fields.end(), pvd + 128);
  const std::vector<uint8_t> rootRecord = detail::record(std::string(1, '\0'), kRootSector, kSectorBytes, kDirectory);
  std::copy(rootRecord.begin(), rootRecord.end(), pvd + 156);
  uint8_t* end = image.data() + 17 * kSectorBytes;
  end[0] = 255;
  std::copy_n("CD001", 5, end + 1);
  end[6] = 1;
  return image;
}

}  // namespace isotest
