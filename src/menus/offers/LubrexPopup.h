#pragma once
// The sponsor's popup: a text about a sponsor event at a remotely set location, over a backdrop
// that fades in after a short pause and out faster when closed. The main menu opens it inside the
// remote date window (MainMenu::CheckForLubrexPopup).
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/framework/Popup.h"

class LubrexPopup : public Popup<LubrexPopup> {
 public:
  static constexpr const char* kInfoTerm = "Popup/LubrexPopup/EventInfo";

  engine::Image* fadebg = nullptr;
  engine::Text* eventInfo = nullptr;
  LocalizationParamsManager eventInfoParams;
  engine::Color bgColorStart{0, 0, 0, 0};
  engine::Color bgColorEnd{0, 0, 0, 0.85f};
  float fadeInTimer = 0;
  bool clickedClose = false;

  static LubrexPopup* ShowLubrexPopup(const std::string& location);
  void Init(const std::string& location);
  void OnClickOK();
  void OnClickBackButton() override { OnClickOK(); }
  void OnClickBack() override { OnClickOK(); }

  // The fade amount after dt more seconds, open or closing (0..1).
  float StepFade(float dt);
  static void RegisterTemplate();

 protected:
  void Start() override;
  void Update() override;
};
