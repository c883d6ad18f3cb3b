#pragma once
// The terms-and-age popup of the consent flow: the platform's description, an age slider, the
// agree and do-not-sell toggles, continue, and the terms-of-service and privacy-policy links.
// Continue stores the choices and hides the terms screen; the waiting flow then goes on. The
// back key closes it only once the terms are accepted.
#include <cstdint>
#include <string>

#include "engine/ui/RectTransform.h"
#include "foundation/build/BuildInfo.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/framework/Popup.h"

// Opens a page of the maker's web site in the browser (platform::OpenUrl).
void OpenMakerPage(const std::string& url);

// A toggle row of the consent screens: a box and its label, the whole row pressable; off.
engine::Toggle* ConsentCheckbox(engine::RectTransform& parent, std::string name, engine::Vector2 position,
                                const std::string& text);

class ConsentPopup : public Popup<ConsentPopup> {
 public:
  static constexpr const char* termsUrl = ZarnothUtils::BuildInfo::termsUrl;
  static constexpr const char* privacyUrl = ZarnothUtils::BuildInfo::privacyUrl;
  static constexpr int32_t kDefaultAge = 25;

  engine::GameObject* termsOfServiceScreen = nullptr;
  engine::Text* descriptionIos = nullptr;
  engine::Text* descriptionAndroid = nullptr;
  engine::Text* userAgeLabel = nullptr;
  engine::Slider* ageSlider = nullptr;
  engine::Button* continueButton = nullptr;
  engine::Toggle* doNotSellToggle = nullptr;
  engine::Toggle* agreeToggle = nullptr;
  engine::Button* termsButton = nullptr;
  engine::Button* privacyButton = nullptr;

  // The slider's value as stored and shown: the nearest whole number, halves to even.
  static int32_t RoundAge(float value);

  void ShowTermsOfServiceScreen();
  void OnAgeChanged(float value);
  void OnAgreeChanged(bool on);
  void OnClickContinue();

  void OnClickBackButton() override;
  void OnClickBack() override;

  // The template (registered as "Menu/Popups/ConsentPopup").
  static engine::Handle<engine::GameObject> Build();
  static void Register();

 protected:
  void Awake() override;
};
