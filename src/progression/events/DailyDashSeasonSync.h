#pragma once
// Moving a whole season between the editor folder and remote storage, a step a frame: the
// season document and each day's track downloaded from the content host into the month's
// folder, or the season file and the day tracks handed to the cloud upload service. The screen
// shows what this holds (title, description, progress, the cancel button).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "progression/events/DailyDashManager.h"

namespace platform {
class Uploader;
}

class DailyDashSeasonSync : public engine::Component {
 public:
  static constexpr const char* kBusyText = "Download or upload already in progress.";
  // The storage bucket's name: the deployment's setting, not a secret.
  static constexpr const char* kDefaultBucket = "glimra-content";

  std::string titleLabel, descriptionLabel;
  float progressBar = 0.0f;
  bool cancelButtonShown = false;
  bool isShown = false;
  bool isOpen = false;
  bool isCancelRequested = false;
  std::string bucket = kDefaultBucket;
  std::function<void(const std::string&)> alert;

  // Resolves once the season document and every day track are in the month's folder; a day's
  // track is written only when it reads as a level. Rejects with the failure's text.
  Tessolt::Promise<> OpenAndDownloadSeason(const ZarnothUtils::DateTime& date);
  // Uploads the season file, then the day tracks in day order; a second call while one runs is
  // ignored.
  void OpenAndUploadSeason(const DailyDashSeason& season);
  void OnClickCancel();
  void Close();

  // The file a progress shows during an upload: p × count rounded half to even.
  static int UploadIndex(float progress, int count);
  // Whether a download's failure says the file is not there (as opposed to no connection or a
  // server fault).
  static bool IsNotFound(const std::string& failure);

 private:
  engine::Routine DownloadTracks(DailyDashSeason season, Tessolt::Deferred<> result);
  engine::Routine Upload(DailyDashSeason season);
  void Alert(const std::string& text);
  void Open(bool showCancel);
};
