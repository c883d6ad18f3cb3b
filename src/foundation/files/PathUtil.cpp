/*
 * Supplies the folders the game works in and the file helpers built on them. The platform folders
 * come from the engine, and TempPath derives the temporary folder that CreateTempFile fills and
 * ClearOldTempFiles empties. Folder creation errors are sent to HandleIOException, which logs them
 * and keeps two process-wide counts, for refused writes and for full disks. SafeFileName and
 * DecodeSafeFileName are a pair: the second accepts a name only if the first would produce it
 * again.
 */
#include "foundation/files/PathUtil.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/Application.h"
#include "foundation/FoundationServices.h"
#include "foundation/files/FileIO.h"
#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"
#include "foundation/util/RandomExt.h"

namespace fs = std::filesystem;

namespace ZarnothUtils {

std::string PathUtil::StreamingAssetsPath() { return engine::Application::ContentPath(); }
std::string PathUtil::SavePath() { return engine::Application::PersistentDataPath(); }
std::string PathUtil::DataPath() { return engine::Application::ContentPath(); }
std::string PathUtil::CachePath() { return engine::Application::TemporaryCachePath(); }

std::string PathUtil::HomePath() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

std::string PathUtil::TempPath() {
  std::error_code ec;
  fs::path full = fs::absolute(fs::path(SavePath()), ec);
  // If the absolute form can't be worked out, the save path is used as it stands.
  std::string text = (ec ? fs::path(SavePath()) : full).string();
  // Callers append file names directly to the result, so both separators have to be in the text.
  if (!text.empty() && text.back() != '/') text += '/';
  text += "ZarnothTemp/";
  MakeSureDirectoryExists(text);
  return text;
}

std::string PathUtil::Combine(std::initializer_list<std::string_view> parts) {
  fs::path p;
  for (auto part : parts) p /= fs::path(part);
  return p.string();
}

std::string PathUtil::CreateTempFile() {
  std::string dir = TempPath();
  std::string path;
  do {
    path = dir + RandomExt::UUID() + ".tmp";
  } while (fs::exists(path));
  // Creating the file at once claims the name: a later call's exists test will then see it.
  FileIO::WriteAllBytes(path, {});
  return path;
}

void PathUtil::ClearOldTempFiles() {
  try {
    auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(TempPath())) {
      if (!entry.is_regular_file()) continue;
      struct stat st {};
      if (::stat(entry.path().c_str(), &st) != 0) continue;
      auto accessed = std::chrono::system_clock::from_time_t(st.st_atime);
      // Whole days since the last access, rounded down. A file last read 191 hours ago counts as 7
      // days and stays; at 192 hours it counts as 8 and is deleted.
      auto days =
          std::chrono::duration_cast<std::chrono::hours>(std::chrono::system_clock::now() - accessed).count() / 24;
      if (days > 7) DeleteSafely(entry.path().string());
    }
    (void)now;
  } catch (const std::exception& e) {
    Log::Warning(std::string("Failed to remove old temp files: ") + e.what());
  }
}

// A path that is already gone counts as deleted, since fs::remove reports no error for it. Folders
// go with all their content.
bool PathUtil::DeleteSafely(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec))
    fs::remove_all(path, ec);
  else
    fs::remove(path, ec);
  if (ec) {
    Log::Error("Failed to delete \"" + path + "\": " + ec.message());
    return false;
  }
  return true;
}

void PathUtil::DeleteFilesInFolder(const std::string& path) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return;
  // Names are gathered before the first delete, because changing a folder during iteration leaves
  // it unspecified what the iterator still returns. Subfolders are left alone.
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(path, ec))
    if (!entry.is_directory()) files.push_back(entry.path().string());
  for (const auto& f : files) DeleteSafely(f);
}

bool PathUtil::ReplaceFile(const std::string& source, const std::string& destination) {
  // rename(2) replaces the destination in one step, so no moment exists without either file.
  try {
    FileIO::Rename(source, destination);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A creation error is thrown and caught in here just to reach HandleIOException. The path is
// returned even then, so a caller meets the failure at its next file operation, not from this
// call.
std::string PathUtil::MakeSureDirectoryExists(const std::string& path) {
  try {
    std::error_code ec;
    if (!path.empty() && !fs::is_directory(path, ec)) {
      fs::create_directories(path, ec);
      if (ec) throw IOError("Could not create folder '" + path + "': " + ec.message(), ec.value());
    }
  } catch (const std::exception& e) {
    HandleIOException(e, path, 0);
  }
  return path;
}

std::string PathUtil::RemoveInvalidCharacters(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\0' || c == ':' || c == '|') c = '_';
  return out;
}

// Turns a drive path into a mount path: "C:\Games\x" becomes "C:/Games/x", then "/mnt/c//Games/x",
// and the last loop reduces it to "/mnt/c/Games/x". Input without a colon only gets its slashes
// changed and doubled ones merged.
std::string PathUtil::ToLinuxFriendlyPath(std::string_view input) {
  std::string path(input);
  std::replace(path.begin(), path.end(), '\\', '/');
  size_t colon = path.find(':');
  if (colon != std::string::npos) {
    if (path.find(':', colon + 1) != std::string::npos)
      Log::Error("Path \"" + std::string(input) + "\" has more than one occurence of the character ':'");
    std::string first = path.substr(0, colon);
    size_t next = path.find(':', colon + 1);
    std::string second = path.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    for (char& c : first) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    path = "/mnt/" + first + "/" + second;
  }
  size_t p;
  while ((p = path.find("//")) != std::string::npos) path.erase(p, 1);
  return path;
}

namespace {
int gRefusedWrites = 0;
int gDiskFullWrites = 0;

// Gives 0 when the error carries no errno value. Codes of other categories are skipped because
// their numbers have their own meaning and could match an errno by chance.
int ErrnoOf(const std::exception& error) {
  if (const auto* io = dynamic_cast<const IOError*>(&error)) return io->errorCode;
  if (const auto* sys = dynamic_cast<const std::system_error*>(&error)) {
    if (sys->code().category() == std::generic_category() || sys->code().category() == std::system_category())
      return sys->code().value();
  }
  return 0;
}
}  // namespace

bool PathUtil::IsUnwritable(const std::exception& error) {
  const int code = ErrnoOf(error);
  return code == EACCES || code == EROFS || code == EPERM;
}

int PathUtil::refusedWrites() { return gRefusedWrites; }

int PathUtil::diskFullWrites() { return gDiskFullWrites; }

// Tries the errno value, then the result code, then the message text, so an error that carries no
// usable code can still be recognised by its wording.
bool PathUtil::IsDiskFull(const std::exception& error) {
  int code = 0;
  uint32_t result = 0;
  if (const auto* io = dynamic_cast<const IOError*>(&error)) {
    code = io->errorCode;
    result = io->resultCode;
  } else if (const auto* sys = dynamic_cast<const std::system_error*>(&error)) {
    if (sys->code().category() == std::generic_category() || sys->code().category() == std::system_category())
      code = sys->code().value();
  }
  if (code == ENOSPC || code == EDQUOT) return true;
  if (result == 0x80070027u || result == 0x80070070u) return true;
  std::string lower = error.what();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("disk full") != std::string::npos || lower.find("no space left") != std::string::npos;
}

void PathUtil::HandleIOException(const std::exception& error, const std::string& path, int depth) {
  Log::Warning(std::string_view(error.what()));
  if (IsUnwritable(error)) ++gRefusedWrites;
  if (IsDiskFull(error)) {
    ++gDiskFullWrites;
    if (const auto& onDiskFull = FoundationServices::Get().onDiskFull) onDiskFull(path);
    // Stops at the first full-disk error in the chain, so its causes are neither logged nor
    // counted and onDiskFull is called once.
    return;
  }
  // Errors thrown through std::throw_with_nested also derive from nested_exception, which is how
  // the cause is found.
  const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
  // Started at depth 0, the recursion ends at depth 10. A caller that passes a depth above 10 gets
  // no causes unwrapped, as the limit then equals the depth.
  int limit = std::max(depth, 10);
  if (depth >= limit || nested == nullptr || !nested->nested_ptr()) {
    Log::Exception(error);
    return;
  }
  try {
    nested->rethrow_nested();
  } catch (const std::exception& inner) {
    HandleIOException(inner, path, depth + 1);
  } catch (...) {
    // The cause isn't a std::exception and has no text to log, so the outer error is logged
    // instead.
    Log::Exception(error);
  }
}

void PathUtil::HandleIOException(const std::exception_ptr& error, const std::string& path, int depth) {
  // Rethrowing a null exception_ptr is undefined, so it has to be turned away first.
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    HandleIOException(e, path, depth);
  } catch (...) {
    Log::Error("Unknown error at " + path);
  }
}

std::string PathUtil::SafeFileName(std::string_view id) {
  static const char* hex = "0123456789ABCDEF";
  if (id.empty()) return "%";
  std::string out;
  out.reserve(id.size());
  for (size_t i = 0; i < id.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(id[i]);
    // A leading dot is escaped, which turns ".." into "%2E." and also keeps ids from making hidden
    // files. A separator is escaped too: "a/b" becomes "a%2Fb".
    bool keep = std::isalnum(c) || c == '-' || c == '_' || (c == '.' && i > 0);
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  constexpr size_t kMaxName = 120;
  if (out.size() > kMaxName) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // The hash covers the whole id, so long ids that share their beginning still get different
    // names.
    EVP_Digest(id.data(), id.size(), digest, &len, EVP_sha256(), nullptr);
    std::string h;
    for (unsigned int i = 0; i < len; ++i) {
      h += hex[digest[i] >> 4];
      h += hex[digest[i] & 15];
    }
    // Cut on a whole escape so the kept part stays well formed.
    size_t cut = 56;
    while (cut > 0 && (out[cut - 1] == '%' || (cut > 1 && out[cut - 2] == '%'))) --cut;
    // At most 56 kept characters, the marker and 64 hex digits, 122 in all. In an unshortened name
    // each "%" is followed by two hex digits or stands alone, so "%%" marks a shortened one.
    out = out.substr(0, cut) + "%%" + h;
  }
  return out;
}

std::optional<std::string> PathUtil::DecodeSafeFileName(std::string_view name) {
  if (name == "%") return std::string();
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string id;
  id.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '%') {
      id += name[i];
      continue;
    }
    const int hi = i + 1 < name.size() ? digit(name[i + 1]) : -1;
    const int lo = i + 2 < name.size() ? digit(name[i + 2]) : -1;
    if (hi < 0 || lo < 0) return std::nullopt;  // also the "%%" of a shortened name
    id += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // Encoding again rejects other spellings of the same id: "%41" decodes to "A", but "A" is
  // encoded as plain "A". An empty name fails here as well, since the empty id is written "%".
  if (SafeFileName(id) != name) return std::nullopt;
  return id;
}

// Compares component by component, so "/data/user1" is not inside "/data/user" although the text
// begins alike. A folder counts as inside itself.
bool PathUtil::IsInside(const std::string& folder, const std::string& path) {
  fs::path f = fs::absolute(fs::path(folder)).lexically_normal();
  fs::path p = fs::absolute(fs::path(path)).lexically_normal();
  auto fi = f.begin(), pi = p.begin();
  for (; fi != f.end(); ++fi, ++pi) {
    if (fi->empty()) continue;  // trailing slash
    if (pi == p.end() || *fi != *pi) return false;
  }
  return true;
}

}  // namespace ZarnothUtils
