#include "sim/audio/wav_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sim {

namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kRiffSizeAt = 4;
constexpr uint32_t kDataSizeAt = 40;
constexpr size_t kFlushBytes = kAudioSampleRateHz * kAudioChannels * 2;  // a second of sound

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void putTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

std::vector<uint8_t> header(uint32_t dataBytes) {
  std::vector<uint8_t> h;
  putTag(h, "RIFF");
  put32(h, kHeaderBytes - 8 + dataBytes);
  putTag(h, "WAVE");
  putTag(h, "fmt ");
  put32(h, 16);  // the PCM format record
  put16(h, 1);   // PCM
  put16(h, kAudioChannels);
  put32(h, kAudioSampleRateHz);
  put32(h, kAudioSampleRateHz * kAudioChannels * 2);  // bytes a second
  put16(h, kAudioChannels * 2);                        // bytes a sample frame
  put16(h, 16);                                        // bits a sample
  putTag(h, "data");
  put32(h, dataBytes);
  return h;
}

bool writeAll(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool writeAt(int fd, uint32_t at, uint32_t value) {
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return ::pwrite(fd, b, sizeof b, at) == static_cast<ssize_t>(sizeof b);
}

}  // namespace

support::Result<std::unique_ptr<WavWriter>> WavWriter::create(const std::string& path, uint64_t limitBytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return support::failure("cannot write " + path + ": " + std::strerror(errno));
  const std::vector<uint8_t> h = header(0);
  if (!writeAll(fd, h.data(), h.size())) {
    const std::string why = std::strerror(errno);
    ::close(fd);
    return support::failure("cannot write " + path + ": " + why);
  }
  return std::unique_ptr<WavWriter>(new WavWriter(fd, path, limitBytes & ~3ull));
}

WavWriter::WavWriter(int fd, std::string path, uint64_t limitBytes)
    : fd_(fd), path_(std::move(path)), limit_bytes_(std::min(limitBytes, kWavDataLimitBytes)) {
  buffer_.reserve(kFlushBytes);
}

WavWriter::~WavWriter() { (void)finish(); }

void WavWriter::fail(const std::string& what) {
  if (error_.empty()) error_ = what;
}

void WavWriter::write(const int16_t* samples, size_t frames) {
  if (fd_ < 0 || full_) return;
  for (size_t i = 0; i < frames; ++i) {
    if (data_bytes_ + buffer_.size() + kBytesPerFrame > limit_bytes_) {
      full_ = true;
      const uint64_t seconds = limit_bytes_ / kBytesPerFrame / kAudioSampleRateHz;
      fail(path_ + " is full after " + std::to_string(seconds) +
           " s of sound (a WAV file holds no more); the rest of the session is not in it");
      break;
    }
    for (uint32_t c = 0; c < kAudioChannels; ++c) {
      const auto u = static_cast<uint16_t>(samples[kAudioChannels * i + c]);
      buffer_.push_back(static_cast<uint8_t>(u));
      buffer_.push_back(static_cast<uint8_t>(u >> 8));
    }
    if (buffer_.size() >= kFlushBytes) flush();
  }
}

void WavWriter::flush() {
  if (fd_ < 0 || buffer_.empty()) return;
  if (!writeAll(fd_, buffer_.data(), buffer_.size())) {
    fail("writing " + path_ + " failed: " + std::strerror(errno));
    ::close(fd_);
    fd_ = -1;
    return;
  }
  data_bytes_ += buffer_.size();
  buffer_.clear();
  const auto data = static_cast<uint32_t>(data_bytes_);
  if (!writeAt(fd_, kRiffSizeAt, kHeaderBytes - 8 + data) || !writeAt(fd_, kDataSizeAt, data))
    fail("writing " + path_ + " failed: " + std::strerror(errno));
}

support::Result<void> WavWriter::finish() {
  if (fd_ >= 0) {
    flush();
    if (fd_ >= 0 && ::close(fd_) != 0) fail("writing " + path_ + " failed: " + std::strerror(errno));
    fd_ = -1;
  }
  if (!error_.empty()) return support::failure(error_);
  return {};
}

}  // namespace sim
