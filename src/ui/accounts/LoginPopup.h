#pragma once
// Stand-in until the sign-in screens come.
// The login popup as the race's screens call it: a titled panel with a close button that keeps
// what it was told and records every call.
#include <functional>
#include <string>
#include <string_view>

#include "ui/framework/StandinPopup.h"

class LoginPopup : public StandinPopup<LoginPopup> {
 public:
  // Runs when the player has signed in, with whether the account is new.
  std::function<void(bool isNewAccount)> onLoggedIn;
  // How the player signed in, for the analytics event; empty until signed in.
  std::string analyticsLoginMethod;

  // Opens the popup (closing one that is open) and returns it.
  static LoginPopup* Open();
  // What the account screens report once signed in.
  void LoggedIn(bool isNewAccount, std::string_view method);
  // Back to the main menu after signing in to an existing account.
  static void ReloadMainMenu();
};
