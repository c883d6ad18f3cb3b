/*
 * Loads, repairs and saves the player's options, computes button positions for the race controls
 * and counts play sessions. OnLoad copies the running device's layout and graphics options out of
 * the per-model tables into the current members, which the game then edits, and BeforeSave copies
 * them back. The session times live in the engine's preferences instead of the record, so they are
 * written at once and do not wait for a save.
 */
#include "userdata/sections/Settings.h"

#include <algorithm>
#include <charconv>

#include "core/Preferences.h"
#include "engine/render/DeviceInfo.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "foundation/remote/GameABTests.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(GraphicsOptions, batterySaverMode, performanceMode)
USERDATA_RECORD_JSON(SerializableVector2, x, y)
USERDATA_RECORD_JSON(ControlLayout, restartButtonPosition, throttleButtonPosition, brakeButtonPosition,
                     brakeOppositeButtonPosition, leanRightButtonPosition, leanLeftButtonPosition, leanVStickPosition,
                     leanVStickVisualAidPosition, whipButtonPosition, nitroButtonPosition, rewindButtonPosition,
                     scaleLevel, isMirrored, isWhipsOn, isFloatingVirtualStick, isVirtualStickVisualAid, systemMemory)
USERDATA_RECORD_JSON(Settings, version, generalLanguage, generalAutoThrottle, disableTrailsToggle,
                     onlyNormalTrailsToggle, generalDisableSound, transparentHud, firstVersion, firstInstallDateUTC,
                     totalSessionCount, abTests, previousUsernames, isBatterySaverModeEnabled, isPerformanceModeEnabled,
                     graphicsQuality, graphicsBikeQuality, graphicsParticleQuality, graphicsTrackDetails,
                     graphicsColorCorrection, graphicsFXAA, audioMasterVolume, audioEffectsVolume, audioMenuMusicVolume,
                     audioRaceMusicVolume, controlsLayouts, graphicsOptions, m_hasSeenTutorialFlags)

namespace {

// Half of the reference width, which turns a margin from a side into an x measured from the
// centre.
constexpr float kHalfWidth = 960;
constexpr float kReferenceWidth = 1920;

// Margins of the layout: outer and inner from the sides, lower and upper from the bottom.
constexpr float kOuter = 280, kInner = kOuter + 150, kLower = 160, kUpper = kLower + 150;

// Falls back to the reference width when no provider is set, which leaves positions unwidened.
float SafeAreaWidth() {
  const auto& f = UserDataServices::Get().safeAreaWidth;
  return f ? f() : kReferenceWidth;
}

// Missing, malformed, out-of-range or negative text, or digits followed by anything else, reads as
// file time 0, the year 1601. To PokeSessionCount that looks like a very long gap.
ZarnothUtils::DateTime ReadPreferenceTime(const char* key) {
  const std::string text = engine::Preferences::GetString(key, "0");
  int64_t fileTime = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), fileTime);
  if (ec != std::errc() || p != text.data() + text.size() || fileTime < 0) fileTime = 0;
  return ZarnothUtils::DateTime::FromFileTimeUtc(fileTime);
}

void WritePreferenceTime(const char* key, const ZarnothUtils::DateTime& time) {
  engine::Preferences::SetString(key, std::to_string(time.ToFileTimeUtc()));
  engine::Preferences::Save();
}

// Compares the squared length, so anything within about 0.00001 of the origin counts as unset,
// including a button placed exactly there.
bool IsUnset(const SerializableVector2& v) { return v.x * v.x + v.y * v.y < 1e-10f; }

}  // namespace

// A margin of 430 gives x = -530 on the left and 530 on the right. With a safe area 2120 wide, the
// excess of 200 is split between the sides, giving -630 and 630. An x of exactly 0 stays centred,
// and y passes through unchanged.
SerializableVector2 ControlLayout::GetButtonPosition(bool left, float xMargin, float yMargin) {
  float x = left ? xMargin - kHalfWidth : kHalfWidth - xMargin;
  const float width = SafeAreaWidth();
  if (width > kReferenceWidth) {
    const float excess = width - kReferenceWidth;
    if (x < 0)
      x -= excess / 2;
    else if (x > 0)
      x += excess / 2;
  }
  return {x, yMargin};
}

void ControlLayout::SetDefaultButtonPositions() {
  // Runs before any position is computed, because each one reads the safe area's width.
  if (const auto& f = UserDataServices::Get().updateSafeArea) f();
  isMirrored = false;
  restartButtonPosition = GetButtonPosition(false, kOuter - 80, kUpper + 360);
  throttleButtonPosition = GetButtonPosition(true, kInner, kLower);
  brakeButtonPosition = GetButtonPosition(true, kOuter, kUpper);
  // Shares its spot with the lean-left button, as both stand at the inner, lower position on the
  // right.
  brakeOppositeButtonPosition = GetButtonPosition(false, kInner, kLower);
  whipButtonPosition = GetButtonPosition(true, kInner + 260, kLower);
  nitroButtonPosition = GetButtonPosition(true, kInner - 200, kLower - 40);
  rewindButtonPosition = GetButtonPosition(false, kOuter - 80, kUpper + 545);
  leanLeftButtonPosition = GetButtonPosition(false, kInner, kLower);
  leanRightButtonPosition = GetButtonPosition(false, kOuter, kUpper);
  leanVStickPosition = GetButtonPosition(false, (kInner + kOuter) / 2, (kLower + kUpper) / 2);
  leanVStickVisualAidPosition = GetButtonPosition(false, kOuter + 200, kUpper + 280);
}

// Swaps the sides of the controls except the restart button, which stays on the right. The rewind
// button moves to the left and sits lower, at 670 instead of 855.
void ControlLayout::SetMirroredButtonPositions() {
  if (const auto& f = UserDataServices::Get().updateSafeArea) f();
  isMirrored = true;
  restartButtonPosition = GetButtonPosition(false, kOuter - 80, kUpper + 360);
  throttleButtonPosition = GetButtonPosition(false, kInner, kLower);
  brakeButtonPosition = GetButtonPosition(false, kOuter, kUpper);
  brakeOppositeButtonPosition = GetButtonPosition(true, kInner, kLower);
  whipButtonPosition = GetButtonPosition(false, kInner + 260, kLower);
  nitroButtonPosition = GetButtonPosition(false, kInner - 200, kLower - 40);
  rewindButtonPosition = GetButtonPosition(true, kOuter - 80, kUpper + 360);
  // Outer and inner are exchanged compared with the default layout, so that lean left remains to
  // the left of lean right: x is -680 against -530.
  leanLeftButtonPosition = GetButtonPosition(true, kOuter, kUpper);
  leanRightButtonPosition = GetButtonPosition(true, kInner, kLower);
  leanVStickPosition = GetButtonPosition(true, (kInner + kOuter) / 2, (kLower + kUpper) / 2);
  leanVStickVisualAidPosition = GetButtonPosition(true, kOuter + 200, kUpper + 280);
}

// The literals repeat the results of the two layouts above, for example 230 = 430 - 200 and 120 =
// 160 - 40 for nitro. Change them together. The isMirrored flag must already be right, since it
// picks the side.
void ControlLayout::ResetUnsetPositions() {
  if (IsUnset(nitroButtonPosition)) nitroButtonPosition = GetButtonPosition(!isMirrored, 230, 120);
  if (IsUnset(rewindButtonPosition)) rewindButtonPosition = GetButtonPosition(isMirrored, 200, isMirrored ? 670 : 855);
  if (IsUnset(leanVStickVisualAidPosition)) leanVStickVisualAidPosition = GetButtonPosition(isMirrored, 480, 590);
}

// Returns false for an empty name or one already listed, so the list holds no duplicates added
// here.
bool Settings::AddAbTest(const std::string& name) {
  if (name.empty() || std::find(abTests.begin(), abTests.end(), name) != abTests.end()) return false;
  abTests.push_back(name);
  return true;
}

void Settings::ClampAudioVolume() {
  for (float* v : {&audioMasterVolume, &audioEffectsVolume, &audioMenuMusicVolume, &audioRaceMusicVolume})
    *v = std::clamp(*v, 0.0f, 1.0f);
}

ZarnothUtils::DateTime Settings::lastSessionActiveTimeUtc() { return ReadPreferenceTime(kLastSessionActiveKey); }
ZarnothUtils::DateTime Settings::lastSessionStartedTimeUtc() { return ReadPreferenceTime(kLastSessionStartedKey); }
void Settings::SetLastSessionStartedTimeUtc(const ZarnothUtils::DateTime& time) {
  WritePreferenceTime(kLastSessionStartedKey, time);
}

bool Settings::PokeSessionCount(bool canIncrementSession) {
  const auto now = ZarnothUtils::DateTime::UtcNow();
  if (canIncrementSession) {
    // The gap must be taken before the activity time is overwritten on the next line, or it would
    // always be about zero.
    const auto gap = now - lastSessionActiveTimeUtc();
    WritePreferenceTime(kLastSessionActiveKey, now);
    // Strictly greater: a gap equal to the limit continues the old session.
    if (gap.TotalSeconds() > GameABTests::settings().newSessionAfterSeconds.Get()) {
      WritePreferenceTime(kLastSessionStartedKey, now);
      // The callback runs before the counter goes up, so it still sees the previous total.
      if (const auto& f = UserDataServices::Get().newSessionStarted) f();
      ++totalSessionCount;
      return true;
    }
    return false;
  }
  // Only refreshes the activity time, so a long gap that ends here is not counted by a later call
  // either.
  WritePreferenceTime(kLastSessionActiveKey, now);
  return false;
}

// Gives devices without a model name a common, non-empty table key.
std::string Settings::DeviceModel() {
  const std::string& model = engine::DeviceInfo::current().deviceModel;
  return model.empty() ? std::string("Desktop") : model;
}

void Settings::OnLoad() {
  const std::string model = DeviceModel();
  const int32_t memory = engine::DeviceInfo::current().systemMemoryMB;
  auto layout = controlsLayouts.find(model);
  // An unknown model gets the default layout, stored in the table at once.
  if (layout == controlsLayouts.end()) {
    ControlLayout fresh;
    fresh.isWhipsOn = true;
    fresh.systemMemory = memory;
    fresh.SetDefaultButtonPositions();
    layout = controlsLayouts.emplace(model, fresh).first;
  }
  controlsCurrentLayout = layout->second;
  // The scale is not carried over between loads, so GetButtonScale starts at 1.0.
  controlsCurrentLayout.scaleLevel = 0;
  // Fills positions absent from the stored layout, which read as (0, 0).
  controlsCurrentLayout.ResetUnsetPositions();
  auto options = graphicsOptions.find(model);
  if (options == graphicsOptions.end()) options = graphicsOptions.emplace(model, GraphicsOptions{}).first;
  currentGraphicsOptions = options->second;
  // Runs once per record, as version is then saved as 1. It replaces whatever master and effects
  // volumes were read.
  if (version == 0) {
    version = 1;
    audioMasterVolume = 1;
    audioEffectsVolume = 0.8f;
  }
  if (firstVersion.empty())
    firstVersion = ZarnothUtils::BuildInfo::versionAndBuild() + " " + ZarnothUtils::BuildInfo::branch();
  // Stays 0 until server time is known, and a later load tries again.
  if (firstInstallDateUTC == 0 && ZarnothUtils::TimeUtil::hasServerTime())
    firstInstallDateUTC = ZarnothUtils::TimeUtil::serverTime().ToFileTimeUtc();
  if (controlsCurrentLayout.systemMemory == 0) controlsCurrentLayout.systemMemory = memory;
  // Stored volumes may lie outside 0 to 1, so they are clamped on load as well as before saving.
  ClampAudioVolume();
  // Keep the repaired entries in the tables the file holds.
  controlsLayouts[model] = controlsCurrentLayout;
  // The flag is kept on the manager, so reading this record again does not reset it and count
  // another session.
  auto& player = PlayerData();
  PokeSessionCount(!player.settingsHaveLoadedOnce);
  player.settingsHaveLoadedOnce = true;
}

// The current members win: a change made directly to this model's table entries is overwritten
// here, while other models' entries are left alone.
void Settings::BeforeSave() {
  ClampAudioVolume();
  const std::string model = DeviceModel();
  controlsLayouts[model] = controlsCurrentLayout;
  graphicsOptions[model] = currentGraphicsOptions;
}

}  // namespace ZarnNet::Glimra::UserData
