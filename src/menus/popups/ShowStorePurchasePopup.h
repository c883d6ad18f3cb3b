#pragma once
// The purchase-result popup, until the store screens bring theirs: a title, the reward's text
// and a close button. Init's promise settles when it is done (closed, or gone).
#include <string>

#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"
#include "userdata/Reward.h"

namespace engine {
class Text;
}

class ShowStorePurchasePopup : public Popup<ShowStorePurchasePopup> {
 public:
  engine::Text* titleLabel = nullptr;
  engine::Text* rewardLabel = nullptr;
  Reward reward;

  Tessolt::Promise<> Init(const std::string& title, const Reward& shown);
  void OnClickBackButton() override { Close(); }

  static void RegisterTemplate();

 protected:
  void OnDestroy() override;

 private:
  Tessolt::Deferred<> done_;
  bool settled_ = false;
};
