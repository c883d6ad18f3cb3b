#include "foundation/files/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/util/Errors.h"

namespace ZarnothUtils {

void FileIO::ThrowErrno(int error, const std::string& what, const std::string& path) {
  throw IOError(what + " '" + path + "': " + std::strerror(error), error);
}

namespace {

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::vector<uint8_t> FileIO::ReadAllBytes(const std::string& path) {
  Fd f;
  f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) ThrowErrno(errno, "Could not open", path);
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) ThrowErrno(errno, "Could not stat", path);
  if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR, "Could not read", path);
  std::vector<uint8_t> bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  uint8_t chunk[65536];
  while (true) {
    ssize_t n = ::read(f.fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, "Could not read", path);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

void FileIO::WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes, bool durable) {
  Fd f;
  f.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (f.fd < 0) ThrowErrno(errno, "Could not open", path);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, "Could not write", path);
    }
    done += static_cast<size_t>(n);
  }
  if (durable && ::fsync(f.fd) != 0) ThrowErrno(errno, "Could not flush", path);
  int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) ThrowErrno(errno, "Could not close", path);
}

void FileIO::CopyFile(const std::string& from, const std::string& to, bool durable) {
  Fd in;
  in.fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in.fd < 0) ThrowErrno(errno, "Could not open", from);
  Fd out;
  out.fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out.fd < 0) ThrowErrno(errno, "Could not create", to);
  std::vector<uint8_t> buffer(64 * 1024);
  for (;;) {
    ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, "Could not read", from);
    }
    if (got == 0) break;
    size_t done = 0;
    while (done < static_cast<size_t>(got)) {
      ssize_t n = ::write(out.fd, buffer.data() + done, static_cast<size_t>(got) - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowErrno(errno, "Could not write", to);
      }
      done += static_cast<size_t>(n);
    }
  }
  if (durable && ::fsync(out.fd) != 0) ThrowErrno(errno, "Could not flush", to);
  int fd = out.fd;
  out.fd = -1;
  if (::close(fd) != 0) ThrowErrno(errno, "Could not close", to);
}

void FileIO::SyncDirectory(const std::string& dir) {
  Fd f;
  f.fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (f.fd < 0) return;
  ::fsync(f.fd);
}

void FileIO::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno, "Could not move '" + from + "' to", to);
}

}  // namespace ZarnothUtils
