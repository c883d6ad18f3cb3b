/*
 * Builds the terms-and-age popup and turns its input into stored preferences. Build lays out the
 * widgets and ties them to the handlers, and ShowTermsOfServiceScreen fills them from what is
 * stored before making the screen visible. Continue writes the choices, which the waiting
 * ConsentManager::ResolveConsent notices by itself; the popup neither calls the flow nor closes
 * itself at that point. Until ShowTermsOfServiceScreen is called the terms screen stays hidden,
 * which lets the flow use the same popup as a mere backdrop.
 */
#include "ads/consent/ConsentPopup.h"

#include <cmath>

#include "ads/consent/ConsentManager.h"
#include "ads/consent/ConsentPopups.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/util/Log.h"
#include "platform/browser/OpenUrl.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"

void OpenMakerPage(const std::string& url) { platform::OpenUrl(url); }

int32_t ConsentPopup::RoundAge(float value) {
  const double floor = std::floor(value);
  const double rest = value - floor;
  // An exact half goes to the even neighbour: 24.5 has the even floor 24 and stays 24, while 25.5
  // has the odd floor 25 and becomes 26. Label and stored age both come from here, so they agree.
  double rounded = rest > 0.5 ? floor + 1 : rest < 0.5 ? floor : (std::fmod(floor, 2.0) == 0 ? floor : floor + 1);
  return static_cast<int32_t>(rounded);
}

void ConsentPopup::Awake() {
  if (termsOfServiceScreen) termsOfServiceScreen->SetActive(false);
}

void ConsentPopup::ShowTermsOfServiceScreen() {
  if (descriptionIos) descriptionIos->gameObject().SetActive(false);
  if (descriptionAndroid) descriptionAndroid->gameObject().SetActive(true);
  if (ageSlider) {
    const int32_t stored = ConsentManager::playerAge();
    // A stored age below 1, such as the -1 for none given, starts the slider at 25.
    ageSlider->SetValue(static_cast<float>(stored < 1 ? kDefaultAge : stored));
    // Called directly so that the label is filled even if setting the slider did not change its
    // value.
    OnAgeChanged(ageSlider->value());
  }
  if (doNotSellToggle) {
    // Where the choice is not offered the flag reads as false, so the hidden toggle is off and
    // Continue stores 0.
    doNotSellToggle->SetIsOnWithoutNotify(ConsentManager::isDoNotSellFlagSet());
    doNotSellToggle->gameObject().SetActive(ConsentManager::canOptForDoNotSell());
  }
  // OnAgreeChanged runs only when the toggle changes, so the button's first state has to be set
  // here.
  if (continueButton && agreeToggle) continueButton->SetInteractable(agreeToggle->isOn());
  if (termsOfServiceScreen) termsOfServiceScreen->SetActive(true);
}

void ConsentPopup::OnAgeChanged(float value) {
  if (userAgeLabel) userAgeLabel->SetText(ZarnothUtils::Log::Format("{0}", RoundAge(value)));
}

// Ticking only enables Continue; acceptance is stored when that is pressed. Unticking withdraws a
// stored acceptance at once, after which the back key no longer closes the popup.
void ConsentPopup::OnAgreeChanged(bool on) {
  if (continueButton) continueButton->SetInteractable(on);
  if (!on) {
    engine::Preferences::SetInt(ConsentManager::agreedToTosKey, 0);
    engine::Preferences::Save();
  }
}

void ConsentPopup::OnClickContinue() {
  if (doNotSellToggle) ConsentManager::setIsDoNotSellFlagSet(doNotSellToggle->isOn());
  // Age and terms are both written before control returns to the flow, whose wait needs the two
  // together. Without a slider the default age is stored.
  engine::Preferences::SetInt(ConsentManager::playerAgeKey, RoundAge(ageSlider ? ageSlider->value() : kDefaultAge));
  engine::Preferences::SetInt(ConsentManager::agreedToTosKey, 1);
  engine::Preferences::Save();
  // Only the screen is hidden. The popup stays open behind the platform's form until the flow
  // closes it.
  if (termsOfServiceScreen) termsOfServiceScreen->SetActive(false);
}

void ConsentPopup::OnClickBackButton() { OnClickBack(); }

void ConsentPopup::OnClickBack() {
  if (ConsentManager::agreedToTos()) Close();
}

namespace {

using engine::Vector2;
namespace L = PopupLayout;

std::string T(const char* key) { return LocalizationUtil::Translate(key); }

}  // namespace

engine::Toggle* ConsentCheckbox(engine::RectTransform& parent, std::string name, engine::Vector2 position,
                                const std::string& text) {
  engine::RectTransform* row = L::Box(parent, std::move(name), {0.5f, 0.5f}, position, {1100, 90});
  // The whole row takes the press, its label included.
  row->gameObject().AddComponent<engine::Image>()->color = engine::Color::clear();
  auto* toggle = row->gameObject().AddComponent<engine::Toggle>();
  engine::RectTransform* box = L::Box(*row, "Box", {0, 0.5f}, {45, 0}, {70, 70});
  auto* boxImage = box->gameObject().AddComponent<engine::Image>();
  boxImage->color = {0.85f, 0.88f, 0.95f, 1};
  box->gameObject().AddComponent<engine::PlainColour>();
  toggle->targetGraphic = boxImage;
  engine::RectTransform* check = L::Box(*box, "Check", {0.5f, 0.5f}, {0, 0}, {46, 46});
  auto* checkImage = check->gameObject().AddComponent<engine::Image>();
  checkImage->color = {0.2f, 0.68f, 0.3f, 1};
  check->gameObject().AddComponent<engine::PlainColour>();
  // The check mark lets presses through to the row beneath it.
  checkImage->raycastTarget = false;
  toggle->graphic = checkImage;
  toggle->SetIsOnWithoutNotify(false);
  // The toggle starts off, and the mark is hidden by hand to match that first state.
  check->gameObject().SetActive(false);
  engine::Text* label = L::Label(*L::Box(*row, "Label", {0.5f, 0.5f}, {60, 0}, {960, 90}), 36, false, text);
  label->alignment = engine::TextAnchor::MiddleLeft;
  return toggle;
}

// Creates the whole popup in code. Every widget the handlers use is kept in a member, and the
// handlers test most of these for null, so a layout without one of them still works.
engine::Handle<engine::GameObject> ConsentPopup::Build() {
  auto root = L::Root("ConsentPopup");
  auto* popup = root->AddComponent<ConsentPopup>();
  root->AddComponent<engine::CanvasGroup>();
  // Shown at once by the consent flow: an animator's first state would hide it again.
  popup->useAnimator = false;
  // Keeps the scene behind out of sight for as long as the popup is open, also while only the
  // platform's form is showing.
  popup->isHidingBackgroundScene = true;
  engine::RectTransform* screen = L::Panel(root->transform(), {1300, 980});
  screen->gameObject().name = "TermsOfServiceScreen";
  popup->termsOfServiceScreen = &screen->gameObject();
  L::Label(*L::Box(*screen, "Title", {0.5f, 1}, {0, -70}, {1150, 100}), 56, true, T("Popup/ConsentPopup/Title"));
  const std::string description = T("Popup/ConsentPopup/Description");
  popup->descriptionAndroid =
      L::Label(*L::Box(*screen, "DescriptionAndroid", {0.5f, 1}, {0, -220}, {1150, 180}), 34, false, description);
  // Both descriptions have the same text and the same place; ShowTermsOfServiceScreen leaves the
  // Android one visible and hides this one.
  popup->descriptionIos =
      L::Label(*L::Box(*screen, "DescriptionIos", {0.5f, 1}, {0, -220}, {1150, 180}), 34, false, description);
  L::Label(*L::Box(*screen, "AgeTitle", {0.5f, 0.5f}, {-420, 130}, {300, 70}), 38, true, T("Popup/ConsentPopup/Age"));
  popup->userAgeLabel = L::Label(*L::Box(*screen, "UserAgeLabel", {0.5f, 0.5f}, {460, 130}, {140, 70}), 44, true);
  // The slider: a track, its fill and a handle; dragged, clicked, or moved by the arrow keys.
  engine::RectTransform* track = L::Box(*screen, "AgeSlider", {0.5f, 0.5f}, {40, 130}, {600, 40});
  track->gameObject().AddComponent<engine::Image>()->color = {0.3f, 0.33f, 0.4f, 1};
  track->gameObject().AddComponent<engine::PlainColour>();
  engine::RectTransform* fill = L::Box(*track, "Fill", {0, 0.5f}, {0, 0}, {0, 40});
  // With its pivot on the left edge, the fill grows to the right from the start of the track as
  // its width increases from 0.
  fill->SetPivot({0, 0.5f});
  auto* fillImage = fill->gameObject().AddComponent<engine::Image>();
  fillImage->color = {0.35f, 0.7f, 1.0f, 1};
  fill->gameObject().AddComponent<engine::PlainColour>();
  // Fill and handle ignore presses so that these reach the track, which carries the Slider.
  fillImage->raycastTarget = false;
  engine::RectTransform* handle = L::Box(*track, "Handle", {0, 0.5f}, {0, 0}, {56, 72});
  auto* handleImage = handle->gameObject().AddComponent<engine::Image>();
  handleImage->color = engine::Color::white();
  handle->gameObject().AddComponent<engine::PlainColour>();
  handleImage->raycastTarget = false;
  auto* slider = track->gameObject().AddComponent<engine::Slider>();
  // The lower bound matches the test in ShowTermsOfServiceScreen, where a stored age below 1
  // counts as not given.
  slider->minValue = 1;
  slider->maxValue = 99;
  slider->fillRect = fill;
  slider->handleRect = handle;
  popup->ageSlider = slider;
  popup->agreeToggle = ConsentCheckbox(*screen, "AgreeToggle", {0, 20}, T("Popup/ConsentPopup/Agree"));
  popup->doNotSellToggle = ConsentCheckbox(*screen, "DoNotSellToggle", {0, -80}, T("Popup/ConsentPopup/DoNotSell"));
  popup->termsButton =
      L::Button(*screen, "TermsButton", {0.5f, 0}, {-330, 230}, {560, 80}, T("Popup/ConsentPopup/TermsOfService"));
  popup->privacyButton =
      L::Button(*screen, "PrivacyButton", {0.5f, 0}, {330, 230}, {560, 80}, T("Popup/ConsentPopup/PrivacyPolicy"));
  popup->continueButton =
      L::Button(*screen, "ContinueButton", {0.5f, 0}, {0, 95}, {400, 110}, T("Popup/ConsentPopup/Continue"));
  ConsentPopup* p = popup;
  slider->onValueChanged.AddListener([p](float v) { p->OnAgeChanged(v); });
  popup->agreeToggle->onValueChanged.AddListener([p](bool on) { p->OnAgreeChanged(on); });
  popup->continueButton->onClick.AddListener([p] { p->OnClickContinue(); });
  popup->termsButton->onClick.AddListener([] { OpenMakerPage(termsUrl); });
  popup->privacyButton->onClick.AddListener([] { OpenMakerPage(privacyUrl); });
  // Hidden last, once all its children exist, and shown again by ShowTermsOfServiceScreen.
  popup->termsOfServiceScreen->SetActive(false);
  return root;
}

// One call registers this popup and also the menu and popups of ConsentPopups.cpp.
void ConsentPopup::Register() {
  UIResources::RegisterPopup<ConsentPopup>(&ConsentPopup::Build);
  RegisterConsentOptionPopups();
}
