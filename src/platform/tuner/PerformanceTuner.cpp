#include "platform/tuner/PerformanceTuner.h"

#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"

namespace platform {
namespace {

bool& StartFails() {
  static bool fails = false;
  return fails;
}

}  // namespace

std::string_view PerformanceTuner::ResultName(Result result) {
  switch (result) {
    case Result::Ok:
      return "Ok";
    case Result::AlreadyStarted:
      return "AlreadyStarted";
    case Result::StartFailed:
      return "StartFailed";
    case Result::NotStarted:
      return "NotStarted";
    case Result::NoGroupOpen:
      return "NoGroupOpen";
    case Result::WriteFailed:
      return "WriteFailed";
  }
  return "Unknown";
}

std::string_view PerformanceTuner::StateName(LoadingState state) {
  return state == LoadingState::ColdStart ? "cold_start" : "inter_level";
}

std::string_view PerformanceTuner::StorageName(Storage storage) {
  return storage == Storage::DeviceStorage ? "device_storage" : "network";
}

void PerformanceTuner::SetStartFailure(bool fail) { StartFails() = fail; }
bool PerformanceTuner::startFailure() { return StartFails(); }

PerformanceTuner::Result PerformanceTuner::Start() {
  if (StartFails()) return Result::StartFailed;
  if (started_) return Result::AlreadyStarted;
  started_ = true;
  return Result::Ok;
}

std::string PerformanceTuner::FilePath() {
  return (std::filesystem::path(engine::Application::PersistentDataPath()) / fileName).string();
}

PerformanceTuner::Result PerformanceTuner::StartLoadingGroup(LoadingState state, Storage storage) {
  if (!started_) return Result::NotStarted;
  group_ = Group{state, storage, std::chrono::steady_clock::now()};
  return Result::Ok;
}

PerformanceTuner::Result PerformanceTuner::StopLoadingGroup() {
  if (!started_) return Result::NotStarted;
  if (!group_) return Result::NoGroupOpen;
  const Group group = *group_;
  group_.reset();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - group.start).count();
  nlohmann::ordered_json line{
      {"state", StateName(group.state)}, {"storage", StorageName(group.storage)}, {"seconds", seconds}};
  const std::string text = line.dump() + '\n';
  const std::string path = FilePath();
  std::FILE* file = std::fopen(path.c_str(), "ab");
  bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file && std::fclose(file) != 0) ok = false;
  if (!ok) {
    engine::Log::Error("Loading times: could not write to " + path);
    return Result::WriteFailed;
  }
  if (uploadCallback_) uploadCallback_(uploadRequestName);
  return Result::Ok;
}

}  // namespace platform
