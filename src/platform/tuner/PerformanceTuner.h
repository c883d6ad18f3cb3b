#pragma once
// The loading-time reporter: each closed loading group becomes one JSON line in
// "<data>/loading-times.jsonl" ({"state":"cold_start"|"inter_level","storage":...,"seconds":...}),
// timed on the steady clock. After each line the upload callback hears the request's name. A
// reporter whose Start failed records nothing; a failed write is logged, never thrown: loading
// times must not stop the game. Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class PerformanceTuner {
 public:
  static constexpr const char* fileName = "loading-times.jsonl";
  // The request name the upload callback hears for every line written.
  static constexpr const char* uploadRequestName = "loading_times";

  enum class Result { Ok, AlreadyStarted, StartFailed, NotStarted, NoGroupOpen, WriteFailed };
  enum class LoadingState { ColdStart, InterLevel };
  enum class Storage { DeviceStorage, Network };

  static std::string_view ResultName(Result result);
  static std::string_view StateName(LoadingState state);  // "cold_start", "inter_level"
  static std::string_view StorageName(Storage storage);   // "device_storage", "network"

  // The setting behind a failing start: while set, every Start answers StartFailed (tests and
  // developer runs try the game without the reporter this way).
  static void SetStartFailure(bool fail);
  static bool startFailure();

  Result Start();
  bool started() const { return started_; }
  void SetUploadCallback(std::function<void(const std::string& requestName)> callback) {
    uploadCallback_ = std::move(callback);
  }

  // Opens a group (an open one is dropped unreported: its loading never finished).
  Result StartLoadingGroup(LoadingState state, Storage storage);
  // Closes the open group and writes its line.
  Result StopLoadingGroup();
  bool groupOpen() const { return group_.has_value(); }

  // The file in the current data folder.
  static std::string FilePath();

 private:
  struct Group {
    LoadingState state;
    Storage storage;
    std::chrono::steady_clock::time_point start;
  };
  bool started_ = false;
  std::optional<Group> group_;
  std::function<void(const std::string&)> uploadCallback_;
};

}  // namespace platform
