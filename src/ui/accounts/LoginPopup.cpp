/*
 * Opens the titled login popup and passes a reported sign-in on to its callback, logging the calls
 * through StandinPopupCalls.
 */
#include "ui/accounts/LoginPopup.h"

#include "ui/widgets/FormWidgets.h"

LoginPopup* LoginPopup::Open() {
  LoginPopup* popup = OpenOne();
  if (!popup) return nullptr;
  LocalizeLabel(*popup->title, "Popup/LoginPopup/Title");
  StandinPopupCalls::Add("LoginPopup.Open");
  return popup;
}

void LoginPopup::LoggedIn(bool isNewAccount, std::string_view method) {
  // Stored before the callback runs, so onLoggedIn can already read the method.
  analyticsLoginMethod.assign(method);
  StandinPopupCalls::Add("LoginPopup.LoggedIn " + std::string(isNewAccount ? "new " : "existing ") +
                         analyticsLoginMethod);
  if (onLoggedIn) onLoggedIn(isNewAccount);
}

void LoginPopup::ReloadMainMenu() { StandinPopupCalls::Add("LoginPopup.ReloadMainMenu"); }
