#pragma once
// The login and store-offers popups as the race's screens call them, until the account and store
// screens come: each is a popup with a panel (a title, a line of text and a close button) over
// the popup canvas's backdrop, which takes the pointers; it keeps what it was asked and records
// every call in order for tests and harnesses. One popup of each kind at a time.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/framework/Popup.h"

// The popups' calls, oldest first ("LoginPopup.Open", "ShowStoreOffersPopup.InitBuyMoreRewind 2").
class StandinPopupCalls {
 public:
  // The most kept; older ones are dropped first.
  static constexpr size_t maxKept = 256;
  static void Add(std::string call);
  static const std::vector<std::string>& All();
  static void Clear();
};

// What both popups share: the panel's widgets, the opaque backdrop switch and the close button.
// The base's onClose runs once, when the closing has ended.
template <class T>
class StandinPopup : public Popup<T> {
 public:
  engine::Text* title = nullptr;
  engine::Text* message = nullptr;
  engine::Button* closeButton = nullptr;

  // The backdrop hides what is behind it (black), or shows it blurred.
  void SetOpaqueBackground(bool opaque);
  bool useOpaqueBackground() const;
  // The close button: recorded, then the popup closes.
  void Close();
  void OnClickBackButton() override { Close(); }
  void OnClickBack() override { Close(); }

  // The open one of this kind, or null.
  static T* current();

 protected:
  // Closes the open one (with its close action), then opens a new one; null without templates.
  static T* OpenOne();
  void OnDestroy() override;
};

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

class ShowStoreOffersPopup : public StandinPopup<ShowStoreOffersPopup> {
 public:
  static constexpr std::string_view kRewindsTitle = "Popup/ShowStoreOffersPopup/GetRewindsTitle";
  std::string titleTerm;
  int64_t rewindCount = 0;
  std::vector<std::string> offers;

  static ShowStoreOffersPopup* Open();
  // Titled for rewinds, with the wallet's rewind count and the store's rewind offers.
  void InitBuyMoreRewind(std::vector<std::string> rewindOffers);
};

// Registers both popups' templates ("Menu/Popups/LoginPopup", "Menu/Popups/ShowStoreOffersPopup").
void RegisterStandinPopups();
