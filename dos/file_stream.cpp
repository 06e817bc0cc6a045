#include "dos/file_stream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace dos {

constexpr char kCtrlZ = 0x1A;

class File {
 public:
  File(DosCalls& m, Handle h, bool text, bool readable, bool writable, bool append)
      : dos_(m), handle_(h), text_(text), readable_(readable), writable_(writable), append_(append) {}

  Handle handle() const { return handle_; }
  bool eof() const { return eof_; }
  bool error() const { return error_; }

  int getc() {
    if (!readable_) return fail();
    if (!flushWrites()) return kEof;
    if (eof_) return kEof;
    int c = rawGet();
    if (c == kEof) return kEof;
    if (!text_) return c;
    if (c == kCtrlZ) {
      // Stay put so that a later write after a seek to the end still lands
      // before the Ctrl-Z, as it would with the C libraries of the time.
      --read_pos_;
      eof_ = true;
      return kEof;
    }
    if (c == '\r') {
      int next = rawGet();
      if (next == '\n') return '\n';
      if (next != kEof) --read_pos_;
    }
    return c;
  }

  int putc(int c) {
    if (!writable_) return fail();
    if (!dropReadAhead()) return kEof;
    if (append_ && write_buffer_.empty() && !dos_.seek(handle_, 0, SeekOrigin::end)) return fail();
    if (text_ && c == '\n') write_buffer_.push_back('\r');
    write_buffer_.push_back(static_cast<char>(c));
    if (write_buffer_.size() >= kBufferBytes && !flushWrites()) return kEof;
    return static_cast<unsigned char>(c);
  }

  bool flushWrites() {
    size_t done = 0;
    while (done < write_buffer_.size()) {
      Result<uint32_t> n = dos_.write(handle_, write_buffer_.data() + done,
                                          static_cast<uint32_t>(write_buffer_.size() - done));
      if (!n || n.value == 0) {
        write_buffer_.clear();
        error_ = true;
        return false;
      }
      done += n.value;
    }
    write_buffer_.clear();
    return true;
  }

  int seek(long offset, int origin) {
    if (!flushWrites()) return -1;
    long base_adjust = 0;
    if (origin == 1) base_adjust = -static_cast<long>(read_end_ - read_pos_);
    read_pos_ = read_end_ = 0;
    const SeekOrigin o = origin == 0 ? SeekOrigin::start : origin == 1 ? SeekOrigin::current : SeekOrigin::end;
    if (!dos_.seek(handle_, static_cast<int32_t>(offset + base_adjust), o)) return -1;
    eof_ = false;
    return 0;
  }

  long tell() {
    Result<uint32_t> at = dos_.seek(handle_, 0, SeekOrigin::current);
    if (!at) return -1;
    return static_cast<long>(at.value) - static_cast<long>(read_end_ - read_pos_) +
           static_cast<long>(write_buffer_.size());
  }

  bool close() {
    bool flushed = flushWrites();
    bool closed = dos_.close(handle_).ok();
    return flushed && closed;
  }

 private:
  static constexpr size_t kBufferBytes = 512;

  int fail() {
    error_ = true;
    return kEof;
  }

  int rawGet() {
    if (read_pos_ == read_end_) {
      Result<uint32_t> n = dos_.read(handle_, read_buffer_, sizeof read_buffer_);
      if (!n) {
        error_ = true;
        return kEof;
      }
      read_pos_ = 0;
      read_end_ = n.value;
      if (n.value == 0) {
        eof_ = true;
        return kEof;
      }
    }
    return static_cast<unsigned char>(read_buffer_[read_pos_++]);
  }

  // Before writing, give back what was read ahead so the write lands at the
  // position the program sees.
  bool dropReadAhead() {
    if (read_pos_ == read_end_) {
      read_pos_ = read_end_ = 0;
      return true;
    }
    int32_t back = -static_cast<int32_t>(read_end_ - read_pos_);
    read_pos_ = read_end_ = 0;
    if (!dos_.seek(handle_, back, SeekOrigin::current)) return fail() == 0;
    return true;
  }

  DosCalls& dos_;
  Handle handle_;
  bool text_;
  bool readable_;
  bool writable_;
  bool append_;
  bool eof_ = false;
  bool error_ = false;
  char read_buffer_[kBufferBytes];
  size_t read_pos_ = 0;
  size_t read_end_ = 0;
  std::vector<char> write_buffer_;
};

namespace {
DosError last_open_error = DosError::none;
}

DosError lastOpenError() { return last_open_error; }

File* fopen(const char* dos_path, const char* mode) {
  last_open_error = DosError::invalidFunction;
  if (dos_path == nullptr || mode == nullptr) return nullptr;
  const char kind = mode[0];
  if (kind != 'r' && kind != 'w' && kind != 'a') return nullptr;
  bool plus = false, binary = false;
  for (const char* m = mode + 1; *m; ++m) {
    if (*m == '+') plus = true;
    else if (*m == 'b') binary = true;
    else if (*m != 't') return nullptr;
  }
  DosCalls& m = calls();
  Result<Handle> h;
  if (kind == 'r') {
    h = m.open(dos_path, plus ? OpenAccess::readWrite : OpenAccess::read);
  } else if (kind == 'w') {
    h = m.create(dos_path);
  } else {
    h = m.open(dos_path, plus ? OpenAccess::readWrite : OpenAccess::write);
    if (!h && h.error == DosError::fileNotFound) h = m.create(dos_path);
  }
  last_open_error = h.error;
  if (!h) return nullptr;
  return new File(m, h.value, !binary, kind == 'r' || plus, kind != 'r' || plus, kind == 'a');
}

int fclose(File* file) {
  if (file == nullptr) return kEof;
  bool ok = file->close();
  delete file;
  return ok ? 0 : kEof;
}

int fgetc(File* file) { return file ? file->getc() : kEof; }

char* fgets(char* buffer, int size, File* file) {
  if (file == nullptr || buffer == nullptr || size <= 0) return nullptr;
  int n = 0;
  while (n < size - 1) {
    int c = file->getc();
    if (c == kEof) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return n == 0 ? nullptr : buffer;
}

int fputc(int c, File* file) { return file ? file->putc(c) : kEof; }

int fputs(const char* text, File* file) {
  if (file == nullptr || text == nullptr) return kEof;
  for (const char* p = text; *p; ++p)
    if (file->putc(static_cast<unsigned char>(*p)) == kEof) return kEof;
  return 0;
}

int fprintf(File* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    va_end(args);
    return -1;
  }
  std::vector<char> text(static_cast<size_t>(n) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  return fputs(text.data(), file) == 0 ? n : -1;
}

size_t fread(void* buffer, size_t size, size_t count, File* file) {
  if (file == nullptr || size == 0) return 0;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  size_t total = size * count, n = 0;
  for (; n < total; ++n) {
    int c = file->getc();
    if (c == kEof) break;
    out[n] = static_cast<unsigned char>(c);
  }
  return n / size;
}

size_t fwrite(const void* buffer, size_t size, size_t count, File* file) {
  if (file == nullptr || size == 0) return 0;
  const unsigned char* in = static_cast<const unsigned char*>(buffer);
  size_t total = size * count, n = 0;
  for (; n < total; ++n)
    if (file->putc(in[n]) == kEof) break;
  return n / size;
}

int fflush(File* file) { return file && file->flushWrites() ? 0 : kEof; }
int fseek(File* file, long offset, int origin) { return file ? file->seek(offset, origin) : -1; }
long ftell(File* file) { return file ? file->tell() : -1; }
int feof(File* file) { return file && file->eof() ? 1 : 0; }
int ferror(File* file) { return file && file->error() ? 1 : 0; }
Handle fileno(File* file) { return file ? file->handle() : -1; }

}  // namespace dos
