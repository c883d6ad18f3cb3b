/*
 * Shows a localized text with a location filled in and tints the screen behind it. ShowLubrexPopup
 * opens the popup and passes the location to Init, while Update advances the tint each frame
 * through StepFade. The clickedClose flag links the two halves: OnClickOK sets it once, and from
 * then on the same timer runs backwards.
 */
#include "menus/offers/LubrexPopup.h"

#include <algorithm>

#include "core/Time.h"
#include "engine/ui/Text.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/FormWidgets.h"

namespace {

namespace L = PopupLayout;

engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<LubrexPopup>("LubrexPopup", {1000, 560});
  LubrexPopup* popup = built.popup;
  // The backdrop covers the whole screen behind the panel.
  engine::RectTransform* backdrop =
      widgets::Box(built.root->transform(), {.name = "FadeBackground", .stretch = widgets::Insets{}});
  // Siblings are drawn in order, so being first puts the backdrop under the panel.
  backdrop->SetAsFirstSibling();
  // A plain tint on purpose, faded by the popup.
  popup->fadebg = widgets::Panel(*backdrop, {.sprite = nullptr, .color = popup->bgColorStart, .plain = true});
  LocalizeLabel(*L::Title(*built.panel, 90, {920, 120}, {.fontSize = 56, .bold = true}), "Popup/LubrexPopup/Title");
  popup->eventInfo = widgets::Label(
      *widgets::Box(*built.panel, {.name = "EventInfo", .position = {0, 20}, .size = {900, 200}}), {.fontSize = 40});
  L::Button(*built.panel, {.name = "OkButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {320, 110}},
            LocalizationManager::GetTranslation("General/OK"))
      ->onClick.AddListener([popup] { popup->OnClickOK(); });
  return built.root;
}

}  // namespace

LubrexPopup* LubrexPopup::ShowLubrexPopup(const std::string& location) {
  LubrexPopup* popup = Open();
  // Null comes back when the popup can't open; callers have to check for it.
  if (popup) popup->Init(location);
  return popup;
}

void LubrexPopup::Start() {
  if (fadebg) fadebg->color = bgColorStart;
}

void LubrexPopup::Init(const std::string& location) {
  // The location replaces parameter "0" of the term, so it must be set before Apply builds the
  // text.
  eventInfoParams.SetParameterValue("0", location, false);
  if (eventInfo) eventInfo->SetText(eventInfoParams.Apply(kInfoTerm));
}

void LubrexPopup::OnClickOK() {
  // Further presses while closing are ignored, so Close runs once from here.
  if (clickedClose) return;
  clickedClose = true;
  Close();
}

// Changes the timer on each call, so it belongs in the frame update once. Opening holds at 0 for
// the first 0.1 s, then rises at 2 per second: a timer of 0.35 gives 0.5, and 0.6 or more gives 1.
// The timer itself keeps growing while open; the clamp on closing cuts a timer of 5 back to 1,
// from where 0 is reached in about 0.57 s.
float LubrexPopup::StepFade(float dt) {
  if (!clickedClose) {
    fadeInTimer += dt;
    return std::clamp((fadeInTimer - 0.1f) * 2, 0.0f, 1.0f);
  }
  // Out at 1.75 times the pace, from wherever the fade stood.
  fadeInTimer = std::clamp(fadeInTimer - 1.75f * dt, 0.0f, 1.0f);
  return fadeInTimer;
}

void LubrexPopup::Update() {
  if (!fadebg) return;
  const float t = StepFade(engine::Time::unscaledDeltaTime());
  // Each channel is blended linearly; with the default colours, t = 0.5 gives an alpha of 0.425.
  fadebg->color = {
      bgColorStart.r + (bgColorEnd.r - bgColorStart.r) * t, bgColorStart.g + (bgColorEnd.g - bgColorStart.g) * t,
      bgColorStart.b + (bgColorEnd.b - bgColorStart.b) * t, bgColorStart.a + (bgColorEnd.a - bgColorStart.a) * t};
}

void LubrexPopup::RegisterTemplate() { UIResources::RegisterPopup<LubrexPopup>(&Build); }
