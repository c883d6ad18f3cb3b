#pragma once
// The World Tour screen: a row of six zone buttons, a snapping carousel of the selected zone's
// tracks, the zone header and the information panel of the centred track. A zone whose track
// list or level metas are not known yet shows a loading state while they are fetched, and an
// error state with a retry button when the fetch fails. Coming back from a race it plays, one
// after the other, an improved placement, a newly unlocked zone and a newly unlocked track.
// Made from "Menu/Menus/CareerMenu" (CareerMenuTemplates.h).
//
// Keys and pads: left/right (arrows, d-pad, stick) move the carousel, Enter and pad A race the
// centred track, Escape and pad B go back (the menu canvas's back key).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/promise/Promise.h"
#include "menus/career/CareerTap.h"
#include "ui/framework/Menu.h"

class CareerMenu;
class CareerMenuTrackInfo;
class LevelMeta;

// One track of the carousel.
class CareerMenuTrackEntry : public engine::Component {
 public:
  // Template values.
  engine::Handle<engine::RectTransform> scaleRoot;
  engine::Handle<engine::Image> background, leftBackgroundFlag, rightBackgroundFlag, rimBackground, glow;
  engine::Handle<engine::Image> trophy, trophyBase;
  engine::Handle<engine::Text> trackNumberLabel, trackNameLabel, completedChallengesLabel, recommendedPowerLabel;
  engine::Handle<engine::GameObject> checkboxRoot, checkmarkRoot, recommendedPowerObject;
  engine::Color powerGoodColor{0.55f, 0.9f, 0.35f, 1}, powerBadColor{0.95f, 0.3f, 0.25f, 1};
  engine::Color trackNumberUnlockedColor{1, 1, 1, 1}, trackNumberLockedColor{0.5f, 0.5f, 0.5f, 1};

  bool isCentered = false;
  int32_t zoneNumber = 0;
  int32_t trackIndex = 0;
  std::shared_ptr<LevelMeta> levelMeta;
  int32_t recommendedBikePower = 0;
  bool isUnlocked = false;
  bool isNewUnlockedTrack = false;
  // The trophy shown (placement, -1 none) and the one under it for the improve animation.
  int32_t shownPlacement = -1;
  int32_t basePlacement = -1;
  // Seconds left of the running unlock or completed animation; below 0 none runs.
  float animationSeconds = -1;

  // Shows the zone's country flag on both background flags.
  void Init(int32_t zone, int32_t index, bool newUnlockedTrack, bool improvedScore, int32_t overridePlacement);
  void UpdateLockedState();
  void UpdateTrackInfo();
  void ShowRecommendedPower();
  void UpdateTrackChallenges(bool playUnlockAnimation);
  // Gold 0, silver 1, bronze 2, the empty trophy otherwise; without argument the best placement.
  void ShowPlacement(int32_t placement);
  void ShowPlacement();
  void SetBaseTrophy(int32_t placement);
  // Scale, rim and glow from the distance to the carousel's centre (world x).
  void UpdateScrollPosition(float centreX);
  // The unlock animation reveals the locked look; the completed one shows the new trophy.
  void PlayUnlockAnimation();
  void PlayCompletedAnimation(std::function<void()> done);
  int32_t completedChallenges() const { return completedChallenges_; }
  int32_t totalChallenges() const { return totalChallenges_; }

  static constexpr float animationLength = 0.6f;

 protected:
  void Update() override;

 private:
  void ApplyLockedLook(bool looksLocked);
  std::function<void()> animationDone_;
  int32_t completedChallenges_ = 0, totalChallenges_ = 0;
};

// One zone button of the zone row ("ZoneEntry<n>").
class CareerMenuZoneEntry : public engine::Component {
 public:
  engine::Handle<engine::Image> selectedBackground, flag;
  engine::Handle<engine::Text> label;
  engine::Handle<engine::GameObject> lockRoot;
  engine::Handle<CareerTap> button;

  int32_t zoneNumber = 0;
  engine::Handle<CareerMenu> careerMenu;

  bool isUnlocked() const;
  void Init(int32_t zone, CareerMenu* menu, bool newUnlockedZone);
  void SetSelected(bool selected);
  void OnClickSelectZone();
  // The zone-unlock animation's end: the lock goes, the button answers.
  void PlayUnlockAnimation();
};

class CareerMenu : public Menu<CareerMenu> {
 public:
  struct ImproveTimeAnimationInfo {
    int32_t zoneNumber = 0, trackIndex = 0, fromPlacement = -1, toPlacement = -1;
  };
  struct UnlockZoneAnimationInfo {
    int32_t toZoneNumber = 0;
  };
  struct UnlockTrackAnimationInfo {
    int32_t zoneNumber = 0, trackIndex = 0;
  };
  enum class ScreenState { Tracks, Loading, Error };
  // What a locked zone's preview shows: its teaser picture and up to two feature symbols
  // (image name, term).
  struct ZonePreviewDefinition {
    engine::SpriteRef teaserImage;
    std::vector<std::pair<std::string, std::string>> symbols;
  };

  static constexpr const char* kScreen = "career ";
  static constexpr int32_t zoneCount = 6;
  static constexpr int32_t maxBackgroundFetches = 2;
  static constexpr float newZoneUnlockedSeconds = 1.2f;

  // Template values.
  engine::Handle<engine::RectTransform> trackScrollRectTransform, trackScrollContentRoot, zoneRow;
  engine::Handle<engine::ScrollRect> trackScroll;
  engine::Handle<CareerMenuTrackInfo> trackInfo;
  engine::Handle<engine::Image> zoneCountryFlag, raceButtonHighlight;
  engine::Handle<engine::Text> zoneTitleLabel, zoneTracksCompletedLabel;
  engine::Handle<engine::GameObject> zoneHeaderRoot, trackScrollRoot, loadingZoneRoot, errorRoot;
  engine::Handle<engine::GameObject> newZoneUnlockedAnimation;
  // Makes a track entry or a zone button under the parent.
  std::function<CareerMenuTrackEntry*(engine::Transform& parent)> makeTrackEntry;
  std::function<CareerMenuZoneEntry*(engine::Transform& parent)> makeZoneEntry;
  // The locked zones' previews, by zone.
  std::vector<ZonePreviewDefinition> zonePreviewDefinitions;

  std::vector<engine::Handle<CareerMenuTrackEntry>> trackEntries;
  std::vector<engine::Handle<CareerMenuZoneEntry>> zoneEntries;
  engine::Handle<CareerMenuTrackEntry> selectedTrackEntry;
  int32_t currentZone = 1;
  int32_t currentTrackIndex = 0;
  bool hideTrackInfo = false;
  float unlockAnimationDelay = 0;
  float refreshCooldown = 0;
  std::optional<ImproveTimeAnimationInfo> improveTimeAnimationInfo;
  std::optional<UnlockZoneAnimationInfo> unlockZoneAnimationInfo;
  std::optional<UnlockTrackAnimationInfo> unlockTrackAnimationInfo;
  int32_t failedZoneNumber = -1, failedTrackIndex = -1;
  // The zones the background fetch visited, in order (tests).
  std::vector<int32_t> backgroundVisited;

  // Kept while the game runs (MenuObjects.h): the remembered track and the best placement there
  // when it was remembered (all -1 at start).
  static int32_t& myLastPlayedZoneNumber();
  static int32_t& myLastPlayedTrackIndex();
  static int32_t& myLastPlayedTrackPlacement();
  // Every animation played, in order ("improve Z I F T", "zone Z", "track Z I") (tests, tools).
  static std::vector<std::string>& playedAnimations();

  static void RememberTrack(int32_t zoneNumber, int32_t trackIndex);
  static void ForgetTrack();

  bool isPlayingAnimation() const { return isWaitingForAnimation_; }
  bool isLoadingZone() const { return state_ == ScreenState::Loading; }
  bool hasError() const { return state_ == ScreenState::Error; }
  ScreenState screenState() const { return state_; }
  bool highlightPlayButton() const;
  void SetHighlightPlayButton(bool on);

  void OpenZoneAndTrack(int32_t zoneNumber, int32_t trackIndex, bool forceUpdate);
  void InitTracksAndGotoIndex(int32_t zoneNumber, int32_t trackIndex);
  void GoToTrack(int32_t trackIndex, bool playUnlockAnimation);
  void HideTrackInfoForTime(float seconds);
  void OnSelectionChangedTrackScroll(int32_t trackIndex);
  void OnClickRetryLoadTracks();
  void OnImproveTimeAnimationDone();
  void OnUnlockZoneAnimationDone();
  void PlayUnlockSound();
  void PlayUnlockZoneButton();
  // The carousel by one track either way (keys, pads, the arrow buttons).
  void MoveSelection(int32_t step);
  // The centred track's race button.
  void RaceSelected();

  // "career zone Z track I tracks N won W state tracks|loading|error panel ID|none" of the open
  // career menu; "career none" without one.
  static std::string StatusLine();

  std::string localizedTitle() const override;
  void BeforeEnter() override;
  void OnEnter() override;

 protected:
  void Update() override;
  void FixedUpdate() override;

 private:
  void SetUpAnimations();
  void CreateZoneEntries();
  void SetState(ScreenState state);
  bool AllMetasKnown(int32_t zone) const;
  Tessolt::Promise<> DownloadZoneLevelMetas(int32_t zone);
  void StartBackgroundFetch();
  void BackgroundFetchStep();
  void StartAnimationRoutine();
  void PlayNextAnimation();
  void UpdateCarousel();
  void RunOnboardingHints();
  void HandleKeys();
  float PageX(int32_t index) const;
  CareerMenuZoneEntry* ZoneEntry(int32_t zone) const;
  CareerMenuTrackEntry* TrackEntry(int32_t index) const;

  ScreenState state_ = ScreenState::Tracks;
  bool isWaitingForAnimation_ = false;
  // Frame-driven steps: run once the frame count reaches them (-1: none).
  int64_t goToTrackFrame_ = -1, routineStartFrame_ = -1;
  int32_t pendingTrack_ = 0;
  // The zone being fetched or shown (the status line's zone while loading).
  int32_t requestedZone_ = 1;
  bool backgroundFetched_ = false, stickHeld_ = false, retrying_ = false;
  // The animation routine: waiting for menus to settle, then the delay before the next.
  bool routineRunning_ = false, routineWaited_ = false;
  float routineDelay_ = -1;
  float hideTrackInfoSeconds_ = -1;
  float trackUnlockDelay_ = -1;
  float zoneAnimationSeconds_ = -1;
  // Background fetch: seconds left before it starts (-1 none).
  float backgroundFetchDelay_ = -1;
  // Zones whose metas were fetched once in this opening without all arriving: not fetched again
  // until the menu is opened anew.
  std::vector<int32_t> fetchedThisOpening_;
  int32_t fetchGeneration_ = 0;
  // The carousel's glide.
  float scrollTarget_ = 0;
  bool dragging_ = false;
};
