#pragma once
// The generic end-of-race screen, until the front end's comes: a menu ("Menu/Menus/EndRaceMenu")
// opened over the race's stash placeholder, it keeps the mode and the race result it was
// initialised with. Shown (a
// harness asks for it in the window) it draws the result table with a rewind and a continue
// button; the rewind stashes the screen while its view is open, and the screen comes back when
// the player returns to the present, or closes when the race goes on from an earlier moment.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/promise/Promise.h"
#include "race/participant/UserTrackResult.h"
#include "ui/framework/Menu.h"

class GameMode;

class EndRaceMenu : public Menu<EndRaceMenu> {
 public:
  static constexpr const char* menuName = "EndRaceMenu";
  enum class Shown { Closed, Open, Stashed };

  // Opens the screen as the current menu (the one already current stays); its template is
  // registered on first use.
  static EndRaceMenu& Open();
  // The live screen, or null.
  static EndRaceMenu* instance();
  // Tests: the screen destroyed at once.
  static void Reset();
  static void RegisterTemplate();

  bool showTopbar() const override { return false; }

  Tessolt::Promise<> InitGeneralPlayMode(GameMode* mode, const UserTrackResult& result);
  GameMode* mode() const { return mode_; }
  const std::optional<UserTrackResult>& result() const { return result_; }

  // The screen's canvas group.
  bool interactable = true;
  // The continue button; and what the owner does before the rewind opens from here.
  std::function<void()> onContinue;
  std::function<void()> beforeRewind;

  // Draws the screen with this table.
  void Show(std::string table);
  Shown shown() const { return shown_; }
  // Buttons.
  void OnClickRewind();
  void OnClickContinue();
  // The rewind's: the view opened from here hides the screen; back at the present it shows
  // again; a rewind closes it (Close, the menu's).
  void Stash();
  void Unstash();

 protected:
  void Awake() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  void Hide();
  void Draw();
  GameMode* mode_ = nullptr;
  std::optional<UserTrackResult> result_;
  std::string table_;
  Shown shown_ = Shown::Closed;
  std::shared_ptr<bool> drawn_;
};
