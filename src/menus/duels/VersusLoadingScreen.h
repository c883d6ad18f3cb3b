#pragma once
// The full-screen overlay over a duel's matching and loading: the player's card against the
// opponent's (looking-for-opponent until the matchmaker finds one), a tip, the track banner, the
// no-internet look, a cancel button and a wheel to tap. One screen, kept and reused; its fades
// only raise notices that the next frame hands to the callers. While it shows, the back key and
// the race's pause leave it alone (`isShowing`).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Math.h"
#include "foundation/singleton/SceneSingleton.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

// What is shown of a duel's opponent.
struct VersusOpponent {
  std::string userId;
  std::string username;
  int64_t botId = 0;
  int32_t bikeTier = 0;
  int32_t bikePower = 0;  // 0: unknown
};

class VersusLoadingScreen : public ZarnothUtils::SceneSingleton<VersusLoadingScreen> {
 public:
  static constexpr int maxHints = 26;
  static constexpr float fadeSeconds = 0.5f;
  static constexpr int32_t placementRaces = 6;
  static constexpr int32_t powerMargin = 10;
  static constexpr float wheelTapForce = 0.1f;
  static constexpr float wheelForceDecayPerSecond = 0.1f;
  static constexpr const char* cancelButtonName = "VersusCancelButton";
  static constexpr const char* wheelButtonName = "VersusWheel";
  static constexpr const char* lookingForOpponentTerm = "Popup/VersusLoadingScreen/LookingForOpponent";
  static constexpr const char* opponentFoundTerm = "Popup/VersusLoadingScreen/OpponentFound";
  enum class PowerLook { Neutral, Better, Warning };

  std::function<void()> onFadeInComplete;
  std::function<void()> onFadeOutComplete;
  std::function<void()> onClickCancel;

  // The screen exists and is active; never creates it.
  static bool isShowing();
  // The translation of "Menus/LoadingScreen/Tip_N", N from 1 to 26.
  static std::string randomTip();
  static engine::Handle<engine::GameObject> CreateInstanceObject();

  // Shows the screen and fades it in; one already faded in raises the notice again at once.
  static VersusLoadingScreen* Open();
  static VersusLoadingScreen* OpenImmediate();
  VersusLoadingScreen& InitStandard();
  void OpponentFound(VersusOpponent& opponent);
  void OnLevelLoaded(const std::string& levelName);
  void EnableNoInternetGraphics(bool enable);
  void setEnableCancelButton(bool enable);
  void setOpponentTrophyCount(int32_t trophies);
  // Drops the cancel action and fades out from the next frame.
  void Close();
  void OnFadeInComplete();
  void OnFadeOutComplete();
  void OnClickCancel();
  void OnClickWheelSpinner();

  // The player's sled power against the opponent's, 10 either way counting as even.
  static PowerLook PowerLookFor(int32_t playerPower, int32_t opponentPower);
  // "shown|hidden trophies TEXT opponent NAME power P", P the opponent's sled power (0 until it
  // is known): the developer print.
  std::string StatusLine() const;

  bool hasFadedIn() const { return hasFadedIn_; }
  bool isRolling() const { return isRolling_; }
  float wheelForceMultiplier() const { return wheelForce_; }
  bool noInternetShown() const;
  bool cancelButtonShown() const;
  PowerLook playerPowerLook() const { return powerLook_; }
  std::string playerTrophyText() const;
  std::string opponentTrophyText() const;
  std::string opponentNameText() const;
  std::string headlineText() const;
  std::string trackText() const;

 protected:
  void Init() override;
  void Update() override;

 private:
  enum class Fade { None, In, Out };
  void SetText(engine::Text* label, const std::string& text);
  static std::string TextOf(const engine::Text* label);

  engine::CanvasGroup* group_ = nullptr;
  engine::Image* backdrop_ = nullptr;
  engine::Text* playerName_ = nullptr;
  engine::Text* playerTrophies_ = nullptr;
  engine::Text* playerPower_ = nullptr;
  engine::Text* opponentName_ = nullptr;
  engine::Text* opponentTrophies_ = nullptr;
  engine::Text* opponentPower_ = nullptr;
  engine::Text* headline_ = nullptr;
  engine::Text* track_ = nullptr;
  engine::Text* tip_ = nullptr;
  engine::GameObject* noInternet_ = nullptr;
  engine::GameObject* cancelButton_ = nullptr;
  engine::GameObject* wheel_ = nullptr;
  engine::GameObject* trackBanner_ = nullptr;

  Fade fade_ = Fade::None;
  float fadeTime_ = 0;
  bool hasFadedIn_ = false;
  bool callFadeInComplete_ = false;
  bool callFadeOutComplete_ = false;
  bool closeNextFrame_ = false;
  bool isRolling_ = false;
  float wheelForce_ = 0;
  int32_t playerBikePower_ = 0;
  int32_t opponentBikePower_ = 0;
  PowerLook powerLook_ = PowerLook::Neutral;
};
