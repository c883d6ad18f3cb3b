#pragma once
// The menus' top bar as the framework sees it: shown or hidden over the menus, its back button,
// its place above them. The one bar is reached through UIServices::topBar.
class TopBarView {
 public:
  virtual ~TopBarView();
  virtual bool isActive() const = 0;
  virtual void SetActive(bool active) = 0;
  virtual void Show() = 0;
  // The back button works (false on the main menu).
  virtual void EnableBackButton(bool enabled) = 0;
  // The back action: closes the current menu when the bar is shown and its back button works.
  virtual void OnClickCloseSafe() = 0;
  // Drawn above the menus: last among its siblings.
  virtual void MoveToFront() = 0;
  // Refreshes the mini profile from the player's data.
  virtual void InitProfile() = 0;
};
