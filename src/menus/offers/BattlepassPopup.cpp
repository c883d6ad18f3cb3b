#include "menus/offers/BattlepassPopup.h"

#include "core/Application.h"
#include "core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/promise/PromiseFactory.h"

namespace {

// Resolved the next frame: a handler added to a settled promise would never run.
Tessolt::Promise<> NextFrame() {
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
}

}  // namespace

BattlepassPopup* BattlepassPopup::Show(const std::string& bannerAddress) {
  BattlepassPopup* popup = OpenLeast("BattlepassPopup.Show " + bannerAddress);
  if (popup) popup->bannerAddress = bannerAddress;
  return popup;
}
Tessolt::Promise<> BattlepassPopup::LoadBackground() {
  if (bannerLabel) bannerLabel->SetText(bannerAddress);
  // The banner's picture, UI/<address>.png of the content; an address with a way out of the
  // folder, or a missing picture, leaves the key on show.
  const bool plain = !bannerAddress.empty() && bannerAddress.find("..") == std::string::npos &&
                     bannerAddress.front() != '/' && bannerAddress.find('\\') == std::string::npos;
  if (banner && plain) {
    auto loaded = engine::LoadImageFile(engine::Application::ContentPath() + "/UI/" + bannerAddress + ".png");
    if (loaded) {
      banner->texture = std::move(loaded).value();
      banner->gameObject().SetActive(true);
      if (bannerLabel) bannerLabel->gameObject().SetActive(false);
    } else {
      engine::Log::Warning("Season popup: no banner " + bannerAddress + ": " + loaded.error());
    }
  }
  return NextFrame();
}
void BattlepassPopup::ActivateIntroAnimation() { introStarted = true; }
void BattlepassPopup::OnClickOpen() {
  open_ = true;
  Close(1);
}
void BattlepassPopup::OnDestroy() {
  LeastPopup<BattlepassPopup>::OnDestroy();
  if (open_ && onOpen) {
    open_ = false;
    onOpen();
  }
}
