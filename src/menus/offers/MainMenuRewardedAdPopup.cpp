#include "menus/offers/MainMenuRewardedAdPopup.h"

MainMenuRewardedAdPopup* MainMenuRewardedAdPopup::Open() { return OpenLeast("MainMenuRewardedAdPopup.Open"); }
void MainMenuRewardedAdPopup::Init() { StandinPopupCalls::Add("MainMenuRewardedAdPopup.Init"); }
