#pragma once
// The generic end-of-race screen, until the front end's comes: opened as the menu
// "EndRaceMenu", it keeps the mode and the race result it was initialised with. Nothing is drawn.
#include <optional>

#include "foundation/promise/Promise.h"
#include "race/participant/UserTrackResult.h"

class GameMode;

class EndRaceMenu {
public:
    static constexpr const char* menuName = "EndRaceMenu";

    // Opens the screen as the current menu; the same screen until Reset.
    static EndRaceMenu& Open();
    static EndRaceMenu* instance();
    static void Reset();

    Tessolt::Promise<> InitGeneralPlayMode(GameMode* mode, const UserTrackResult& result);
    GameMode* mode() const { return mode_; }
    const std::optional<UserTrackResult>& result() const { return result_; }

    // The screen's canvas group.
    bool interactable = true;

private:
    GameMode* mode_ = nullptr;
    std::optional<UserTrackResult> result_;
};
