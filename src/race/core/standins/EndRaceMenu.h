#pragma once
// The generic end-of-race screen, until the front end's comes: opened as the menu
// "EndRaceMenu", it keeps the mode and the race result it was initialised with. Shown (a
// harness asks for it in the window) it draws the result table with a rewind and a continue
// button; the rewind stashes the screen while its view is open, and the screen comes back when
// the player returns to the present, or closes when the race goes on from an earlier moment.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/promise/Promise.h"
#include "race/participant/UserTrackResult.h"

class GameMode;

class EndRaceMenu {
 public:
  static constexpr const char* menuName = "EndRaceMenu";
  enum class Shown { Closed, Open, Stashed };

  // Opens the screen as the current menu; the same screen until Reset.
  static EndRaceMenu& Open();
  static EndRaceMenu* instance();
  static void Reset();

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
  // again; a rewind closes it.
  void Stash();
  void Unstash();
  void Close();

 private:
  void Draw();
  GameMode* mode_ = nullptr;
  std::optional<UserTrackResult> result_;
  std::string table_;
  Shown shown_ = Shown::Closed;
  std::shared_ptr<bool> drawn_;
};
