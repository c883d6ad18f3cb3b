#pragma once
// What teams are: a fixed explanation, a close button and a link to the online help about teams.
#include "ui/framework/Popup.h"

class AboutTeamsPopup : public Popup<AboutTeamsPopup> {
 public:
  static constexpr const char* helpUrl = "https://glimra.invalid/teams";

  void Init() {}
  void OnClickedClose() { Close(); }
  void OnClickOpenHelp();
  void OnClickBackButton() override { Close(); }
  static void RegisterTemplate();
};
