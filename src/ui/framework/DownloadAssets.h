#pragma once
// The popup of a running download of an asset group: a bar and "N%" while it runs (at most 99 %
// until the group is present, never going down), an error view with retry and cancel after a
// failure. While the store's asset-pack download runs the popup follows it too, also one that
// start-up began. Its buttons answer the mouse, the keys and the pad through the event system;
// the back key leaves it open. `EnsureDownloadCompleted` and `FinishStartedDownload` open it.
#include <cstdint>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

class DownloadAssets : public Popup<DownloadAssets> {
 public:
  using Listener = engine::Handle<engine::Component>;
  // How fast the bar moves toward the record's progress, per second of unscaled time.
  static constexpr float barSpeed = 0.25f;

  engine::Text* descriptionText = nullptr;
  engine::Text* progressText = nullptr;
  engine::Text* errorText = nullptr;
  engine::Slider* progressBar = nullptr;
  engine::GameObject* progressRoot = nullptr;
  engine::GameObject* errorRoot = nullptr;
  engine::Button* errorStateRetryButton = nullptr;
  engine::Button* errorStateCancelButton = nullptr;
  engine::Button* downloadStateCancelButton = nullptr;
  engine::Button* cancelButton = nullptr;
  Tessolt::Deferred<> deferred;
  int32_t lastProgress = -1;
  bool isDisabled = false;
  AssetBundleGroup group = AssetBundleGroup::main;
  GroupDownloadProgressPtr downloadProgress;

  // One frame later: resolves when the group is present; without the popup fails at once (no
  // reason) while it is missing, after starting its download when none runs.
  static Tessolt::Promise<> EnsureDownloadCompleted(const Listener& listener, AssetBundleGroup group, bool showPopup);
  // One frame later: resolves when a running download of the group has finished; fails (no
  // reason) when none runs.
  static Tessolt::Promise<> FinishStartedDownload(const Listener& listener, AssetBundleGroup group);

  void Init(Tessolt::Deferred<> promise, GroupDownloadProgressPtr record, AssetBundleGroup group);
  void OnClickRetry();
  void OnClickCancel();
  void OnClickBackButton() override;

  // The percentage shown for a bar value: rounded half to even, at most 99.
  static int32_t ShownPercentage(float bar);

 protected:
  void Update() override;

 private:
  void ResetView();
  void UpdateProgress(float target, float seconds);
  void DisableButtons();
  bool RecordDownloaded() const;
  bool RecordDownloading() const;
  float RecordProgress() const;
  bool settled_ = false;
};

// Registers the popup's template ("Menu/Popups/DownloadAssets").
void RegisterDownloadAssetsPopup();
