#pragma once
// Asks the player to update when the remote configuration names a newer version, with the
// update's hard-currency reward when there is one; a required update keeps it open for good.
#include <cstdint>

#include "foundation/build/VersionNumber.h"
#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"

namespace engine {
class Text;
class GameObject;
class Button;
}  // namespace engine

class PleaseUpdatePopup : public Popup<PleaseUpdatePopup> {
 public:
  static constexpr int kOk = 1, kCancel = 8;

  engine::Text* titleLabel = nullptr;
  engine::Text* messageLabel = nullptr;
  engine::Text* rewardLabel = nullptr;
  engine::GameObject* reward = nullptr;
  engine::Button* notNowButton = nullptr;
  int rewardAmount = 0;
  bool requieredUpdate = false;
  ZarnothUtils::VersionNumber latestVersion;
  bool haveReward() const { return rewardAmount > 0; }

  // Opens and fills the popup: Ok (1) after the update button, Cancel (8) after not now.
  static Tessolt::Promise<int> ShowPopup();
  void Init();
  void OnClickUpdate();
  void OnClickNotNow();
  // The back key does nothing here.
  void OnClickBackButton() override;

  static void RegisterTemplate();

 private:
  Tessolt::Deferred<int> deferred_;
};
