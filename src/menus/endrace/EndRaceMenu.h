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
#include "race/core/EndRaceScreen.h"
#include "race/participant/UserTrackResult.h"
#include "ui/framework/Menu.h"

class GameMode;

class EndRaceMenu : public Menu<EndRaceMenu>, public EndRaceScreen {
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

  // The race's factories (RaceServices), filled by start-up.
  static EndRaceScreen* OpenScreen();
  static EndRaceScreen* CreateTemplate();

  EndRaceScreen* OpenCopy() override;
  Tessolt::Promise<> InitGeneralPlayMode(GameMode* mode, const UserTrackResult& result) override;
  Tessolt::Promise<> InitCareer(const CareerEndRace& race) override;
  bool didPlayerWin() const override { return false; }
  void SetInteractable(bool value) override { interactable_ = value; }
  bool interactable() const override { return interactable_; }
  void SetActive(bool active) override;
  void Close() override { Menu<EndRaceMenu>::Close(); }
  GameMode* mode() const { return mode_; }
  const std::optional<UserTrackResult>& result() const { return result_; }

  // The continue button.
  std::function<void()> onContinue;

  // Draws the screen with this table.
  void Show(std::string table);
  Shown shown() const { return shown_; }
  // Buttons.
  void OnClickRewind();
  void OnClickContinue();
  // The rewind's: the view opened from here hides the screen; back at the present it shows
  // again; a rewind closes it (Close, the menu's).
  void Stash() override;
  void Unstash() override;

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
  bool interactable_ = true;
  std::shared_ptr<bool> drawn_;
};
