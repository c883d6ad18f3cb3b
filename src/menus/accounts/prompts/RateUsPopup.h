#pragma once
// Asks the player, at rationed moments after won races, to rate the game in the store or to
// write what could be better; written feedback goes to the backend.
#include <string>

#include "ui/framework/Popup.h"

namespace engine {
class GameObject;
class InputField;
}  // namespace engine

class RateUsPopup : public Popup<RateUsPopup> {
 public:
  engine::GameObject* firstPage = nullptr;
  engine::GameObject* feedbackPage = nullptr;
  engine::InputField* feedbackInputField = nullptr;
  // The screen that asked (analytics).
  std::string screen;

  // A won race of this run of the application.
  static void IncrementRacesWonThisSession();
  static int racesWonThisSession();
  // Opens the popup when the prompt is due; counts the showing.
  static void OpenIfNeeded(const std::string& screen);
  // Counts the showing and opens the popup without the check.
  static void ForceOpen(const std::string& screen);
  // Whether the prompt is due now (may reset the yearly count and save the profile).
  static bool isTimeToShow();

  void Init(const std::string& screenName);
  void OnClickRateUs();
  void OnClickNo();
  void OnClickSendFeedback();
  // The feedback page, as the no button.
  void OnClickBackButton() override { OnClickNo(); }

  static void RegisterTemplate();
};
