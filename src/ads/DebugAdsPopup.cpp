/*
 * Shows the advert manager's live state as three text blocks in a popup built in code. Open
 * registers the template on first use and then opens it; the template's builder stores the three
 * text pointers in the popup, and Update rewrites those texts from AdsManager and the player data
 * every frame. The manager may be missing, in which case its parts come out empty while the player
 * data lines still show.
 */
#include "ads/DebugAdsPopup.h"

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "core/Log.h"
#include "engine/ui/Text.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/AdsInfo.h"

namespace {

constexpr const char* kPopupName = "DebugAdsPopup";

engine::Text* Block(engine::RectTransform& panel, const char* name, engine::Vector2 at, engine::Vector2 size) {
  return widgets::Label(*widgets::Box(panel, {.name = name, .position = at, .size = size}),
                        {.fontSize = 18, .alignment = engine::TextAnchor::UpperLeft});
}

}  // namespace

void DebugAdsPopup::RegisterTemplate() {
  UIResources::RegisterPopup<DebugAdsPopup>([] {
    auto parts = PopupLayout::Unanimated<DebugAdsPopup>(kPopupName, {1600, 900});
    DebugAdsPopup* popup = parts.popup;
    PopupLayout::Title(*parts.panel, -50, {1500, 70}, {.fontSize = 40, .bold = true, .text = "Adverts"});
    // The left blocks sit 370 apart and are 320 high, leaving 50 between them; the two columns sit
    // 800 apart and are 740 wide, leaving 60.
    popup->interstitialText = Block(*parts.panel, "InterstitialText", {-400, 160}, {740, 320});
    popup->rewardedText = Block(*parts.panel, "RewardedText", {-400, -210}, {740, 320});
    popup->infoText = Block(*parts.panel, "InfoText", {400, -30}, {740, 740});
    return parts.root;
  });
}

DebugAdsPopup* DebugAdsPopup::Open() {
  // Registering when the path is still unknown lets callers open the popup without any earlier
  // setup.
  if (!UIResources::Has(UIResources::PopupPath(kPopupName))) RegisterTemplate();
  return Popup<DebugAdsPopup>::Open();
}

std::string DebugAdsPopup::InfoText() {
  const AdsManager* ads = AdsManager::instance();
  UserDataManager& data = PlayerData();
  std::string text = "FreeFromAds: " + (ads ? ads->debugWhyFreeFromAds() : std::string()) + "\n";
  text += fmt::format("EndDate: {0}\n", data.adsInfo.data.freeFromAdsEndDate.ToString("yyyy-MM-dd HH:mm:ss"));
  text += fmt::format("FreeAdsForever: {0}\n\n", data.wallet().HasFreeAdsForever() ? "True" : "False");
  text += fmt::format("FreeAllAdsForever: {0}\n\n", data.wallet().HasFreeAllAdsForever() ? "True" : "False");
  if (ads) text += ads->GetLevelCompletedInfo();
  return text;
}

void DebugAdsPopup::Update() {
  const AdsManager* ads = AdsManager::instance();
  // The empty string clears what an earlier frame showed once the manager is gone.
  if (interstitialText) interstitialText->SetText(ads ? ads->GetInterstitialDebugString() : std::string());
  if (rewardedText) rewardedText->SetText(ads ? ads->GetRewardedDebugString() : std::string());
  if (infoText) infoText->SetText(InfoText());
}

void DebugAdsPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }
