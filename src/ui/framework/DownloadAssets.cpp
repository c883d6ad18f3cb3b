/*
 * Opens and drives a popup that follows the download of an asset group and settles a promise with
 * the outcome. The two static entry points map the group, resolve when it is present, and
 * otherwise may hand their deferred to a popup. From then on Update polls the download record, and
 * the pack download beside it, and switches between the bar, the error view and closing.
 * Completion and cancel both lock the popup through isDisabled, while settled_ keeps the promise
 * from being settled twice. The template is built in code and registered under the popup's path.
 */
#include "ui/framework/DownloadAssets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/files/PlayAssetDelivery.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/promise/Value.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace {

using Downloader = ZarnothUtils::PlayAssetDeliveryDownloader;
namespace L = PopupLayout;

// Opens the popup over the group's record; false when it could not be made.
bool OpenPopup(Tessolt::Deferred<> deferred, AssetBundleGroup group) {
  DownloadAssets* popup = Popup<DownloadAssets>::Create({}, true);
  if (!popup) return false;
  // The record is fetched only now, after EnsureDownloadCompleted has started a download that was
  // not yet running.
  popup->Init(deferred, DownloadableAssetManager::GetDownloadProgress(group), group);
  return true;
}

// The pack download this popup follows beside its record: start-up's own download has no record.
bool FollowsPacks() { return DownloadableAssetManager::Settings().isUsingPlayAssetDelivery; }

}  // namespace

Tessolt::Promise<> DownloadAssets::EnsureDownloadCompleted(const Listener& listener, AssetBundleGroup group,
                                                           bool showPopup) {
  return Tessolt::PromiseFactory::StartNewDeferred(listener, [listener, group, showPopup](Tessolt::Deferred<> done) {
    // The mapped group is used for every question below and is what the popup keeps, so a retry
    // loads the same group.
    const AssetBundleGroup mapped = DownloadableAssetManager::MapGroup(group);
    if (DownloadableAssetManager::HasDownloadedGroup(mapped)) {
      done.Resolve();
      return;
    }
    // A download already running is joined, not started again. The empty Fail handler drops the
    // error because the popup finds it by polling: RecordDownloading turns false and Update shows
    // the error view.
    if (!DownloadableAssetManager::IsDownloadingGroup(mapped))
      DownloadableAssetManager::DownloadDependencies(listener, mapped).Fail([] {});
    // Only the promise fails here; the download started above is not stopped.
    if (!showPopup) {
      done.Reject(Tessolt::Value());
      return;
    }
    // The text sets this failure apart from the empty value, which stands for a missing group or a
    // cancel.
    if (!OpenPopup(done, mapped)) done.Reject(Tessolt::Value(std::string("The download popup could not be made.")));
  });
}

// Unlike EnsureDownloadCompleted this never starts a download; it only joins one that the manager
// reports as running.
Tessolt::Promise<> DownloadAssets::FinishStartedDownload(const Listener& listener, AssetBundleGroup group) {
  return Tessolt::PromiseFactory::StartNewDeferred(listener, [group](Tessolt::Deferred<> done) {
    const AssetBundleGroup mapped = DownloadableAssetManager::MapGroup(group);
    if (DownloadableAssetManager::HasDownloadedGroup(mapped)) {
      done.Resolve();
      return;
    }
    if (!DownloadableAssetManager::IsDownloadingGroup(mapped)) {
      done.Reject(Tessolt::Value());
      return;
    }
    if (!OpenPopup(done, mapped)) done.Reject(Tessolt::Value(std::string("The download popup could not be made.")));
  });
}

// ResetView puts the bar at 0, so it is then set straight to the current progress instead of
// creeping up from the start. The call with 0 seconds moves nothing and only writes the text: a
// record at 0.4 opens with the bar at 0.4 and "40%".
void DownloadAssets::Init(Tessolt::Deferred<> promise, GroupDownloadProgressPtr record, AssetBundleGroup forGroup) {
  deferred = promise;
  downloadProgress = std::move(record);
  group = forGroup;
  ResetView();
  if (progressBar) progressBar->SetValueWithoutNotify(RecordProgress());
  UpdateProgress(RecordProgress(), 0);
}

int32_t DownloadAssets::ShownPercentage(float bar) {
  // The default rounding mode takes halves to the even integer.
  const double rounded = std::nearbyint(static_cast<double>(bar) * 100.0);
  // A bar of 0.125 gives 12.5 and shows 12, 0.375 gives 37.5 and shows 38, and a full bar is held
  // at 99. Update writes "100%" itself once the group is present.
  return static_cast<int32_t>(std::clamp(rounded, 0.0, 99.0));
}

// Either source is enough. With a null record only the pack download's status counts.
bool DownloadAssets::RecordDownloaded() const {
  if (downloadProgress && downloadProgress->hasDownloaded) return true;
  return FollowsPacks() && Downloader::cachedStatus() == Downloader::Status::Completed;
}

bool DownloadAssets::RecordDownloading() const {
  if (downloadProgress && downloadProgress->isDownloadingAssets) return true;
  return FollowsPacks() && Downloader::isDownloading();
}

float DownloadAssets::RecordProgress() const {
  float progress = downloadProgress ? downloadProgress->progress : 0.0f;
  if (FollowsPacks() && Downloader::isDownloading()) progress = std::max(progress, Downloader::downloadProgress());
  return progress;
}

void DownloadAssets::ResetView() {
  isDisabled = false;
  // Below any percentage, so that the next UpdateProgress writes its text even at 0%.
  lastProgress = -1;
  if (progressBar) progressBar->SetValueWithoutNotify(0);
  if (errorRoot) errorRoot->SetActive(false);
  if (progressRoot) progressRoot->SetActive(true);
}

// Moves the bar toward the target by at most barSpeed * seconds and stops on it without
// overshooting. From 0.5 toward 0.9, a frame of 0.1 seconds adds 0.025 and the text reads "52%". A
// jump from empty to full takes four seconds.
void DownloadAssets::UpdateProgress(float target, float seconds) {
  if (!progressBar) return;
  const float bar = progressBar->value();
  const float step = barSpeed * seconds;
  float next = bar;
  if (target > bar) next = std::min(target, bar + step);
  if (target < bar) next = std::max(target, bar - step);
  progressBar->SetValueWithoutNotify(next);
  const int32_t shown = ShownPercentage(next);
  // The text only rises until the next ResetView: if the target drops and the bar slides back from
  // 0.60 to 0.55, "60%" stays.
  if (shown > lastProgress) {
    lastProgress = shown;
    if (progressText) progressText->SetText(std::to_string(shown) + "%");
  }
}

// Presence is tested before activity, because a finished download is no longer running either and
// would otherwise be taken for a failed one.
void DownloadAssets::Update() {
  if (isDisabled) return;
  if (RecordDownloaded()) {
    // Also sets isDisabled, so later frames return at the top and the closing popup ignores
    // clicks.
    DisableButtons();
    if (progressBar) progressBar->SetValueWithoutNotify(1);
    if (progressText) progressText->SetText("100%");
    Close();
    if (!settled_) {
      // Set before the outside code below runs, so a call back into this popup cannot settle the
      // promise again.
      settled_ = true;
      if (const auto& settled = UIServices::Get().popupSettled) settled("DownloadAssets", 1);
      deferred.Resolve();
    }
    return;
  }
  // Neither finished nor running counts as failed. This is not final: polling goes on, and a
  // download that starts again brings the progress view back below.
  if (!RecordDownloading()) {
    if (progressRoot) progressRoot->SetActive(false);
    if (errorRoot) errorRoot->SetActive(true);
    return;
  }
  if (errorRoot) errorRoot->SetActive(false);
  if (progressRoot) progressRoot->SetActive(true);
  UpdateProgress(RecordProgress(), engine::Time::unscaledDeltaTime());
}

void DownloadAssets::DisableButtons() {
  isDisabled = true;
  for (engine::Button* button :
       {errorStateRetryButton, errorStateCancelButton, downloadStateCancelButton, cancelButton})
    if (button) button->SetInteractable(false);
}

// Ignored while a download still runs. After starting a new one, ResetView sends the bar and the
// percentage back to the beginning; the promise stays open through any number of retries.
void DownloadAssets::OnClickRetry() {
  if (isDisabled || RecordDownloading()) return;
  DownloadableAssetManager::DownloadDependencies(Listener(this), group).Fail([] {});
  ResetView();
}

// Rejects with an empty value, the same as when the group is missing. Nothing here stops the
// download itself, which may finish after the popup has closed.
void DownloadAssets::OnClickCancel() {
  if (isDisabled) return;
  DisableButtons();
  Close();
  if (!settled_) {
    settled_ = true;
    if (const auto& settled = UIServices::Get().popupSettled) settled("DownloadAssets", 8);
    deferred.Reject(Tessolt::Value());
  }
}

void DownloadAssets::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

namespace {

std::string T(const char* term) { return LocalizationManager::GetTranslation(term); }

engine::Handle<engine::GameObject> BuildDownloadAssets() {
  auto built = L::Animated<DownloadAssets>("DownloadAssets", {1100, 620});
  DownloadAssets* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  popup->descriptionText = widgets::Label(
      *widgets::Box(*panel, {.name = "Description", .anchor = {0.5f, 1}, .position = {0, -90}, .size = {920, 100}}),
      {.fontSize = 52, .bold = true, .text = T("Popup/DownloadAssets/Description")});
  popup->cancelButton =
      L::Button(*panel, {.name = "CancelButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}}, "X");

  // The progress and error boxes have the same place and size; Update shows one of them at a time.
  engine::RectTransform* progress =
      widgets::Box(*panel, {.name = "Progress", .position = {0, -40}, .size = {1000, 420}});
  popup->progressRoot = &progress->gameObject();
  engine::RectTransform* track =
      widgets::Box(*progress, {.name = "ProgressBar", .position = {0, 90}, .size = {820, 48}});
  track->gameObject().AddComponent<engine::Image>()->color = {0.3f, 0.33f, 0.4f, 1};
  // Starts with no width at the track's left edge and, with its pivot there too, grows to the
  // right as the slider's value rises.
  engine::RectTransform* fill = widgets::Box(*track, {.name = "Fill", .anchor = {0, 0.5f}, .size = {0, 48}});
  fill->SetPivot({0, 0.5f});
  auto* fillImage = fill->gameObject().AddComponent<engine::Image>();
  fillImage->color = {0.35f, 0.7f, 1.0f, 1};
  fillImage->raycastTarget = false;
  auto* slider = track->gameObject().AddComponent<engine::Slider>();
  slider->fillRect = fill;
  // The bar shows the download; it takes no input.
  slider->SetInteractable(false);
  popup->progressBar = slider;
  popup->progressText =
      widgets::Label(*widgets::Box(*progress, {.name = "ProgressText", .position = {0, 10}, .size = {400, 80}}),
                     {.fontSize = 48, .bold = true});
  popup->downloadStateCancelButton = L::Button(
      *progress, {.name = "DownloadCancelButton", .anchor = {0.5f, 0}, .position = {0, 60}, .size = {340, 110}},
      T("General/Cancel"));

  engine::RectTransform* error = widgets::Box(*panel, {.name = "Error", .position = {0, -40}, .size = {1000, 420}});
  popup->errorRoot = &error->gameObject();
  popup->errorText =
      widgets::Label(*widgets::Box(*error, {.name = "ErrorText", .position = {0, 70}, .size = {920, 160}}),
                     {.fontSize = 40, .text = T("Popup/DownloadAssets/Error")});
  popup->errorStateRetryButton =
      L::Button(*error, {.name = "RetryButton", .anchor = {0.5f, 0}, .position = {200, 60}, .size = {340, 110}},
                T("Popup/DownloadAssets/Retry"));
  popup->errorStateCancelButton =
      L::Button(*error, {.name = "ErrorCancelButton", .anchor = {0.5f, 0}, .position = {-200, 60}, .size = {340, 110}},
                T("General/Cancel"));
  popup->errorRoot->SetActive(false);

  DownloadAssets* p = popup;
  popup->errorStateRetryButton->onClick.AddListener([p] { p->OnClickRetry(); });
  // The three cancel buttons share one handler, whose isDisabled check makes a second press do
  // nothing.
  for (engine::Button* cancel : {popup->errorStateCancelButton, popup->downloadStateCancelButton, popup->cancelButton})
    cancel->onClick.AddListener([p] { p->OnClickCancel(); });
  return built.root;
}

}  // namespace

void RegisterDownloadAssetsPopup() {
  // Hands over the builder function; no object is made by registering.
  engine::Resources::Register(UIResources::PopupPath("DownloadAssets"), &BuildDownloadAssets);
}
