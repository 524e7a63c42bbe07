/*
 * Implements byte streams over memory and over POSIX file descriptors, plus two helpers for whole
 * files. TStream builds its checked and bulk operations on the virtual Read, Write and Seek, so a
 * short transfer in a subclass surfaces as EReadError or EWriteError. Reading and writing share
 * one position in both stream classes. ReadFileBytes goes through TFileStream, while
 * WriteFileBytesSafely works on a descriptor of its own.
 */
#include "uPzStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int64_t TStream::GetSize() {
  const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  const int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void *buffer, int64_t count) {
  // A count of 0 passes without calling Read, so the buffer pointer is not used and may be null.
  if (count < 0 || (count != 0 && Read(buffer, count) != count))
    throw EReadError();
}

void TStream::WriteBuffer(const void *buffer, int64_t count) {
  if (count < 0 || (count != 0 && Write(buffer, count) != count))
    throw EWriteError();
}

int64_t TStream::CopyFrom(TStream &source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const int64_t total = count;
  // Copies in chunks of at most 64 KiB: 150000 bytes move as 65536, 65536 and 18928. If the source
  // runs short, ReadBuffer raises with the earlier chunks already written.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(count, 65536)));
  while (count > 0) {
    const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(buffer.size()));
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    count -= n;
  }
  return total;
}

// ---- TMemoryStream ----

int64_t TMemoryStream::Read(void *buffer, int64_t count) {
  if (count <= 0 || FPosition >= GetSize())
    return 0;
  const int64_t n = std::min(count, GetSize() - FPosition);
  std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void *buffer, int64_t count) {
  if (count <= 0)
    return 0;
  const int64_t end = FPosition + count;
  if (end > GetSize())
    FData.resize(static_cast<size_t>(end));
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  switch (origin) {
  case TSeekOrigin::soBeginning: FPosition = offset; break;
  case TSeekOrigin::soCurrent: FPosition += offset; break;
  case TSeekOrigin::soEnd: FPosition = GetSize() + offset; break;
  }
  // Only the lower end is clamped. A position past the end is allowed: Read returns 0 there, and
  // Write fills the gap with zero bytes.
  if (FPosition < 0)
    FPosition = 0;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0)
    newSize = 0;
  FData.resize(static_cast<size_t>(newSize));
  if (FPosition > newSize)
    FPosition = newSize;
}

void TMemoryStream::LoadFromStream(TStream &source) {
  source.SetPosition(0);
  const int64_t size = source.Size();
  SetSize(size);
  source.ReadBuffer(FData.data(), size);
  FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream &target) const {
  target.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TMemoryStream::LoadFromFile(const std::string &fileName) {
  // The old contents are replaced only once the whole file has been read, so a failed read leaves
  // them as they were.
  FData = ReadFileBytes(fileName);
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::string &fileName) const {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string &fileName, unsigned mode) : FFileName(fileName) {
  int flags = O_CLOEXEC;
  const char *verb = "open";
  // fmCreate must be compared whole and first: 0xFF00 & 3 is 0, which the tests below would take
  // for read-only.
  if (mode == fmCreate) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
    verb = "create";
  } else if ((mode & 3) == fmOpenWrite) {
    flags |= O_WRONLY;
  } else if ((mode & 3) == fmOpenReadWrite) {
    flags |= O_RDWR;
  } else {
    flags |= O_RDONLY;
  }
  FHandle = ::open(fileName.c_str(), flags, 0644);
  if (FHandle < 0)
    throw EFOpenError("Cannot " + std::string(verb) + " file \"" + fileName + "\". " +
                      std::strerror(errno));
}

TFileStream::~TFileStream() {
  if (FHandle >= 0)
    ::close(FHandle);
}

int64_t TFileStream::Read(void *buffer, int64_t count) {
  int64_t done = 0;
  auto *p = static_cast<uint8_t *>(buffer);
  // read may deliver less than asked, so it is repeated until count is reached, the file ends or
  // an error occurs; a call interrupted by a signal is retried.
  while (done < count) {
    const ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void *buffer, int64_t count) {
  int64_t done = 0;
  auto *p = static_cast<const uint8_t *>(buffer);
  while (done < count) {
    const ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                     : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                         : SEEK_END;
  const off_t r = ::lseek(FHandle, offset, whence);
  // A refused seek, such as one to before the start of the file, leaves the position alone and
  // returns it.
  return r < 0 ? ::lseek(FHandle, 0, SEEK_CUR) : r;
}

int64_t TFileStream::GetSize() {
  struct stat st {};
  if (::fstat(FHandle, &st) != 0)
    return 0;
  return st.st_size;
}

void TFileStream::SetSize(int64_t newSize) {
  if (::ftruncate(FHandle, newSize) != 0)
    throw EWriteError();
  // ftruncate does not move the file position, so one left past the new end is pulled back to it.
  if (Position() > newSize)
    Seek(newSize, TSeekOrigin::soBeginning);
}

// ---- whole files ----

std::vector<uint8_t> ReadFileBytes(const std::string &fileName) {
  TFileStream file(fileName, fmOpenRead);
  std::vector<uint8_t> data(static_cast<size_t>(file.Size()));
  file.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
  return data;
}

void WriteFileBytesSafely(const std::string &fileName, const uint8_t *data, size_t size,
                          unsigned mode) {
  // mkstemp replaces the six X in place. Keeping the file in the same directory lets rename swap
  // it in as one step.
  std::string tmp = fileName + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0)
    throw EFOpenError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
  size_t done = 0;
  bool ok = true;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // mkstemp creates the file readable by its owner only, hence fchmod. fsync comes before rename
  // so that the new name does not appear ahead of its data.
  ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  // close stands first in the expression so that the descriptor is released even after a failure.
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), fileName.c_str()) != 0) {
    ::unlink(tmp.c_str());
    throw EWriteError("Cannot write file \"" + fileName + "\"");
  }
}
