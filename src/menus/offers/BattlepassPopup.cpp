/*
 * Builds the season popup and carries it from opening to closing. Show opens it and stores the
 * banner address that LoadBackground reads, so the load has to come after Show. Joining and
 * closing both go through BeginClose, which plays the animation and starts a countdown; Update
 * runs it out, closes the popup and, when joining, asks for the battle pass screen. The store
 * button works outside that countdown.
 */
#include "menus/offers/BattlepassPopup.h"

#include "core/Application.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/promise/PromiseFactory.h"
#include "menus/store/BattlePassMenu.h"
#include "menus/store/StoreMenu.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/FormWidgets.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/StoreInfo.h"

namespace {

namespace L = PopupLayout;

// Resolved the next frame: a handler added to a settled promise would never run.
Tessolt::Promise<> NextFrame() {
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
}

engine::Text* Line(engine::RectTransform& panel, const char* name, float y, float size) {
  return widgets::Label(*widgets::Box(panel, {.name = name, .position = {0, y}, .size = {920, 60}}),
                        {.fontSize = size});
}

engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<BattlepassPopup>("BattlepassPopup", {1100, 760});
  BattlepassPopup* popup = built.popup;
  LocalizeLabel(*L::Title(*built.panel, 80, {1000, 110}, {.fontSize = 56, .bold = true}),
                "Popup/BattlepassPopup/Title");
  // Label and picture share one place in the panel: the picture starts switched off, and
  // LoadBackground swaps the two once an image has loaded.
  popup->bannerLabel = widgets::Label(
      *widgets::Box(*built.panel, {.name = "Banner", .position = {0, 120}, .size = {920, 120}}), {.fontSize = 36});
  engine::RectTransform* picture =
      widgets::Box(*built.panel, {.name = "BannerImage", .position = {0, 120}, .size = {690, 230}});
  popup->background = picture->gameObject().AddComponent<engine::RawImage>();
  popup->background->raycastTarget = false;
  picture->gameObject().SetActive(false);
  popup->extraText1Text = Line(*built.panel, "ExtraText1", -40, 34);
  popup->extraText2Text = Line(*built.panel, "ExtraText2", -100, 34);
  popup->duelSpecificText = Line(*built.panel, "DuelSpecific", -160, 30);
  // Three buttons 300 wide with centres 340 apart leave gaps of 40 and span -490 to 490, inside
  // the 1100 wide panel. Their handlers hold the bare popup pointer, so they must not outlive the
  // popup.
  L::Button(*built.panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {-340, 90}, .size = {300, 110}},
            LocalizationManager::GetTranslation("General/OK"))
      ->onClick.AddListener([popup] { popup->OnClickClose(); });
  L::Button(*built.panel, {.name = "OpenButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {300, 110}},
            LocalizationManager::GetTranslation("Popup/BattlepassPopup/Open"))
      ->onClick.AddListener([popup] { popup->OnClickJoinNow(); });
  L::Button(*built.panel, {.name = "PremiumButton", .anchor = {0.5f, 0}, .position = {340, 90}, .size = {300, 110}},
            LocalizationManager::GetTranslation("Popup/BattlepassPopup/Premium"))
      ->onClick.AddListener([popup] { popup->GoToStoreShowPremiumBPOffer(); });
  return built.root;
}

// The field keeps the term's key, not the translated text. The label is emptied first, so a term
// without a translation leaves it blank.
void SetTerm(engine::Text* label, std::string& field, const std::string& term) {
  field = term;
  if (!label) return;
  label->SetText("");
  std::string text;
  if (LocalizationManager::TryGetTranslation(term, text)) label->SetText(text);
}

}  // namespace

BattlepassPopup* BattlepassPopup::Show(const std::string& bannerAddress) {
  BattlepassPopup* popup = Open();
  if (popup) popup->bannerAddress = bannerAddress;
  return popup;
}

Tessolt::Promise<> BattlepassPopup::LoadBackground() {
  if (bannerLabel) bannerLabel->SetText(bannerAddress);
  // The banner's picture, UI/<address>.png of the content; an address with a way out of the
  // folder, or a missing picture, leaves the key on show.
  const bool plain = !bannerAddress.empty() && bannerAddress.find("..") == std::string::npos &&
                     bannerAddress.front() != '/' && bannerAddress.find('\\') == std::string::npos;
  if (!background || !plain) return NextFrame();
  auto loaded = engine::LoadImageFile(engine::Application::ContentPath() + "/UI/" + bannerAddress + ".png");
  // A failed load still resolves the promise, so a caller learns from hasBanner, not from the
  // promise, whether a picture came.
  if (!loaded) {
    engine::Log::Warning("Season popup: no banner " + bannerAddress + ": " + loaded.error());
    return NextFrame();
  }
  background->texture = std::move(loaded).value();
  background->gameObject().SetActive(true);
  if (bannerLabel) bannerLabel->gameObject().SetActive(false);
  const std::string season = std::string(kTermPrefix) + BattlePassInfo::versionName();
  SetTerm(extraText1Text, extraText1, season + "_ExtraDescription1");
  SetTerm(extraText2Text, extraText2, season + "_ExtraDescription2");
  SetTerm(duelSpecificText, duelSpecific, season + "_DuelSpecific");
  return NextFrame();
}

bool BattlepassPopup::hasBanner() const { return background && background->texture; }

void BattlepassPopup::ActivateIntroAnimation() {
  introStarted = true;
  if (engine::Animator* a = animator()) a->SetTrigger("Open");
}

// The first press decides: while a close is under way later presses return here and cannot change
// join_. Without an animator the wait still runs and the popup still closes.
void BattlepassPopup::BeginClose(bool join) {
  if (isClosing()) return;
  join_ = join;
  closeWait_ = kCloseWaitSeconds;
  if (engine::Animator* a = animator()) a->SetTrigger("Close");
}

void BattlepassPopup::OnClickJoinNow() { BeginClose(true); }
void BattlepassPopup::OnClickClose() { BeginClose(false); }

void BattlepassPopup::Update() {
  // closeWait_ is -1 while open, positive during the countdown and 0 once it has run out.
  // isClosing stays true at 0, so the second test is what stops a repeated close.
  if (!isClosing() || closeWait_ == 0) return;
  closeWait_ -= engine::Time::unscaledDeltaTime();
  if (closeWait_ > 0) return;
  // Set to exactly 0, as a remainder such as -0.01 would make isClosing false again and let a new
  // close begin.
  closeWait_ = 0;
  // "Close" has played already.
  CloseImmediate();
  if (join_) BattlePassMenu::OpenIfLoaded();
}

void BattlepassPopup::GoToStoreShowPremiumBPOffer() {
  std::shared_ptr<StoreOffer> premium;
  // The first offer whose product name contains the keyword wins. Its shared pointer is copied
  // before the store opens, so the offer stays alive even if the list changes.
  for (const auto& offer : PlayerData().storeInfo.data.currentStoreOffers)
    if (offer && offer->productName.find(BattlePassMenu::kPremiumOfferKeyword) != std::string::npos) {
      premium = offer;
      break;
    }
  StoreMenu* store = StoreMenu::Open();
  if (!store) return;
  if (premium)
    store->Init(premium);
  else
    store->Init();
}

void BattlepassPopup::RegisterTemplate() { UIResources::RegisterPopup<BattlepassPopup>(&Build); }
