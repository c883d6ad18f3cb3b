/*
 * Moves a whole season between the content host, the editor folder and cloud storage, one job at a
 * time, while the label, progress and cancel fields describe the job for a screen. A download
 * saves the season file first and then fetches the tracks one after another, and its promise
 * reports the outcome. An upload checks that the files exist, hands them to an uploader and polls
 * it once a frame, reporting problems through alerts. The open flag set by Open and cleared by
 * Close keeps a second job from starting.
 */
#include "progression/events/DailyDashSeasonSync.h"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "core/Log.h"
#include "foundation/cache/CachedItem.h"
#include "foundation/cache/JsonDownloader.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/PathUtil.h"
#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "platform/upload/CloudUploadService.h"
#include "progression/events/DailyDashSeasonFiles.h"

using ZarnothUtils::DateTime;
namespace fs = std::filesystem;

namespace {

// The pointer form of any_cast gives null for another type instead of throwing, so reasons that
// are not strings fall through to the general text.
std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* text = std::any_cast<std::string>(&reason)) return *text;
  return Tessolt::ValueText(reason);
}

}  // namespace

// Rounds to the nearest whole file: progress 0.3 of 10 files gives 3. At progress 1 the result
// equals the count, one past the last file, so Upload checks it before indexing the list.
int DailyDashSeasonSync::UploadIndex(float progress, int count) {
  return static_cast<int>(std::nearbyint(static_cast<double>(progress) * count));
}

// Searching backwards from position 0 can match only at the very start, so a "404 " later in the
// text does not count.
bool DailyDashSeasonSync::IsNotFound(const std::string& failure) { return failure.rfind("404 ", 0) == 0; }

void DailyDashSeasonSync::Alert(const std::string& text) {
  engine::Log::Warning(text);
  if (alert) alert(text);
}

void DailyDashSeasonSync::Open(bool showCancel) {
  isOpen = true;
  isCancelRequested = false;
  cancelButtonShown = showCancel;
  progressBar = 0.0f;
  isShown = true;
}

void DailyDashSeasonSync::Close() {
  isShown = false;
  isOpen = false;
}

// Only leaves a request, which Upload picks up in its polling loop. Hiding the button keeps it
// from being pressed again.
void DailyDashSeasonSync::OnClickCancel() {
  isCancelRequested = true;
  cancelButtonShown = false;
}

Tessolt::Promise<> DailyDashSeasonSync::OpenAndDownloadSeason(const DateTime& date) {
  // A second call is rejected without touching the labels or progress of the job that is running.
  if (isOpen) {
    Tessolt::Deferred<> busy;
    Tessolt::detail::RejectNextFrame(busy, std::string(kBusyText));
    return busy.Promise();
  }
  Open(false);
  titleLabel = "Downloading season meta ...";
  Tessolt::Deferred<> result;
  const auto folder = DailyDashManager::GetSeasonURI(date);
  if (!folder) {
    Close();
    Tessolt::detail::RejectNextFrame(result, std::string("No content address (offline)"));
    return result.Promise();
  }
  const std::string uri = *folder + DailyDashManager::SeasonFileName(date);
  descriptionLabel = uri;
  // The download can outlive this component, so the callbacks test the handle before using it.
  const engine::Handle<DailyDashSeasonSync> self(this);
  using Entry = ZarnothUtils::CachedItem<DailyDashSeason>;
  ZarnothUtils::JsonDownloader::Download<Entry>(engine::Handle<engine::Component>(this), uri)
      .Then([self, date, result](const Entry& entry) mutable {
        if (!self) return;
        const auto file = DailyDashSeasonFiles::SeasonFilePath(date);
        ZarnothUtils::PathUtil::MakeSureDirectoryExists(file.dir);
        // The season file is in place before any track. If a later track fails, it stays there
        // with the tracks fetched so far, and the editor drops the days without a file when it
        // opens the month.
        if (!entry.Save(file, true)) {
          self->Close();
          result.Reject(std::string("Could not write " + file.unsafePath()));
          return;
        }
        self->StartRoutine(self->DownloadTracks(entry.data, result));
      })
      .Fail([self, result](const Tessolt::Value& reason) mutable {
        if (self) self->Close();
        result.Reject(ReasonText(reason));
      });
  return result.Promise();
}

// The season and the deferred are taken by value because the coroutine keeps running after the
// callback that started it has returned.
engine::Routine DailyDashSeasonSync::DownloadTracks(DailyDashSeason season, Tessolt::Deferred<> result) {
  co_await engine::NextFrame{};
  const int total = static_cast<int>(season.days.size());
  int downloaded = 0;
  for (const DailyDashDay& day : season.days) {
    titleLabel = fmt::format("Downloading ({0}/{1}) ...", downloaded + 1, total);
    const auto folder = DailyDashManager::GetSeasonURI(day.date);
    const std::string uri = (folder ? *folder : std::string()) + day.trackFileName();
    descriptionLabel = uri;
    auto request = ZarnothUtils::UrlRequest::Create(uri, DailyDashManager::maxTrackFileBytes);
    while (request->error().empty() && !request->isDone()) {
      request->Poll();
      // Yields only while the request is unfinished, so one that completes during Poll goes on in
      // the same frame.
      if (request->error().empty() && !request->isDone()) co_await engine::NextFrame{};
    }
    if (!request->error().empty()) {
      Close();
      result.Reject(request->error());
      co_return;
    }
    // Only a track the level reader takes is kept: a bad answer must not become a day's file.
    try {
      // A day without a meta is tested with a default one. The parsed level is thrown away: only
      // whether Read throws matters, and the bytes are stored as they were received.
      auto meta = std::make_shared<LevelMeta>(day.levelMeta ? *day.levelMeta : LevelMeta());
      LevelDataFormat::Read(meta, request->bytes());
    } catch (const std::exception& e) {
      Close();
      result.Reject(fmt::format("The track of {0} is no level: {1}", day.key(), e.what()));
      co_return;
    }
    const std::string path = DailyDashSeasonFiles::TrackFilePath(day.date).unsafePath();
    ZarnothUtils::PathUtil::MakeSureDirectoryExists(fs::path(path).parent_path().string());
    if (ZarnothUtils::FileSaver::WriteAttempt(path, request->bytes(), true, false) !=
        ZarnothUtils::FileSaver::AttemptResult::Written) {
      Close();
      result.Reject("Could not write " + path);
      co_return;
    }
    ++downloaded;
    progressBar = static_cast<float>(downloaded) / static_cast<float>(total);
    co_await engine::NextFrame{};
  }
  // A season without days skips the loop and arrives here directly, finished and resolved.
  progressBar = 1.0f;
  titleLabel = "Finished";
  descriptionLabel.clear();
  result.Resolve();
  Close();
}

void DailyDashSeasonSync::OpenAndUploadSeason(const DailyDashSeason& season) {
  if (isOpen) return;
  Open(true);
  titleLabel.clear();
  descriptionLabel.clear();
  StartRoutine(Upload(season));
}

engine::Routine DailyDashSeasonSync::Upload(DailyDashSeason season) {
  titleLabel = "Configuring...";
  std::vector<std::string> files, keys;
  const std::string prefix = DailyDashSeasonFiles::ObjectKeyPrefix(season.date);
  co_await engine::NextFrame{};
  // The season file is always first, so the list is never empty and files.front() below is valid.
  // The files and keys lists are filled together, and the same index means the same file in both.
  std::vector<ZarnothUtils::Path> wanted{DailyDashSeasonFiles::SeasonFilePath(season.date)};
  for (const DailyDashDay& day : season.days) wanted.push_back(DailyDashSeasonFiles::TrackFilePath(day.date));
  for (size_t i = 0; i < wanted.size(); ++i) {
    const std::string path = wanted[i].unsafePath();
    descriptionLabel = "Checking " + path;
    // All files are checked before the uploader is created, so a missing one ends the job with
    // nothing sent. A cancel pressed during the checks stays pending until the loop below reads
    // it.
    if (!wanted[i].Exists()) {
      Close();
      Alert("Could not find file\n" + path);
      co_return;
    }
    files.push_back(path);
    keys.push_back(prefix + "/" + *wanted[i].filename);
    // One file a frame, so the screen shows each check.
    co_await engine::NextFrame{};
  }
  const int count = static_cast<int>(files.size());
  titleLabel = fmt::format("Uploading (1/{0}) ...", count);
  descriptionLabel = files.front();
  std::shared_ptr<platform::Uploader> uploader = platform::CloudUploadService::UploadFiles(files, keys, bucket);
  while (true) {
    co_await engine::NextFrame{};
    uploader->Update();
    if (uploader->isDoneRunning) {
      progressBar = 1.0f;
      titleLabel = "Finished";
      descriptionLabel.clear();
      // An uploader that ends without a result closes the screen with no alert.
      if (uploader->uploadResult && !uploader->uploadResult->isSuccessful()) {
        std::string lines;
        for (const platform::UploadError& e : *uploader->uploadResult->errors)
          lines += e.failedFilePath.empty() ? "- Error: " + e.errorCode + "\n"
                                            : "- File " + e.failedFilePath + ": Error: " + e.errorCode + "\n";
        Alert("Upload encountered error(s):\n" + lines);
      }
      Close();
      co_return;
    }
    if (uploader->hasUpdatedProgress) {
      // The flag is reset before the progress is read, so the labels are rebuilt only after the
      // uploader reports another change.
      uploader->hasUpdatedProgress = false;
      const float p = uploader->progress();
      const int index = UploadIndex(p, count);
      titleLabel = fmt::format("Uploading ({0}/{1}) ...", index + 1, count);
      descriptionLabel = index < count ? files[static_cast<size_t>(index)] : std::string();
      progressBar = p;
    }
    if (isCancelRequested) {
      // Clearing the request makes Cancel run once for a press. The loop goes on polling until the
      // uploader says it is done, and only then is the screen closed.
      isCancelRequested = false;
      uploader->Cancel();
      titleLabel = "Cancelling ...";
    }
  }
}
