#pragma once
// Stand-in until the nation selection popup comes.
// The player picks the nation their results are listed under: a dropdown of the nations, and
// "ContinueButton", which stores the choice in the profile and then runs `onContinue`. The back
// key closes it without storing anything.
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/framework/Popup.h"

class UserNation;

class SelectNationPopup : public Popup<SelectNationPopup> {
 public:
  engine::Text* title = nullptr;
  engine::Dropdown* nationDropdown = nullptr;
  engine::Button* continueButton = nullptr;
  // Set by the opener after Open; may be empty.
  std::function<void()> onContinue;

  // The nation the dropdown shows (none without a nation table).
  std::shared_ptr<UserNation> selectedNation() const;
  // Shows the nation of that id; an unknown id changes nothing.
  void SelectNation(const std::string& nationId);
  // Stores the shown nation (its first region when it has regions and is a new choice), sends the
  // analytics event, saves the profile, runs `onContinue` and closes.
  void OnClickContinue();
  void OnClickBackButton() override { Close(); }

  // False only within the remotely set restriction period (both ends included); broken dates
  // are logged and allow the change.
  static bool IsCountrySwitchingEnabled();
  // "nation ID region ID|none dropdowns on|off" of the open popup; empty without one.
  static std::string StatusLine();

 protected:
  // The dropdown shows the profile's nation, else "US"; a player with a nation changes it only
  // outside the restriction period.
  void Start() override;
};

// Registers the popup's template under Menu/Popups.
void RegisterSelectNationPopup();
