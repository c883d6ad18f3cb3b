#pragma once
// The Settings save section's record: the player's options, the in-race button layout and the
// graphics switches per device model, and the session bookkeeping.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/time/DateTime.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct GraphicsOptions {
  bool batterySaverMode = false;
  bool performanceMode = false;
};
USERDATA_DECLARE_RECORD_JSON(GraphicsOptions)

struct SerializableVector2 {
  float x = 0;
  float y = 0;
};
USERDATA_DECLARE_RECORD_JSON(SerializableVector2)

// Positions in a 1920-unit-wide reference canvas whose x origin is its centre.
struct ControlLayout {
  SerializableVector2 restartButtonPosition;
  SerializableVector2 throttleButtonPosition;
  SerializableVector2 brakeButtonPosition;
  SerializableVector2 brakeOppositeButtonPosition;
  SerializableVector2 leanRightButtonPosition;
  SerializableVector2 leanLeftButtonPosition;
  SerializableVector2 leanVStickPosition;
  SerializableVector2 leanVStickVisualAidPosition;
  SerializableVector2 whipButtonPosition;
  SerializableVector2 nitroButtonPosition;
  SerializableVector2 rewindButtonPosition;
  int32_t scaleLevel = 0;
  bool isMirrored = false;
  bool isWhipsOn = true;
  bool isFloatingVirtualStick = false;
  bool isVirtualStickVisualAid = false;
  int32_t systemMemory = 0;

  void SetDefaultButtonPositions();
  void SetMirroredButtonPositions();
  // The (0, 0) positions of the nitro, rewind and visual-aid buttons back to their defaults.
  void ResetUnsetPositions();
  float GetButtonScale() const { return scaleLevel != 0 ? 0.7f : 1.0f; }
  // x from the side and margin, widened by the safe area's excess over 1920.
  static SerializableVector2 GetButtonPosition(bool left, float xMargin, float yMargin);
};
USERDATA_DECLARE_RECORD_JSON(ControlLayout)

struct Settings : public IUserData {
  static constexpr std::string_view kTypeName = "Settings";
  static constexpr const char* kLastSessionActiveKey = "lastSessionActiveTimeUtc";
  static constexpr const char* kLastSessionStartedKey = "lastSessionStartedTimeUtc";

  int32_t version = 0;
  int32_t generalLanguage = 0;  // 0 English, 1 Swedish
  bool generalAutoThrottle = false;
  bool disableTrailsToggle = false;
  bool onlyNormalTrailsToggle = false;
  bool generalDisableSound = false;
  bool transparentHud = false;
  std::string firstVersion;
  // File time: 100-nanosecond intervals since 1601-01-01 UTC; 0 means not yet set.
  int64_t firstInstallDateUTC = 0;
  int32_t totalSessionCount = 0;
  std::vector<std::string> abTests;
  std::vector<std::string> previousUsernames;
  bool isBatterySaverModeEnabled = false;
  bool isPerformanceModeEnabled = false;
  int32_t graphicsQuality = 1;
  int32_t graphicsBikeQuality = 1;
  int32_t graphicsParticleQuality = 3;
  int32_t graphicsTrackDetails = 0;
  bool graphicsColorCorrection = true;
  bool graphicsFXAA = false;
  float audioMasterVolume = 1;
  float audioEffectsVolume = 0.8f;
  float audioMenuMusicVolume = 1;
  float audioRaceMusicVolume = 1;
  std::map<std::string, ControlLayout> controlsLayouts;
  std::map<std::string, GraphicsOptions> graphicsOptions;
  int64_t m_hasSeenTutorialFlags = 0;

  // Not written: the running device's entries.
  ControlLayout controlsCurrentLayout;
  GraphicsOptions currentGraphicsOptions;
  // The first load of this run counts a session; later loads only refresh the activity
  // (UserDataManager::settingsHaveLoadedOnce).

  bool AddAbTest(const std::string& name);
  void ClampAudioVolume();
  // Counts a new session after a long enough gap of inactivity; true when one began.
  bool PokeSessionCount(bool canIncrementSession);
  static ZarnothUtils::DateTime lastSessionActiveTimeUtc();
  static ZarnothUtils::DateTime lastSessionStartedTimeUtc();
  static void SetLastSessionStartedTimeUtc(const ZarnothUtils::DateTime& time);
  // The name the running device's layout and graphics options are kept under.
  static std::string DeviceModel();

  void OnLoad() override;
  void BeforeSave() override;
};
USERDATA_DECLARE_RECORD_JSON(Settings)

}  // namespace ZarnNet::Glimra::UserData
