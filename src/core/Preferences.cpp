/*
 * Keeps typed values in one in-memory map and mirrors them to a JSON file with one section per
 * type. Every access by key goes through EnsureLoaded, which reads the file once, clears leftovers
 * of interrupted saves and sets a damaged file aside. Changes touch only the map and set a dirty
 * flag. Save writes the whole map to a temporary file and renames it into place, and
 * SavePreferencesIfChanged calls it only when something changed.
 */
#include "core/Preferences.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"
#include "core/detail/World.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, float, std::string>;

// The transparent comparator (std::less<>) lets lookups take a string_view without building a
// string.
struct Store {
  bool loaded = false;
  bool dirty = false;
  bool saveBlocked = false;  // the old file could not be moved aside: never overwrite it
  std::string path;
  std::map<std::string, Value, std::less<>> values;
};

Store& S() {
  static Store s;
  return s;
}

// JSON has no NaN or infinity, so these are stored as strings that FloatFromJson turns back. Other
// floats widen to double exactly and so survive the round trip.
nlohmann::json FloatToJson(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  return static_cast<double>(f);
}

bool FloatFromJson(const nlohmann::json& j, float& out) {
  if (j.is_number()) {
    out = j.get<float>();
    return true;
  }
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN")
      out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity")
      out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity")
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
    return true;
  }
  return false;
}

// Moves a bad file aside under a name not yet taken; false when that failed.
bool MoveAside(const std::string& path, std::string& movedTo) {
  // Tries ".corrupt", then ".corrupt-2" up to ".corrupt-999", so earlier damaged files are kept. A
  // failed rename ends the search at once.
  for (int i = 1; i < 1000; ++i) {
    std::string candidate = path + (i == 1 ? ".corrupt" : ".corrupt-" + std::to_string(i));
    std::error_code ec;
    if (fs::exists(candidate, ec)) continue;
    fs::rename(path, candidate, ec);
    if (ec) return false;
    movedTo = candidate;
    return true;
  }
  return false;
}

// A save writes "<file>.tmp-<pid>" and renames it over the file; a run killed in between
// leaves it behind. Those of processes no longer running are removed.
void RemoveStaleTemporaries(const std::string& path) {
  const fs::path file(path);
  const std::string prefix = file.filename().string() + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    // At most nine digits keeps the number within the range of stol and pid_t; other names are
    // left alone.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const long pid = std::stol(digits);
    // Signal 0 delivers nothing and only tests whether the process exists. On failure, only ESRCH
    // means it is gone; EPERM, for instance, means it runs under another user, so its file stays.
    // A file with our own pid must come from an earlier process that had the same number, so it is
    // removed. The errno test relies on no call coming between it and kill.
    if (pid != ::getpid() && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0) continue;
    if (pid != ::getpid() && pid > 0 && errno != ESRCH) continue;
    std::error_code removeError;
    if (fs::remove(it->path(), removeError))
      Log::Info(fmt::format("Removed {} left by an earlier run", it->path().string()));
  }
}

// Reads the entries it can; returns a description of what was wrong, empty when nothing.
std::string Parse(const std::string& text, std::map<std::string, Value, std::less<>>& out) {
  // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
  auto root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) return "not valid JSON";
  if (!root.is_object()) return "not a JSON object";
  std::string problems;
  // Only the first problem is kept for the log, while reading goes on to save as many entries as
  // possible.
  auto note = [&](const std::string& p) {
    if (problems.empty()) problems = p;
  };
  for (auto& [section, entries] : root.items()) {
    if (section != "int" && section != "float" && section != "string") {
      note("unknown section \"" + section + "\"");
      continue;
    }
    if (!entries.is_object()) {
      note("section \"" + section + "\" is not an object");
      continue;
    }
    for (auto& [key, v] : entries.items()) {
      // A key may live in one section only. Sections are visited in sorted order, so a key in both
      // "float" and "int" keeps its float value.
      if (out.count(key)) {
        note("key \"" + key + "\" appears twice");
        continue;
      }
      if (section == "int") {
        // The range is checked in 64 bits before narrowing: 3000000000 is reported rather than cut
        // down to a wrong int.
        if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int>::max())
          out.emplace(key, static_cast<int>(v.get<int64_t>()));
        else
          note("key \"" + key + "\" is not an int");
      } else if (section == "float") {
        float f = 0;
        if (FloatFromJson(v, f))
          out.emplace(key, f);
        else
          note("key \"" + key + "\" is not a float");
      } else {
        if (v.is_string())
          out.emplace(key, v.get<std::string>());
        else
          note("key \"" + key + "\" is not a string");
      }
    }
  }
  return problems;
}

// Sets loaded before reading, so a failed read is not repeated on each access; only Reload makes
// the file be read again.
void EnsureLoaded() {
  Store& s = S();
  if (s.loaded) return;
  s.loaded = true;
  s.dirty = false;
  s.saveBlocked = false;
  s.values.clear();
  s.path = Preferences::FilePath();
  RemoveStaleTemporaries(s.path);
  std::error_code ec;
  if (!fs::exists(s.path, ec)) return;

  std::string problem;
  std::ifstream in(s.path, std::ios::binary);
  if (!in) {
    problem = std::string("cannot be opened: ") + std::strerror(errno);
  } else {
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
      problem = "cannot be read";
    else
      problem = Parse(ss.str(), s.values);
  }
  if (problem.empty()) return;

  std::string movedTo;
  if (MoveAside(s.path, movedTo)) {
    Log::Error(
        fmt::format("Preferences file {} is damaged ({}); it was kept as {} and the preferences it "
                    "did not hold start from their defaults.",
                    s.path, problem, movedTo));
    // The file has just been moved away, so the rescued entries exist only in memory. Marking them
    // dirty gets them written by the next save, even if nobody sets a value.
    s.dirty = !s.values.empty();
  } else {
    s.saveBlocked = true;
    Log::Error(
        fmt::format("Preferences file {} is damaged ({}) and could not be moved aside; preferences "
                    "start from their defaults and will not be saved over it.",
                    s.path, problem));
  }
}

// Replacing the whole variant also replaces the type, so a key never holds an int and a string at
// once. Setting an equal value still counts as a change.
void Set(std::string_view key, Value v) {
  EnsureLoaded();
  auto& values = S().values;
  auto it = values.find(key);
  if (it == values.end())
    values.emplace(std::string(key), std::move(v));
  else
    it->second = std::move(v);
  S().dirty = true;
}

// Gives null both for a missing key and for a value of another type. The pointer refers into the
// map, so the getters copy from it at once.
template <class T>
const T* Find(std::string_view key) {
  EnsureLoaded();
  auto it = S().values.find(key);
  if (it == S().values.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

// write may accept fewer bytes than asked: if 6 of 10 are taken, the next round sends 4 from
// offset 6. An interrupted call is simply repeated.
bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void Preferences::SetInt(std::string_view key, int value) { Set(key, value); }
int Preferences::GetInt(std::string_view key, int defaultValue) {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
float Preferences::GetFloat(std::string_view key, float defaultValue) {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}
void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

bool Preferences::HasKey(std::string_view key) {
  EnsureLoaded();
  return S().values.find(key) != S().values.end();
}

void Preferences::DeleteKey(std::string_view key) {
  EnsureLoaded();
  auto it = S().values.find(key);
  // Deleting a missing key leaves the dirty flag alone, so it causes no needless save.
  if (it == S().values.end()) return;
  S().values.erase(it);
  S().dirty = true;
}

void Preferences::DeleteAll() {
  EnsureLoaded();
  S().values.clear();
  S().dirty = true;
}

std::string Preferences::FilePath() { return (fs::path(Application::PersistentDataPath()) / "prefs.json").string(); }

// A fresh Store has loaded false and no path, so the next access also asks for the folder again.
// Unsaved changes are lost.
void Preferences::Reload() { S() = Store{}; }

bool Preferences::Save() {
  EnsureLoaded();
  Store& s = S();
  if (s.saveBlocked) {
    Log::Error("Preferences were not saved: the damaged file " + s.path + " is still in the way.");
    return false;
  }
  nlohmann::json root = {
      {"int", nlohmann::json::object()}, {"float", nlohmann::json::object()}, {"string", nlohmann::json::object()}};
  for (auto& [key, v] : s.values) {
    if (auto* i = std::get_if<int>(&v))
      root["int"][key] = *i;
    else if (auto* f = std::get_if<float>(&v))
      root["float"][key] = FloatToJson(*f);
    else
      root["string"][key] = std::get<std::string>(v);
  }
  // Invalid UTF-8 in a key or string is written as a replacement character; by default dump would
  // throw and nothing would be saved.
  std::string text = root.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";

  fs::path target(s.path);
  fs::path dir = target.parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    Log::Error(fmt::format("Preferences were not saved: cannot create {}: {}", dir.string(), ec.message()));
    return false;
  }
  // Being in the same folder keeps the rename within one file system, where it replaces the target
  // atomically. RemoveStaleTemporaries recognises this name pattern, so the two must change
  // together.
  std::string tmp = s.path + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error(fmt::format("Preferences were not saved: cannot create {}: {}", tmp, std::strerror(errno)));
    return false;
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  int err = errno;
  // close stands first so that the descriptor is released even after a failed write; errno was
  // copied before it because close may change it.
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), s.path.c_str()) != 0) {
    if (ok) err = errno;
    ::unlink(tmp.c_str());
    Log::Error(fmt::format("Preferences were not saved to {}: {}", s.path, std::strerror(err)));
    return false;
  }
  // Syncing the folder makes the rename itself durable. Failure here is ignored because the new
  // file is already in place.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  s.dirty = false;
  return true;
}

namespace detail {
// Testing loaded first means that a run which never used preferences does not read or write the
// file here.
void SavePreferencesIfChanged() {
  if (S().loaded && S().dirty) Preferences::Save();
}
}  // namespace detail

}  // namespace engine
