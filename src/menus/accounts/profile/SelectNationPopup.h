#pragma once
// The player picks the nation their results are listed under, and its region when it has
// regions: "ContinueButton" stores the choice in the profile and then runs `onContinue`; the back
// key closes it without storing anything. A player without a nation starts on the country the
// device names (looked up once a run), else on the positions last chosen in this run.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"

class UserNation;
struct UserRegion;

class SelectNationPopup : public Popup<SelectNationPopup> {
 public:
  engine::Text* title = nullptr;
  engine::GameObject* loadingScreen = nullptr;
  engine::GameObject* selectScreen = nullptr;
  engine::Dropdown* nationDropdown = nullptr;
  engine::Dropdown* regionDropdown = nullptr;
  engine::Button* continueButton = nullptr;
  // Set by the opener after Open; may be empty.
  std::function<void()> onContinue;

  // The positions last chosen in this run live in the menus' state (selectNationIndex, -1 before
  // any, and selectRegionIndex); the device's country comes from UIServices.findCountryCode.

  // The nation the dropdown shows (none without a nation table).
  std::shared_ptr<UserNation> selectedNation() const;
  // Shows the nation of that id; an unknown id changes nothing.
  void SelectNation(const std::string& nationId);
  // The dropdowns' handlers: another nation starts on its first region.
  void OnChangeNation(int position);
  void OnChangeRegion(int position);
  // Stores the shown nation and region, sends the analytics event and saves the profile (even
  // unchanged), runs `onContinue` and closes.
  void OnClickContinue();
  void OnClickBackButton() override { Close(); }

  // False only within the remotely set restriction period (both ends included); broken dates
  // are logged and allow the change.
  static bool IsCountrySwitchingEnabled();
  // "nation ID region ID|none dropdowns on|off" of the open popup; empty without one.
  static std::string StatusLine();

 protected:
  // A player with a nation sees it and changes it only outside the restriction period.
  void Start() override;

 private:
  void ShowScreen(bool select);
  void SelectRegionOf(const std::shared_ptr<UserNation>& nation, const std::shared_ptr<UserRegion>& region);
};

// Registers the popup's template under Menu/Popups.
void RegisterSelectNationPopup();
