#pragma once
// Hands out the update's hard-currency reward: claiming flies the amount to the top bar's
// counter. The popup grants nothing itself; its opener does, whichever way it closes.
#include <cstdint>

#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"

namespace engine {
class Text;
}  // namespace engine

class ClaimUpdateRewardPopup : public Popup<ClaimUpdateRewardPopup> {
 public:
  static constexpr int kOk = 1, kCancel = 8;

  engine::Text* rewardLabel = nullptr;
  int64_t rewardAmount = 0;

  // Opens the popup for the amount: Ok (1) after claiming, Cancel (8) after closing it.
  static Tessolt::Promise<int> Show(int64_t rewardHD);
  void OnClickOk();
  void OnClickCancel();
  void OnClickBackButton() override { OnClickCancel(); }
  void OnClickBack() override { OnClickCancel(); }

  static void RegisterTemplate();

 private:
  void Finish(int result);
  Tessolt::Deferred<int> deferred_;
  bool finished_ = false;
};
