#include "foundation/files/UserDataUtil.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/files/GamePaths.h"
#include "foundation/files/PathUtil.h"
#include "foundation/util/Log.h"

namespace fs = std::filesystem;

namespace ZarnothUtils {

void UserDataUtil::DeleteOtherPlayersData(engine::Component& listener) {
  listener.StartRoutine(DeleteOtherPlayersDataRoutine());
}

namespace {

// Older than the limit by the device's UTC clock; a time in the future counts as old.
bool IsOlderThanSeconds(fs::file_time_type written, int64_t seconds) {
  auto age = fs::file_time_type::clock::now() - written;
  return age < fs::file_time_type::duration::zero() || age > std::chrono::seconds(seconds);
}

}  // namespace

engine::Routine UserDataUtil::DeleteOtherPlayersDataRoutine() {
  std::string folder = GamePaths::otherPlayersData().safePath();
  std::optional<std::vector<fs::path>> files;
  for (int attempt = 0; attempt < 10 && !files; ++attempt) {
    try {
      std::vector<fs::path> list;
      for (const auto& e : fs::directory_iterator(folder))
        if (!e.is_directory()) list.push_back(e.path());
      files = std::move(list);
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
    if (!files) co_await engine::WaitForSeconds{0.2f};
  }
  if (!files) {
    Log::Error("Unable to read " + folder);
    co_return;
  }
  int deleted = 0, failures = 0;
  for (const auto& file : *files) {
    bool removed = false;
    try {
      if (IsOlderThanSeconds(fs::last_write_time(file), expireAfterSeconds)) {
        try {
          if (fs::exists(file)) fs::remove(file);
        } catch (const std::exception& e) {
          Log::Exception(e);
        }
        ++deleted;
        removed = true;
      }
    } catch (const std::exception& e) {
      Log::Exception(e);
      ++failures;
    }
    if (removed) co_await engine::NextFrame{};
  }
  if (deleted > 0)
    Log::Verbose("Deleted {0} expired user data files from other players. ({1} failures)", deleted, failures);
}

}  // namespace ZarnothUtils
