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
#include "ui/widgets/WidgetArt.h"

void OpenMakerPage(const std::string& url) { platform::OpenUrl(url); }

int32_t ConsentPopup::RoundAge(float value) {
  const double floor = std::floor(value);
  const double rest = value - floor;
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
    ageSlider->SetValue(static_cast<float>(stored < 1 ? kDefaultAge : stored));
    OnAgeChanged(ageSlider->value());
  }
  if (doNotSellToggle) {
    doNotSellToggle->SetIsOnWithoutNotify(ConsentManager::isDoNotSellFlagSet());
    doNotSellToggle->gameObject().SetActive(ConsentManager::canOptForDoNotSell());
  }
  if (continueButton && agreeToggle) continueButton->SetInteractable(agreeToggle->isOn());
  if (termsOfServiceScreen) termsOfServiceScreen->SetActive(true);
}

void ConsentPopup::OnAgeChanged(float value) {
  if (userAgeLabel) userAgeLabel->SetText(ZarnothUtils::Log::Format("{0}", RoundAge(value)));
}

void ConsentPopup::OnAgreeChanged(bool on) {
  if (continueButton) continueButton->SetInteractable(on);
  if (!on) {
    engine::Preferences::SetInt(ConsentManager::agreedToTosKey, 0);
    engine::Preferences::Save();
  }
}

void ConsentPopup::OnClickContinue() {
  if (doNotSellToggle) ConsentManager::setIsDoNotSellFlagSet(doNotSellToggle->isOn());
  engine::Preferences::SetInt(ConsentManager::playerAgeKey, RoundAge(ageSlider ? ageSlider->value() : kDefaultAge));
  engine::Preferences::SetInt(ConsentManager::agreedToTosKey, 1);
  engine::Preferences::Save();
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
  engine::RectTransform* row =
      widgets::Box(parent, {.name = std::move(name), .position = position, .size = {1100, 90}});
  // The whole row takes the press, its label included.
  row->gameObject().AddComponent<engine::Image>()->color = engine::Color::clear();
  auto* toggle = row->gameObject().AddComponent<engine::Toggle>();
  engine::RectTransform* box =
      widgets::Box(*row, {.name = "Box", .anchor = {0, 0.5f}, .position = {45, 0}, .size = {70, 70}});
  auto* boxImage = box->gameObject().AddComponent<engine::Image>();
  boxImage->color = {0.85f, 0.88f, 0.95f, 1};
  box->gameObject().AddComponent<engine::PlainColour>();
  toggle->targetGraphic = boxImage;
  engine::RectTransform* check = widgets::Box(*box, {.name = "Check", .size = {46, 46}});
  auto* checkImage = check->gameObject().AddComponent<engine::Image>();
  checkImage->color = {0.2f, 0.68f, 0.3f, 1};
  check->gameObject().AddComponent<engine::PlainColour>();
  checkImage->raycastTarget = false;
  toggle->graphic = checkImage;
  toggle->SetIsOnWithoutNotify(false);
  check->gameObject().SetActive(false);
  engine::Text* label = widgets::Label(*widgets::Box(*row, {.name = "Label", .position = {60, 0}, .size = {960, 90}}),
                                       {.fontSize = 36, .text = text});
  label->alignment = engine::TextAnchor::MiddleLeft;
  return toggle;
}

engine::Handle<engine::GameObject> ConsentPopup::Build() {
  auto root = L::Root("ConsentPopup");
  auto* popup = root->AddComponent<ConsentPopup>();
  root->AddComponent<engine::CanvasGroup>();
  // Shown at once by the consent flow: an animator's first state would hide it again.
  popup->useAnimator = false;
  popup->isHidingBackgroundScene = true;
  engine::RectTransform* screen = L::Panel(root->transform(), {1300, 980});
  screen->gameObject().name = "TermsOfServiceScreen";
  popup->termsOfServiceScreen = &screen->gameObject();
  widgets::Label(
      *widgets::Box(*screen, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {1150, 100}}),
      {.fontSize = 56, .bold = true, .text = T("Popup/ConsentPopup/Title")});
  const std::string description = T("Popup/ConsentPopup/Description");
  popup->descriptionAndroid = widgets::Label(
      *widgets::Box(*screen,
                    {.name = "DescriptionAndroid", .anchor = {0.5f, 1}, .position = {0, -220}, .size = {1150, 180}}),
      {.fontSize = 34, .text = description});
  popup->descriptionIos = widgets::Label(
      *widgets::Box(*screen,
                    {.name = "DescriptionIos", .anchor = {0.5f, 1}, .position = {0, -220}, .size = {1150, 180}}),
      {.fontSize = 34, .text = description});
  widgets::Label(*widgets::Box(*screen, {.name = "AgeTitle", .position = {-420, 130}, .size = {300, 70}}),
                 {.fontSize = 38, .bold = true, .text = T("Popup/ConsentPopup/Age")});
  popup->userAgeLabel =
      widgets::Label(*widgets::Box(*screen, {.name = "UserAgeLabel", .position = {460, 130}, .size = {140, 70}}),
                     {.fontSize = 44, .bold = true});
  // The slider: a track, its fill and a handle; dragged, clicked, or moved by the arrow keys.
  engine::RectTransform* track = widgets::Box(*screen, {.name = "AgeSlider", .position = {40, 130}, .size = {600, 40}});
  track->gameObject().AddComponent<engine::Image>()->color = {0.3f, 0.33f, 0.4f, 1};
  track->gameObject().AddComponent<engine::PlainColour>();
  engine::RectTransform* fill = widgets::Box(*track, {.name = "Fill", .anchor = {0, 0.5f}, .size = {0, 40}});
  fill->SetPivot({0, 0.5f});
  auto* fillImage = fill->gameObject().AddComponent<engine::Image>();
  fillImage->color = {0.35f, 0.7f, 1.0f, 1};
  fill->gameObject().AddComponent<engine::PlainColour>();
  fillImage->raycastTarget = false;
  engine::RectTransform* handle = widgets::Box(*track, {.name = "Handle", .anchor = {0, 0.5f}, .size = {56, 72}});
  auto* handleImage = handle->gameObject().AddComponent<engine::Image>();
  handleImage->color = engine::Color::white();
  handle->gameObject().AddComponent<engine::PlainColour>();
  handleImage->raycastTarget = false;
  auto* slider = track->gameObject().AddComponent<engine::Slider>();
  slider->minValue = 1;
  slider->maxValue = 99;
  slider->fillRect = fill;
  slider->handleRect = handle;
  popup->ageSlider = slider;
  popup->agreeToggle = ConsentCheckbox(*screen, "AgreeToggle", {0, 20}, T("Popup/ConsentPopup/Agree"));
  popup->doNotSellToggle = ConsentCheckbox(*screen, "DoNotSellToggle", {0, -80}, T("Popup/ConsentPopup/DoNotSell"));
  popup->termsButton =
      L::Button(*screen, {.name = "TermsButton", .anchor = {0.5f, 0}, .position = {-330, 230}, .size = {560, 80}},
                T("Popup/ConsentPopup/TermsOfService"));
  popup->privacyButton =
      L::Button(*screen, {.name = "PrivacyButton", .anchor = {0.5f, 0}, .position = {330, 230}, .size = {560, 80}},
                T("Popup/ConsentPopup/PrivacyPolicy"));
  popup->continueButton =
      L::Button(*screen, {.name = "ContinueButton", .anchor = {0.5f, 0}, .position = {0, 95}, .size = {400, 110}},
                T("Popup/ConsentPopup/Continue"));
  ConsentPopup* p = popup;
  slider->onValueChanged.AddListener([p](float v) { p->OnAgeChanged(v); });
  popup->agreeToggle->onValueChanged.AddListener([p](bool on) { p->OnAgreeChanged(on); });
  popup->continueButton->onClick.AddListener([p] { p->OnClickContinue(); });
  popup->termsButton->onClick.AddListener([] { OpenMakerPage(termsUrl); });
  popup->privacyButton->onClick.AddListener([] { OpenMakerPage(privacyUrl); });
  popup->termsOfServiceScreen->SetActive(false);
  return root;
}

void ConsentPopup::Register() {
  UIResources::RegisterPopup<ConsentPopup>(&ConsentPopup::Build);
  RegisterConsentOptionPopups();
}
