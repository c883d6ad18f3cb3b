#pragma once
// The race HUD, until the UI's comes: the HUD root with its racing and spectator parts, which draw
// nothing and record every call with its arguments (texts, numbers, commentator triggers, the race
// buttons' restart) so tests and the developer harness can read what a race showed. The record
// keeps the last maxKept calls in a ring that reuses its slots, so recording after the first
// laps allocates nothing for calls without long texts; counts per call name are kept whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

class GameMode;
class RaceButtonHandler;
namespace engine {
class Camera;
}

struct HUDCall {
    std::string name;  // "HUDGame.SetTime", ...
    std::string text;
    std::array<float, 4> numbers{};
    int numberCount = 0;
    // "HUDGame.ShowMidScreenText \"GO\" 1 1.5"
    std::string ToString() const;
};

class HUDRecord {
public:
    static constexpr size_t maxKept = 1024;

    static void Add(std::string_view name, std::initializer_list<float> numbers = {}, std::string_view text = {});
    // The kept calls, oldest first.
    static std::vector<HUDCall> Calls();
    static int64_t Count(std::string_view name);
    static void Clear();
};

class HUDGameCommentatorText {
public:
    void ResetAnimationTrigger() { HUDRecord::Add("HUDGameCommentatorText.ResetAnimationTrigger"); }
    void PlaySpeedBoostText(engine::Vector3 position, const engine::Camera* camera);
};

class HUDGameOpponentArrows {
public:
    enum class Side : int32_t { None = 0, Left = 1, Right = 2 };
    void SetLeadArrows(Side side);
    void SetLeadArrows(Side side, int32_t opponentAheadDistance, engine::Vector2 viewCenterToOpponent);
};

// The racing HUD.
class HUDGame {
public:
    HUDGameCommentatorText commentatorText;
    HUDGameOpponentArrows opponentArrows;
    // The touch panel, when the race has one; its restart goes through RaceButtonsOnRestart.
    RaceButtonHandler* raceButtonHandler = nullptr;
    engine::Camera* hudCamera = nullptr;
    bool isRestartButtonEnabled = true;

    void OnLoadLevel(int32_t zoneNumber, const GameMode* mode);
    void ApplySettings() { HUDRecord::Add("HUDGame.ApplySettings"); }
    void OnStartRace() { HUDRecord::Add("HUDGame.OnStartRace"); }
    void OnRestart() { HUDRecord::Add("HUDGame.OnRestart"); }
    void RaceButtonsOnRestart();
    void SetTime(float seconds) { HUDRecord::Add("HUDGame.SetTime", {seconds}); }
    void SetLap(int32_t lap, int32_t laps);
    void SetPosition(int32_t place, int32_t count);
    void ShowMidScreenText(std::string_view text, float duration, float scale);
    void SetGravity(float value, float min, float max) { HUDRecord::Add("HUDGame.SetGravity", {value, min, max}); }
    void OnClickPause() { HUDRecord::Add("HUDGame.OnClickPause"); }
    void SetTopBarWarningState(bool shown) { HUDRecord::Add("HUDGame.SetTopBarWarningState", {shown ? 1.0f : 0.0f}); }
    void SetHidden(bool hidden) { HUDRecord::Add("HUDGame.SetHidden", {hidden ? 1.0f : 0.0f}); }
};

// The spectator HUD: time, lap and place of the watched participant.
class HUDSpectator {
public:
    HUDGameCommentatorText commentatorText;
    void SetTime(float seconds) { HUDRecord::Add("HUDSpectator.SetTime", {seconds}); }
    void SetLap(int32_t lap, int32_t laps);
    void SetPosition(int32_t place, int32_t count);
};

// The HUD root: at most one of its two parts shows.
class HUD {
public:
    static HUD& instance();
    static bool hasInstance() { return true; }

    // The racing HUD, or null before ShowGame and after RemoveGame.
    HUDGame* game() { return game_.get(); }
    HUDSpectator* spectator() { return spectator_.get(); }
    bool isShowingGame() const { return showing_ == Showing::Game; }
    bool isShowingSpectator() const { return showing_ == Showing::Spectator; }

    void ShowGame(const GameMode* mode);
    void ShowSpectator(const GameMode* mode);
    void Hide();
    void RemoveGame();
    // Tests: no parts, nothing recorded.
    void Reset();

private:
    enum class Showing { None, Game, Spectator };
    std::unique_ptr<HUDGame> game_;
    std::unique_ptr<HUDSpectator> spectator_;
    Showing showing_ = Showing::None;
};
