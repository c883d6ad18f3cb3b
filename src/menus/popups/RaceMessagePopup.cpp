/*
 * Shows a message whose close button wakes after a delay, and runs a callback when the popup
 * leaves. Show opens the popup and Initialize fills it; Update then counts the time until closing
 * is allowed, OnClickClose checks that same time, and OnLeave hands control back through the
 * callback. Seen messages are tracked separately by the two static methods, which the popup does
 * not call itself.
 */
#include "menus/popups/RaceMessagePopup.h"

#include <algorithm>
#include <cctype>

#include "core/Preferences.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "race/presentation/audio/Audio.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/WidgetArt.h"

namespace {

namespace L = PopupLayout;

bool IsBlank(const std::string& text) {
  // True for an empty string too. The unsigned char matters: isspace is undefined for negative
  // values, which bytes of non-ASCII text can be.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<RaceMessagePopup>("RaceMessagePopup", {1000, 600});
  RaceMessagePopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  popup->text = widgets::Label(*widgets::Box(*panel, {.name = "Text", .position = {0, 60}, .size = {900, 380}}),
                               {.fontSize = 40});
  auto parts = WidgetTemplates::BuildNormalizedButton(*panel, "CloseButton", "OK", NormalizedButton::Status::Disabled,
                                                      {380, 120});
  engine::RectTransform* rect = engine::AsRect(parts.button->transform());
  rect->SetAnchors({0.5f, 0}, {0.5f, 0});
  rect->SetAnchoredPosition({0, 100});
  popup->button = parts.button;
  RaceMessagePopup* p = popup;
  parts.button->onClick.AddListener([p] { p->OnClickClose(); });
  return built.root;
}

}  // namespace

// Meant for a freshly opened popup: aliveTimer and hasActivatedButton are not reset here.
void RaceMessagePopup::Initialize(const std::string& fallbackMessage, const std::string& localizationKey,
                                  float canQuitAfter, std::function<void()> quit) {
  if (button) button->SetStatus(NormalizedButton::Status::Disabled);
  canQuitAfterTime = canQuitAfter;
  onQuit = std::move(quit);
  const bool useTerm = !localizationKey.empty() && !IsBlank(localizationKey);
  const std::string shown =
      useTerm ? LocalizationManager::GetTranslation(std::string(kTermPrefix) + localizationKey) : fallbackMessage;
  if (text) text->SetText(shown);
}

void RaceMessagePopup::SetHasSeen(const std::string& messageId) {
  // The id is the whole preference key, without a prefix, so it must not match another setting's
  // key.
  engine::Preferences::SetString(messageId, kSeenValue);
  engine::Preferences::Save();
}

bool RaceMessagePopup::HasSeen(const std::string& messageId) {
  return !engine::Preferences::GetString(messageId).empty();
}

void RaceMessagePopup::Update() {
  aliveTimer += engine::Time::deltaTime();
  // The flag makes the switch happen once; with a delay of 0 it comes on the first update.
  if (!hasActivatedButton && aliveTimer >= canQuitAfterTime) {
    hasActivatedButton = true;
    if (button) button->SetStatus(NormalizedButton::Status::Proceed);
  }
}

void RaceMessagePopup::OnClickClose() {
  // Checked again because the back actions call this directly, without going through the disabled
  // button.
  if (aliveTimer < canQuitAfterTime) return;
  Audio::PlaySoundCoolDown(kCloseSound, kCloseSoundCoolDown);
  CloseImmediate();
}

void RaceMessagePopup::OnLeave() {
  Popup<RaceMessagePopup>::OnLeave();
  // Once: a second leave (closed, then torn down) must not start the race twice.
  if (auto quit = std::move(onQuit)) {
    // A moved-from std::function has an unspecified state, so it is cleared explicitly, and before
    // the call, in case quit leads to another leave.
    onQuit = nullptr;
    quit();
  }
}

void RaceMessagePopup::RegisterTemplate() { UIResources::RegisterPopup<RaceMessagePopup>(&Build); }

RaceMessagePopup* RaceMessagePopup::Show(const std::string& fallbackMessage, const std::string& localizationKey,
                                         float canQuitAfter, std::function<void()> quit) {
  RaceMessagePopup* popup = Popup<RaceMessagePopup>::Open();
  // When the popup cannot open, quit is dropped without being called, so the caller has to act on
  // the null result.
  if (popup) popup->Initialize(fallbackMessage, localizationKey, canQuitAfter, std::move(quit));
  return popup;
}
