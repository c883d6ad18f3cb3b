#pragma once
// The login and store-offers popups as the race's screens call them, until the account and store
// screens come: each opens as a plain panel on its own canvas above the HUD (a backdrop that
// takes the pointers, a title, a line of text and a close button), keeps what it was asked, and
// records every call in order for tests and harnesses. One popup of each kind at a time.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

// The popups' calls, oldest first ("LoginPopup.Open", "ShowStoreOffersPopup.InitBuyMoreRewind 2").
class StandinPopupCalls {
 public:
  // The most kept; older ones are dropped first.
  static constexpr size_t maxKept = 256;
  static void Add(std::string call);
  static const std::vector<std::string>& All();
  static void Clear();
};

// What both popups share: the panel's widgets and the close callback.
class StandinPopup : public engine::Component {
 public:
  engine::Image* background = nullptr;
  engine::Text* title = nullptr;
  engine::Text* message = nullptr;
  engine::Button* closeButton = nullptr;
  // Runs once when the popup closes.
  std::function<void()> onClose;

  // The backdrop hides the race behind it, or lets it show through.
  void SetOpaqueBackground(bool opaque);
  bool useOpaqueBackground() const { return opaque_; }
  // The close button: the panel goes, then onClose runs.
  void Close();

 protected:
  // A new root object with its canvas, the popup and its panel.
  template <class T>
  static T* Build(std::string_view typeName);
  virtual std::string_view typeName() const = 0;
  virtual void Forget() = 0;

 private:
  static void BuildPanel(StandinPopup& popup);
  bool opaque_ = false;
  bool closed_ = false;
};

class LoginPopup : public StandinPopup {
 public:
  // Runs when the player has signed in, with whether the account is new.
  std::function<void(bool isNewAccount)> onLoggedIn;
  // How the player signed in, for the analytics event; empty until signed in.
  std::string analyticsLoginMethod;

  // Opens the popup (closing one that is open) and returns it.
  static LoginPopup* Open();
  static LoginPopup* current();
  // What the account screens report once signed in.
  void LoggedIn(bool isNewAccount, std::string_view method);
  // Back to the main menu after signing in to an existing account.
  static void ReloadMainMenu();

  void OnDestroy() override;

 protected:
  std::string_view typeName() const override { return "LoginPopup"; }
  void Forget() override;
};

class ShowStoreOffersPopup : public StandinPopup {
 public:
  static constexpr std::string_view kRewindsTitle = "Popup/ShowStoreOffersPopup/GetRewindsTitle";
  std::string titleTerm;
  int64_t rewindCount = 0;
  std::vector<std::string> offers;

  static ShowStoreOffersPopup* Open();
  static ShowStoreOffersPopup* current();
  // Titled for rewinds, with the wallet's rewind count and the rewind offers.
  void InitBuyMoreRewind();

  void OnDestroy() override;

 protected:
  std::string_view typeName() const override { return "ShowStoreOffersPopup"; }
  void Forget() override;
};
