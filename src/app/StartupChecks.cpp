/*
 * Tests the folders and the backend address the game is started with, takes the data folder's lock
 * and reads the level table. The functions return the problem as a sentence to show, or nullopt
 * when there is none, so a caller can stop at the first sentence it gets. The data folder has to
 * exist before it is locked, because the lock file is opened inside it and opening does not make
 * folders. The descriptors of held locks are the one state kept here between calls.
 */
#include "app/StartupChecks.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

#include "userdata/PlayerLevels.h"

namespace glimra::app {

namespace fs = std::filesystem;

std::optional<std::string> CheckDataFolder(const std::string& path) {
  const std::string named = "the data folder '" + path + "'";
  if (path.empty()) return std::string("no data folder is set");
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A path whose status cannot be read counts as absent here, so making the folder supplies the
  // error text. A false return from create_directories is a problem only together with an error
  // code, since it also returns false when there was nothing left to make.
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) return named + " is not a folder";
  } else if (!fs::create_directories(path, ec) && ec) {
    return named + " cannot be made: " + ec.message();
  }
  // Permission bits do not tell (a read-only mount, root): try to write a file there.
  std::string probe = (fs::path(path) / ".glimra-write-check-XXXXXX").string();
  // mkstemp overwrites the six X characters in place, so it needs a writable buffer that ends in a
  // zero byte.
  std::vector<char> name(probe.begin(), probe.end());
  name.push_back('\0');
  // The name is chosen so that no existing file is opened, so the test cannot harm a file of the
  // player's or clash with another program's test.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return named + " is not writable: " + std::strerror(errno);
  ::close(fd);
  ::unlink(name.data());
  return std::nullopt;
}

// Writing is not tried, so a folder on a read-only mount passes.
std::optional<std::string> CheckExistingDataFolder(const std::string& path) {
  const std::string named = "the data folder '" + path + "'";
  if (path.empty()) return std::string("no data folder is set");
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return named + " does not exist";
  if (!fs::is_directory(status)) return named + " is not a folder";
  return std::nullopt;
}

// An flock belongs to one opening of the file, so a second opening in the same process would be
// refused by the first. The map of held folders answers such repeat calls before the file is
// opened.
std::optional<std::string> LockDataFolder(const std::string& path, double waitSeconds) {
  // Held until the process ends; the kernel lets go of a process that dies.
  static std::map<std::string, int> held;
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  // The key is absolute and normalised as text, so "data" and "./data" count as one folder. If the
  // absolute form fails, the path as given is used.
  const std::string key = (ec ? fs::path(path) : absolute).lexically_normal().string();
  if (held.count(key)) return std::nullopt;
  const std::string lockPath = (fs::path(path) / ".lock").string();
  // Opening does not truncate, because the file may hold the pid of the present holder. O_CLOEXEC
  // keeps a program started with exec from inheriting the descriptor and with it the lock.
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return "the data folder '" + path + "' cannot be locked: " + std::strerror(errno);
  // With a wait of 0 the deadline has passed by the first refusal, so there is one attempt unless
  // a signal interrupts it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      std::string holder;
      if (error == EWOULDBLOCK) {
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        const std::string pid = n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
        // The pid is named only when the text read is all digits; an empty file, as before the
        // holder has written, leaves it out.
        holder = pid.find_first_not_of("0123456789") == std::string::npos && !pid.empty() ? " (pid " + pid + ")" : "";
      }
      ::close(fd);
      if (error != EWOULDBLOCK) return "the data folder '" + path + "' cannot be locked: " + std::strerror(error);
      return "the data folder '" + path + "' is in use by another glimra program" + holder;
    }
    // Polling every 20 ms means a wait of 1 s makes about 50 attempts.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The holder's pid, for the message of the one refused (which goes without it when this fails).
  const std::string pid = std::to_string(::getpid());
  // Truncating first matters when the new pid is shorter: writing 678 over 12345 would otherwise
  // read back as 67845.
  const bool written =
      ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  (void)written;
  // The descriptor stays open on purpose, since closing it would release the lock.
  held[key] = fd;
  return std::nullopt;
}

std::optional<std::string> CheckBackendUrl(const std::string& url) {
  if (url.empty()) return std::nullopt;
  const std::string named = "the backend address '" + url + "'";
  CURLU* u = curl_url();
  if (!u) return named + " cannot be read";
  char* scheme = nullptr;
  char* host = nullptr;
  const bool parsed = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK;
  // The text is copied before curl_free releases curl's own string; both pointers may still be
  // null here when parsing stopped early.
  const std::string schemeText = scheme ? scheme : "";
  const bool hasHost = host && *host;
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  if (!parsed || !hasHost) return named + " is not a URL (want http://HOST:PORT/)";
  if (schemeText != "http" && schemeText != "https") return named + " is not an http or https URL";
  return std::nullopt;
}

std::optional<std::string> CheckContentFolder(const std::string& path) {
  const std::string named = "the content folder '" + path + "'";
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return named + " is not a folder";
  // One known file stands for the whole content, so a wrong folder is refused without reading
  // anything in it.
  if (!fs::is_regular_file(fs::path(path) / "Levels" / "levels.json", ec)) {
    return named + " does not hold the game's content (no Levels/levels.json)";
  }
  return std::nullopt;
}

// The file is read whole in binary, so the parser gets its bytes unchanged.
std::optional<std::string> LoadLevelTable(const std::string& contentPath) {
  const fs::path file = fs::path(contentPath) / PlayerLevels::fileName;
  std::ifstream in(file, std::ios::binary);
  if (!in) return "the level table '" + file.string() + "' cannot be read";
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (const auto parsed = PlayerLevels::ParseTable(bytes); !parsed)
    return "the level table '" + file.string() + "' is refused: " + parsed.error();
  return std::nullopt;
}

}  // namespace glimra::app
