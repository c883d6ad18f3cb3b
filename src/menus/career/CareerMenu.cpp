/*
 * Runs the career screen: a row of zones, a carousel with the tracks of one zone, and a panel for
 * the selected track. BeforeEnter grants the zones that are due, picks a start position, compares
 * progress with what was last seen to queue animations, and opens a zone. OpenZoneAndTrack shows a
 * zone from cached level metas, or fetches them and then calls itself again. Update drives the
 * delayed work through frame numbers and countdowns, where a negative value means idle. The last
 * chosen track lives in Menus(), apart from the screen object.
 */
#include "menus/MenuObjects.h"
#include "menus/career/CareerMenu.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/SledEquipment.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "menus/career/CareerMenuTrackInfo.h"
#include "menus/offers/PopupOffersManager.h"
#include "menus/onboarding/MainMenuOnboarding.h"
#include "menus/onboarding/CareerMenuOnboarding.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "menus/onboarding/GarageOnboarding.h"
#include "menus/onboarding/ModBoxOnboarding.h"
#include "menus/topbar/TopBar.h"
#include "progression/career/CareerManager.h"
#include "progression/career/CareerTrackDataManager.h"
#include "progression/career/OpponentsPower.h"
#include "progression/missions/MissionManager.h"
#include "progression/challenges/TrackChallenge.h"
#include "ui/UIServices.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/MenuKeys.h"
#include "ui/framework/Popup.h"
#include "ui/framework/TopBarView.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Career.h"

namespace {

using ZarnNet::Glimra::UserData::Career;
using ZarnNet::Glimra::UserData::ZoneProgress;

const Career& CareerSection() { return PlayerData().career.data; }
ZoneProgress& Zone(int32_t zone) { return CareerSection().GetZoneProgress(zone); }

// The best placement on a track; -1 when never placed or outside the career.
int32_t BestPlacement(int32_t zone, int32_t index) {
  // A lower placement is better and -1 means none, so callers must test for -1 before comparing; a
  // plain "smaller is better" would rank it first.
  if (zone < 1 || zone > CareerManager::currentMaxZoneNumber || index < 0) return -1;
  const ZoneProgress::TrackProgress* track = CareerSection().GetTrackProgress(zone, index);
  return track ? track->bestPlacement : -1;
}

bool OwnsZone(int32_t zone) {
  // The debug switch makes zones count as owned without touching the wallet, so nothing of it is
  // stored.
  if (CareerManager::debugUnlockAllTracks()) return true;
  return PlayerData().wallet().OwnsZone(zone);
}

void PlaySound(const char* name) {
  // The sound service is optional; without one the call does nothing.
  if (const auto& play = UIServices::Get().playSound) play(name);
}

TopBarView* CurrentTopBar() {
  const auto& bar = UIServices::Get().topBar;
  return bar ? bar() : nullptr;
}

// The track's challenges as the mission manager holds them (none without one).
std::vector<std::shared_ptr<TrackChallenge>> Challenges(int32_t zone, int32_t trackNumber) {
  // Takes a track number counted from 1, while the entries keep an index counted from 0, so
  // callers add 1. Null challenges are dropped here, and callers can dereference the results
  // without a test.
  std::vector<std::shared_ptr<TrackChallenge>> out;
  if (!MissionManager::hasInstance() || zone < 1 || zone > CareerManager::currentMaxZoneNumber || trackNumber < 1 ||
      trackNumber > MissionManager::tracksPerZone)
    return out;
  for (const auto& c : MissionManager::instance().GetTrack(zone, trackNumber).challenges)
    if (c) out.push_back(c);
  return out;
}

constexpr float kEntryWidth = 300;
constexpr float kEntrySpacing = 340;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Track entries.

void CareerMenuTrackEntry::Init(int32_t zone, int32_t index, bool newUnlockedTrack, bool improvedScore,
                                int32_t overridePlacement) {
  // Entries are reused for other zones, so their look is set again here. The order matters:
  // isNewUnlockedTrack must be known before UpdateLockedState picks the look, and that call sets
  // isUnlocked, which UpdateTrackChallenges reads.
  zoneNumber = zone;
  trackIndex = index;
  for (const auto& flag : {leftBackgroundFlag, rightBackgroundFlag}) {
    if (!flag) continue;
    // White clears the tint and alpha left by an earlier use; UpdateLockedState then lowers the
    // alpha to 0.5 for a locked look.
    flag->color = engine::Color::white();
    ShowCountryFlag(*flag, CareerManager::ZoneCountryId(zone));
  }
  isNewUnlockedTrack = newUnlockedTrack;
  // Stops a pop still running from the entry's previous use.
  animationSeconds = -1;
  UpdateLockedState();
  UpdateTrackInfo();
  ShowRecommendedPower();
  UpdateTrackChallenges(false);
  // An improved track first shows its old placement; the improvement animation swaps in the new
  // one later.
  if (improvedScore)
    ShowPlacement(overridePlacement);
  else
    ShowPlacement();
  SetBaseTrophy(-1);
}

// A track is open when its zone is owned and the track itself is unlocked; the debug switch stands
// in for the second test. A track without a progress record is open just under that switch.
void CareerMenuTrackEntry::UpdateLockedState() {
  const bool zoneUnlocked = OwnsZone(zoneNumber);
  const ZoneProgress::TrackProgress* track = zoneNumber >= 1 && zoneNumber <= CareerManager::currentMaxZoneNumber
                                                 ? CareerSection().GetTrackProgress(zoneNumber, trackIndex)
                                                 : nullptr;
  if (track)
    isUnlocked = zoneUnlocked && (track->isUnlocked || CareerManager::debugUnlockAllTracks());
  else
    isUnlocked = zoneUnlocked && CareerManager::debugUnlockAllTracks();
  // A newly unlocked track already counts as unlocked but keeps the locked look until its
  // animation has ended.
  ApplyLockedLook(!isUnlocked || isNewUnlockedTrack);
}

// Changes colours and leaves isUnlocked alone, so the look can lag behind the real state during an
// unlock.
void CareerMenuTrackEntry::ApplyLockedLook(bool looksLocked) {
  if (trackNumberLabel) trackNumberLabel->color = looksLocked ? trackNumberLockedColor : trackNumberUnlockedColor;
  for (const auto& flag : {leftBackgroundFlag, rightBackgroundFlag})
    if (flag) flag->color.a = looksLocked ? 0.5f : 1.0f;
  if (background)
    background->color =
        looksLocked ? engine::Color{0.2f, 0.22f, 0.26f, 0.95f} : engine::Color{0.1f, 0.22f, 0.38f, 0.95f};
}

void CareerMenuTrackEntry::UpdateTrackInfo() {
  // Cleared first, so a reused entry cannot keep the meta of another track. If the id or its meta
  // is not cached it stays null, and InitTracksAndGotoIndex then locks the entry.
  levelMeta.reset();
  if (const auto id = CareerTrackDataManager::GetCachedLevelId(zoneNumber, trackIndex + 1))
    levelMeta = LevelManager::GetCachedLevelMeta(*id);
  if (!levelMeta) return;
  if (trackNameLabel) trackNameLabel->SetText(levelMeta->GetDisplayName());
  if (trackNumberLabel) trackNumberLabel->SetText(fmt::format("#{}", trackIndex + 1));
}

void CareerMenuTrackEntry::ShowRecommendedPower() {
  recommendedBikePower = OpponentsPowerManager::opponentsPower().CalculateTotalSledPower(zoneNumber, trackIndex + 1);
  auto& bike = PlayerData().equipment.data.currentBike();
  // The sled's stats are worked out again before they are compared. Equal power counts as enough:
  // with 500 recommended, 500 shows the good colour and 499 the bad one.
  BikeTools::ReCalculateStats(bike);
  if (recommendedPowerLabel) {
    recommendedPowerLabel->SetText(std::to_string(recommendedBikePower));
    recommendedPowerLabel->color = bike.totalStats() < recommendedBikePower ? powerBadColor : powerGoodColor;
  }
}

void CareerMenuTrackEntry::UpdateTrackChallenges(bool playUnlockAnimation) {
  const auto challenges = Challenges(zoneNumber, trackIndex + 1);
  const auto& completed = PlayerData().missions.data.completedTrackChallenges;
  int32_t done = 0;
  // A locked track reports nothing done even if its challenge ids are in the completed list, so it
  // reads 0/3 rather than 2/3.
  if (isUnlocked)
    for (const auto& c : challenges)
      if (std::find(completed.begin(), completed.end(), c->id) != completed.end()) ++done;
  totalChallenges_ = static_cast<int32_t>(challenges.size());
  completedChallenges_ = done;
  (void)playUnlockAnimation;
  if (checkboxRoot) checkboxRoot->SetActive(totalChallenges_ > 0);
  // The total is tested too, because 0 >= 0 would tick a track that has no challenges.
  if (checkmarkRoot) checkmarkRoot->SetActive(totalChallenges_ > 0 && done >= totalChallenges_);
  if (completedChallengesLabel) completedChallengesLabel->SetText(fmt::format("{}/{}", done, totalChallenges_));
}

void CareerMenuTrackEntry::ShowPlacement(int32_t placement) {
  // Placements 0 to 2 have a trophy; others, such as 3, become -1.
  shownPlacement = placement >= 0 && placement <= 2 ? placement : -1;
  if (trophy) trophy->sprite = career::TrophySprite(shownPlacement);
}

void CareerMenuTrackEntry::ShowPlacement() { ShowPlacement(BestPlacement(zoneNumber, trackIndex)); }

// The base trophy is the old one, shown together with the new during an improvement. Without an
// old placement it is hidden.
void CareerMenuTrackEntry::SetBaseTrophy(int32_t placement) {
  basePlacement = placement >= 0 && placement <= 2 ? placement : -1;
  if (trophyBase) {
    trophyBase->sprite = career::TrophySprite(basePlacement);
    trophyBase->gameObject().SetActive(basePlacement >= 0);
  }
}

// Scales and lights an entry by its distance from the viewport's centre: d is 0 in the middle and
// 1 from half an entry's width outwards. For a width of 300 and an offset of 75, d is 0.5, the
// scale 0.9 and the glow 0.5, and the entry just misses being centred.
void CareerMenuTrackEntry::UpdateScrollPosition(float centreX) {
  auto* rt = engine::AsRect(transform());
  engine::Vector3 corners[4];
  rt->GetWorldCorners(corners);
  // The lower bound prevents a division by zero while the entry has no width yet.
  const float half = std::max((corners[2].x - corners[0].x) / 2, 1e-3f);
  const float x = (corners[0].x + corners[2].x) / 2;
  const float d = std::min(std::fabs(x - centreX), half) / half;
  const float scale = 1 - 0.2f * d;
  if (scaleRoot) scaleRoot->SetLocalScale({scale, scale, scale});
  const bool lit = d < 0.9f && isUnlocked;
  for (const auto& image : {rimBackground, glow}) {
    if (!image) continue;
    image->gameObject().SetActive(lit);
    if (lit) engine::AsRect(image->transform())->SetLocalScale({1 - d, 1 - d, 1 - d});
  }
  isCentered = d < 0.5f;
}

// The real look and the challenge count change when the pop ends, through the stored callback. It
// captures this, which fits because the entry itself holds it.
void CareerMenuTrackEntry::PlayUnlockAnimation() {
  animationSeconds = animationLength;
  animationDone_ = [this] {
    isNewUnlockedTrack = false;
    ApplyLockedLook(!isUnlocked);
    UpdateTrackChallenges(true);
  };
}

// Replaces a callback still pending on this entry; the earlier one is then not called.
void CareerMenuTrackEntry::PlayCompletedAnimation(std::function<void()> done) {
  animationSeconds = animationLength;
  animationDone_ = std::move(done);
}

void CareerMenuTrackEntry::Update() {
  if (animationSeconds < 0) return;
  animationSeconds -= engine::Time::unscaledDeltaTime();
  if (scaleRoot) {
    // A pop: up and back over the animation.
    const float t = 1 - std::max(animationSeconds, 0.0f) / animationLength;
    // Half a sine wave: the scale is 1 at the start, 1.15 halfway and back at 1 at the end.
    const float s = 1 + 0.15f * std::sin(t * 3.14159265f);
    scaleRoot->SetLocalScale({s, s, s});
  }
  if (animationSeconds > 0) return;
  animationSeconds = -1;
  if (auto done = std::move(animationDone_)) {
    // Taken out and cleared before the call, so the callback can start another animation on this
    // entry without its own callback being wiped afterwards.
    animationDone_ = nullptr;
    done();
  }
}

// ---------------------------------------------------------------------------------------------
// Zone entries.

bool CareerMenuZoneEntry::isUnlocked() const { return OwnsZone(zoneNumber); }

// The menu is kept as a handle, so a press that arrives after the menu is gone does nothing.
void CareerMenuZoneEntry::Init(int32_t zone, CareerMenu* menu, bool newUnlockedZone) {
  zoneNumber = zone;
  careerMenu = engine::Handle<CareerMenu>(menu);
  if (label) label->SetText(std::string(CareerManager::ZoneCountryId(zone)));
  if (flag) ShowCountryFlag(*flag, CareerManager::ZoneCountryId(zone));
  const bool unlocked = isUnlocked();
  // A new zone keeps its lock, although owned, until PlayUnlockAnimation removes it.
  if (lockRoot) lockRoot->SetActive(newUnlockedZone || !unlocked);
  if (selectedBackground)
    selectedBackground->color = unlocked ? engine::Color::white() : engine::Color{0.5f, 0.5f, 0.5f, 1};
}

void CareerMenuZoneEntry::SetSelected(bool selected) {
  if (selectedBackground) selectedBackground->gameObject().SetActive(selected);
}

void CareerMenuZoneEntry::OnClickSelectZone() {
  CareerMenu* menu = careerMenu.Get();
  if (!menu) return;
  Analytics::EventOnClick(CareerMenu::kScreen, fmt::format("zone_{}", zoneNumber));
  // Keeps the panel away for half a second while the carousel changes zone.
  menu->HideTrackInfoForTime(0.5f);
  const int32_t total = CareerManager::GetZoneNumTracks(zoneNumber);
  const int32_t won = Zone(zoneNumber).completedTracks();
  // Goes to the first unfinished track: with 4 of 10 won that is index 4, and with all 10 won it
  // is held at 9. The inner max keeps the range valid for a zone without tracks.
  const int32_t index = std::clamp(won, 0, std::max(total - 1, 0));
  CareerMenu::RememberTrack(zoneNumber, index);
  menu->OpenZoneAndTrack(zoneNumber, index, false);
}

void CareerMenuZoneEntry::PlayUnlockAnimation() {
  if (lockRoot) lockRoot->SetActive(false);
  if (selectedBackground) selectedBackground->color = engine::Color::white();
}

// ---------------------------------------------------------------------------------------------
// The menu.

void CareerMenu::RememberTrack(int32_t zoneNumber, int32_t trackIndex) {
  myLastPlayedZoneNumber() = zoneNumber;
  myLastPlayedTrackIndex() = trackIndex;
  // The best placement is noted at the moment of choosing. After a race SetUpAnimations compares
  // it with the stored best, so a call between the race and that comparison would hide an
  // improvement.
  myLastPlayedTrackPlacement() = BestPlacement(zoneNumber, trackIndex);
}

int32_t& CareerMenu::myLastPlayedZoneNumber() { return Menus().lastPlayedZoneNumber; }
int32_t& CareerMenu::myLastPlayedTrackIndex() { return Menus().lastPlayedTrackIndex; }
int32_t& CareerMenu::myLastPlayedTrackPlacement() { return Menus().lastPlayedTrackPlacement; }
std::vector<std::string>& CareerMenu::playedAnimations() { return Menus().playedAnimations; }

void CareerMenu::ForgetTrack() {
  // -1 in the zone and the index means nothing is remembered; BeforeEnter then falls back to the
  // career's own position.
  myLastPlayedZoneNumber() = myLastPlayedTrackIndex() = myLastPlayedTrackPlacement() = -1;
}

std::string CareerMenu::localizedTitle() const { return LocalizationManager::GetTranslation("Menu/CareerMenu/Title"); }

bool CareerMenu::highlightPlayButton() const {
  // The object's active flag is the state itself; there is no separate flag to keep in step.
  return raceButtonHighlight && raceButtonHighlight->gameObject().activeSelf();
}

void CareerMenu::SetHighlightPlayButton(bool on) {
  if (raceButtonHighlight) raceButtonHighlight->gameObject().SetActive(on);
}

void CareerMenu::BeforeEnter() {
  Menu<CareerMenu>::BeforeEnter();
  if (trackInfo) trackInfo->ClearTrackInfo();
  // Zones tried in an earlier opening may be fetched again in this one.
  fetchedThisOpening_.clear();

  auto& data = PlayerData();
  Wallet& wallet = data.wallet();
  if (!wallet.OwnsZone(1)) wallet.UnlockZone(1, std::string("unlock_first_zone"));
  for (int32_t zone = 2; zone <= zoneCount; ++zone) {
    if (wallet.OwnsZone(zone)) continue;
    // The progress list starts with zone 1 at element 0, so zone 3 looks at element 1, which is
    // zone 2: a zone opens once the one before it has no track left.
    if (data.careerZoneProgress[static_cast<size_t>(zone - 2)].data.tracksLeftToComplete() != 0) continue;
    wallet.UnlockZone(zone, std::string("finished_last_career_track"));
    wallet.Save();
  }

  if (myLastPlayedZoneNumber() >= 1 && myLastPlayedTrackIndex() >= 0) {
    currentZone = myLastPlayedZoneNumber();
    currentTrackIndex = myLastPlayedTrackIndex();
  } else {
    currentZone = CareerSection().currentZone();
    // The count of finished tracks is also the index of the next one. In a finished zone it lies
    // one past the end, and GoToTrack clamps it.
    currentTrackIndex = Zone(currentZone).completedTracks();
  }
  // Copied because currentZone is set to 0 before the zone is opened.
  const int32_t zone = currentZone, index = currentTrackIndex;
  // Must run before the zone and track entries are set up, since those read the queued animations
  // to keep new items looking locked.
  SetUpAnimations();
  CreateZoneEntries();
  // Opening with force rebuilds the zone even when it is the current one.
  currentZone = 0;
  OpenZoneAndTrack(zone, index, true);
  RunOnboardingHints();
  if (TopBarView* bar = CurrentTopBar()) bar->ShowNoneSelected();
}

void CareerMenu::OnEnter() {
  Menu<CareerMenu>::OnEnter();
  if (ModBoxOnboarding::WantsToStart()) ModBoxOnboarding::StartOnboarding();
}

void CareerMenu::SetUpAnimations() {
  // Animations queued earlier and not yet played are kept, and nothing is added to them.
  if (improveTimeAnimationInfo || unlockZoneAnimationInfo || unlockTrackAnimationInfo) return;
  if (myLastPlayedZoneNumber() >= 1 && myLastPlayedTrackIndex() >= 0) {
    const int32_t best = BestPlacement(myLastPlayedZoneNumber(), myLastPlayedTrackIndex());
    // Either a first placement or a better one: from 2 to 0 counts, from 1 to 1 does not.
    if (best >= 0 && (myLastPlayedTrackPlacement() == -1 || myLastPlayedTrackPlacement() > best)) {
      improveTimeAnimationInfo = ImproveTimeAnimationInfo{myLastPlayedZoneNumber(), myLastPlayedTrackIndex(),
                                                          myLastPlayedTrackPlacement(), best};
      // Updated at once, so the same improvement is not queued again next time.
      myLastPlayedTrackPlacement() = best;
    }
  }
  // b is the highest open zone and a the number of tracks finished in it, which is also the index
  // of the track that opened last.
  const int32_t b = std::min(CareerManager::highestUnlockedZoneNumber(), zoneCount);
  const int32_t a = Zone(b).completedTracks();
  auto& career = PlayerData().career;
  bool recorded = false;
  auto sameZone = [&] {
    if (career.data.lastSeenTrackIndex == a) return;
    // Progress now lower than what was seen is recorded without an animation. A rise from 3 to 4
    // passes this test and queues track index 4.
    if (career.data.lastSeenTrackIndex > a) {
      career.data.lastSeenZoneNumber = b;
      career.data.lastSeenTrackIndex = a;
      career.Save();
      return;
    }
    unlockTrackAnimationInfo = UnlockTrackAnimationInfo{b, a};
    recorded = true;
  };
  if (career.data.lastSeenZoneNumber == b) {
    sameZone();
  } else if (career.data.lastSeenZoneNumber != 0 && b != 1) {
    // A higher zone than last seen queues two steps: the zone itself, then its first track.
    unlockZoneAnimationInfo = UnlockZoneAnimationInfo{b};
    unlockTrackAnimationInfo = UnlockTrackAnimationInfo{b, 0};
    recorded = true;
  } else {
    // With no zone recorded yet, or with zone 1 as the highest, there is no zone animation, just
    // the track comparison.
    sameZone();
  }
  // Stored when the animation is queued, not when it has played, so leaving the menu halfway does
  // not bring it back in a later run.
  if (recorded) {
    career.data.lastSeenZoneNumber = b;
    career.data.lastSeenTrackIndex = a;
    career.Save();
  }
}

void CareerMenu::CreateZoneEntries() {
  if (!zoneRow || !makeZoneEntry) return;
  // Surplus entries are dropped from the front; the loop below gives the remaining ones their
  // numbers and names again.
  while (static_cast<int32_t>(zoneEntries.size()) > zoneCount) {
    if (zoneEntries.front()) engine::Destroy(zoneEntries.front()->gameObject());
    zoneEntries.erase(zoneEntries.begin());
  }
  while (static_cast<int32_t>(zoneEntries.size()) < zoneCount) {
    CareerMenuZoneEntry* entry = makeZoneEntry(*zoneRow);
    zoneEntries.emplace_back(entry);
  }
  for (int32_t i = 0; i < zoneCount; ++i) {
    CareerMenuZoneEntry* entry = zoneEntries[static_cast<size_t>(i)].Get();
    if (!entry) continue;
    entry->gameObject().name = fmt::format("ZoneEntry{}", i + 1);
    // Centres the row on 0 with 150 between entries: five zones would stand at -300, -150, 0, 150
    // and 300.
    engine::AsRect(entry->transform())->SetAnchoredPosition({(i - (zoneCount - 1) / 2.0f) * 150, 0});
    entry->Init(i + 1, this, unlockZoneAnimationInfo && unlockZoneAnimationInfo->toZoneNumber == i + 1);
  }
}

CareerMenuZoneEntry* CareerMenu::ZoneEntry(int32_t zone) const {
  for (const auto& e : zoneEntries)
    if (e && e->zoneNumber == zone) return e.Get();
  return nullptr;
}

CareerMenuTrackEntry* CareerMenu::TrackEntry(int32_t index) const {
  // Out of range gives null, so callers can pass indices from saved state and test just the
  // result.
  if (index < 0 || index >= static_cast<int32_t>(trackEntries.size())) return nullptr;
  return trackEntries[static_cast<size_t>(index)].Get();
}

void CareerMenu::SetState(ScreenState state) {
  state_ = state;
  const bool tracks = state == ScreenState::Tracks;
  if (zoneHeaderRoot) zoneHeaderRoot->SetActive(tracks);
  if (trackScrollRoot) trackScrollRoot->SetActive(tracks);
  if (loadingZoneRoot) loadingZoneRoot->SetActive(state == ScreenState::Loading);
  if (errorRoot) errorRoot->SetActive(state == ScreenState::Error);
  // Loading and error states hide the panel at once, so its race button cannot be used for a track
  // that is not on screen.
  if (!tracks && trackInfo) trackInfo->Hide({}, true);
  // Nothing in this method clears the flag again; a successful retry does, or the end of a timed
  // hide.
  if (state == ScreenState::Error) hideTrackInfo = true;
}

bool CareerMenu::AllMetasKnown(int32_t zone) const {
  const auto ids = CareerTrackDataManager::GetCachedLevelIds(zone);
  if (!ids) return false;
  // An empty list passes as fully known, which is why OpenZoneAndTrack tests the zone's track
  // count as well.
  return std::all_of(ids->begin(), ids->end(),
                     [](const std::string& id) { return LevelManager::GetCachedLevelMeta(id) != nullptr; });
}

// Three ways out: the current zone just scrolls, a zone with enough cached data is built now, and
// another one shows the loading state while it is fetched. When the fetch ends this method is
// called again and takes the second way.
void CareerMenu::OpenZoneAndTrack(int32_t zoneNumber, int32_t trackIndex, bool forceUpdate) {
  for (const auto& e : zoneEntries)
    if (e) e->SetSelected(e->zoneNumber == zoneNumber);
  if (!forceUpdate && zoneNumber == currentZone && state_ != ScreenState::Error) {
    SetState(ScreenState::Tracks);
    pendingTrack_ = trackIndex;
    // The scroll waits for the next frame, when Update calls GoToTrack; that call also starts
    // queued animations.
    goToTrackFrame_ = engine::Time::frameCount() + 1;
    return;
  }
  requestedZone_ = zoneNumber;
  const bool triedThisOpening =
      std::find(fetchedThisOpening_.begin(), fetchedThisOpening_.end(), zoneNumber) != fetchedThisOpening_.end();
  const bool hasTracks = CareerManager::GetZoneNumTracks(zoneNumber) > 0;
  const bool hasList = CareerTrackDataManager::GetCachedLevelIds(zoneNumber).has_value();
  // Once tried in this opening, the zone's id list is enough. Without that rule a meta that does
  // not arrive would cause one fetch after another, as a finished fetch calls this method again.
  if (hasTracks && (AllMetasKnown(zoneNumber) || (triedThisOpening && hasList))) {
    if (!AllMetasKnown(zoneNumber))
      engine::Log::Warning(fmt::format(
          "Career menu: zone {} still lacks level metas after its fetch; those tracks stay locked", zoneNumber));
    SetState(ScreenState::Tracks);
    // A retry that worked shows the panel again.
    if (retrying_) hideTrackInfo = retrying_ = false;
    InitTracksAndGotoIndex(zoneNumber, trackIndex);
    RunOnboardingHints();
    // The other zones are fetched ahead from the third finished track of zone 1 onwards, or once
    // zone 2 is owned, so a new player causes no such downloads.
    if (Zone(1).completedTracks() > 2 || OwnsZone(2)) StartBackgroundFetch();
    return;
  }
  SetState(ScreenState::Loading);
  // Each fetch takes a new number, and a reply with an older number is dropped. Choosing zone 3
  // and then zone 4 thus does not jump back when zone 3 arrives late.
  const int32_t generation = ++fetchGeneration_;
  engine::Handle<CareerMenu> self(this);
  DownloadZoneLevelMetas(zoneNumber)
      .Then([self, generation, zoneNumber, trackIndex, forceUpdate] {
        CareerMenu* menu = self.Get();
        if (!menu || generation != menu->fetchGeneration_) return;
        menu->fetchedThisOpening_.push_back(zoneNumber);
        // With 0 here the repeated call cannot take the shortcut for the current zone, so the
        // entries are rebuilt with the new metas.
        if (!forceUpdate) menu->currentZone = 0;
        menu->OpenZoneAndTrack(zoneNumber, trackIndex, forceUpdate);
      })
      .Fail([self, generation, zoneNumber, trackIndex, forceUpdate](const Tessolt::Value& reason) {
        CareerMenu* menu = self.Get();
        if (!menu || generation != menu->fetchGeneration_) return;
        engine::Log::Warning(
            fmt::format("Career menu: zone {} could not be fetched: {}", zoneNumber, Tessolt::ValueText(reason)));
        // With the zone's list known only some metas failed: the tracks show, those locked.
        if (CareerTrackDataManager::GetCachedLevelIds(zoneNumber)) {
          // Marked as tried, so the call below accepts the zone with its gaps instead of fetching
          // it again.
          menu->fetchedThisOpening_.push_back(zoneNumber);
          if (!forceUpdate) menu->currentZone = 0;
          menu->OpenZoneAndTrack(zoneNumber, trackIndex, forceUpdate);
          return;
        }
        // Kept for OnClickRetryLoadTracks, which opens the same zone and track.
        menu->failedZoneNumber = zoneNumber;
        menu->failedTrackIndex = trackIndex;
        menu->SetState(ScreenState::Error);
      });
}

// Wraps the download so that the metas are in the LevelManager's cache before the returned promise
// settles. OpenZoneAndTrack relies on this, because its continuation asks the cache at once.
Tessolt::Promise<> CareerMenu::DownloadZoneLevelMetas(int32_t zone) {
  Tessolt::Deferred<> result;
  // Collects the metas in the zone's track order, from the download first and the cache second. A
  // null map, as after a failure, means the cache alone; ids without a meta are left out.
  auto store = [zone](const CareerTrackDataManager::MetaMap* metas) {
    const auto ids = CareerTrackDataManager::GetCachedLevelIds(zone);
    const int32_t n = CareerManager::GetZoneNumTracks(zone);
    std::vector<LevelManager::MetaRef> list;
    for (int32_t i = 0; ids && i < n && i < static_cast<int32_t>(ids->size()); ++i) {
      const std::string& id = (*ids)[static_cast<size_t>(i)];
      LevelManager::MetaRef meta;
      if (metas) {
        auto it = metas->find(id);
        if (it != metas->end()) meta = it->second;
      }
      if (!meta) meta = LevelManager::GetCachedLevelMeta(id);
      if (meta) list.push_back(meta);
    }
    LevelManager::CacheLevelMetas(list);
  };
  CareerTrackDataManager::DownloadLevelMetasAndInitializeZoneProgress(engine::Handle<engine::Component>(this), zone,
                                                                      true)
      .Then([store, result](const CareerTrackDataManager::MetaMap& metas) {
        store(&metas);
        result.Resolve();
      })
      .Fail([store, result](const Tessolt::Value& reason) {
        store(nullptr);
        result.Reject(reason);
      });
  return result.Promise();
}

void CareerMenu::StartBackgroundFetch() {
  // Runs once for this menu object, since backgroundFetched_ is not cleared afterwards. The short
  // delay is counted down in Update.
  if (backgroundFetchDelay_ >= 0 || backgroundFetched_) return;
  backgroundFetched_ = true;
  backgroundFetchDelay_ = 0.25f;
}

void CareerMenu::BackgroundFetchStep() {
  // The current zone comes first, then the lower ones downwards, then the higher ones upwards:
  // from zone 3 of 5 the order is 3, 2, 1, 4, 5.
  std::vector<int32_t> order{currentZone};
  for (int32_t z = currentZone - 1; z >= 1; --z) order.push_back(z);
  for (int32_t z = currentZone + 1; z <= zoneCount; ++z) order.push_back(z);
  int32_t count = 0;
  // At most six zones are visited. Zones with known metas are requested too but do not count
  // towards maxBackgroundFetches.
  for (size_t i = 0; i < order.size() && i < 6; ++i) {
    const int32_t zone = order[i];
    const bool known = AllMetasKnown(zone);
    backgroundVisited.push_back(zone);
    // A failure here is ignored, as the player did not ask for this zone; opening it fetches what
    // is lacking and shows an error if that fails.
    DownloadZoneLevelMetas(zone).Fail([](const Tessolt::Value&) {});
    if (!known && ++count >= maxBackgroundFetches) break;
  }
}

void CareerMenu::InitTracksAndGotoIndex(int32_t zoneNumber, int32_t trackIndex) {
  currentZone = zoneNumber;
  const int32_t n = CareerManager::GetZoneNumTracks(zoneNumber);
  if (trackScrollContentRoot && makeTrackEntry) {
    // Entries are kept and reused between zones; just the difference in number is destroyed or
    // made, and Init below refills them.
    while (static_cast<int32_t>(trackEntries.size()) > n) {
      if (trackEntries.front()) engine::Destroy(trackEntries.front()->gameObject());
      trackEntries.erase(trackEntries.begin());
    }
    while (static_cast<int32_t>(trackEntries.size()) < n)
      trackEntries.emplace_back(makeTrackEntry(*trackScrollContentRoot));
  }
  for (int32_t i = 0; i < static_cast<int32_t>(trackEntries.size()); ++i) {
    CareerMenuTrackEntry* entry = trackEntries[static_cast<size_t>(i)].Get();
    if (!entry) continue;
    entry->gameObject().name = fmt::format("TrackEntry{}", i + 1);
    engine::AsRect(entry->transform())->SetAnchoredPosition({PageX(i), 0});
    // Both tests include the zone, since a queued animation may belong to a zone other than the
    // one being built.
    const bool newTrack = unlockTrackAnimationInfo && unlockTrackAnimationInfo->zoneNumber == zoneNumber &&
                          unlockTrackAnimationInfo->trackIndex == i;
    const bool improved = improveTimeAnimationInfo && improveTimeAnimationInfo->zoneNumber == zoneNumber &&
                          improveTimeAnimationInfo->trackIndex == i;
    entry->Init(zoneNumber, i, newTrack, improved, improved ? improveTimeAnimationInfo->fromPlacement : -1);
    // A track whose meta never came cannot be raced.
    if (!entry->levelMeta) entry->isUnlocked = false;
  }
  // At least one page wide, so the content keeps a width in a zone without tracks.
  if (trackScrollContentRoot) trackScrollContentRoot->SetSizeDelta({std::max(n, 1) * kEntrySpacing, 0});
  const std::string country(CareerManager::ZoneCountryId(zoneNumber));
  if (zoneCountryFlag) {
    zoneCountryFlag->color = engine::Color::white();
    ShowCountryFlag(*zoneCountryFlag, country);
  }
  if (zoneTitleLabel)
    zoneTitleLabel->SetText("<b>World</b> Tour - <b><i><size=-10>" + CareerManager::GetZoneName(zoneNumber) +
                            "</size></i></b>");
  if (zoneTracksCompletedLabel)
    zoneTracksCompletedLabel->SetText(fmt::format("{}/{}", Zone(zoneNumber).completedTracks(), n));
  pendingTrack_ = trackIndex;
  goToTrackFrame_ = engine::Time::frameCount() + 1;
}

// The centre of a page of 340: indices 0, 1 and 2 give 170, 510 and 850.
float CareerMenu::PageX(int32_t index) const { return index * kEntrySpacing + kEntrySpacing / 2; }

// Jumps without a glide by setting both the position and the target, so Update finds nothing left
// to move. The index is clamped to the entries, with 0 for none.
void CareerMenu::GoToTrack(int32_t trackIndex, bool playUnlockAnimation) {
  (void)playUnlockAnimation;
  const int32_t n = static_cast<int32_t>(trackEntries.size());
  currentTrackIndex = n > 0 ? std::clamp(trackIndex, 0, n - 1) : 0;
  scrollTarget_ = -PageX(currentTrackIndex);
  if (trackScrollContentRoot) {
    const engine::Vector2 p = trackScrollContentRoot->anchoredPosition();
    trackScrollContentRoot->SetAnchoredPosition({scrollTarget_, p.y});
  }
  if (CareerMenuTrackEntry* entry = TrackEntry(currentTrackIndex))
    selectedTrackEntry = engine::Handle<CareerMenuTrackEntry>(entry);
  // This is how the animation queue goes on after PlayNextAnimation has opened another track: the
  // arrival arms the routine again.
  StartAnimationRoutine();
}

void CareerMenu::MoveSelection(int32_t step) {
  const int32_t n = static_cast<int32_t>(trackEntries.size());
  if (n == 0 || state_ != ScreenState::Tracks) return;
  // Stops at both ends instead of wrapping round. Only the target moves here; Update glides to it.
  currentTrackIndex = std::clamp(currentTrackIndex + step, 0, n - 1);
  scrollTarget_ = -PageX(currentTrackIndex);
  OnSelectionChangedTrackScroll(currentTrackIndex);
}

void CareerMenu::RaceSelected() {
  // A race cannot start while animations are pending or the zone is not shown.
  if (trackInfo && !isWaitingForAnimation_ && state_ == ScreenState::Tracks) trackInfo->OnClickRace();
}

void CareerMenu::HideTrackInfoForTime(float seconds) {
  hideTrackInfo = true;
  hideTrackInfoSeconds_ = seconds;
}

void CareerMenu::OnSelectionChangedTrackScroll(int32_t trackIndex) {
  // Scrolling updates a remembered track but does not create the first one; without one, the next
  // visit uses the career's own position.
  if (myLastPlayedZoneNumber() < 1 || myLastPlayedTrackIndex() < 0) return;
  if (!OwnsZone(currentZone)) return;
  CareerMenuTrackEntry* entry = TrackEntry(trackIndex);
  // Locked tracks are not remembered, so the menu does not reopen on a track that was merely
  // scrolled past.
  if (!entry || !entry->isUnlocked) return;
  RememberTrack(currentZone, trackIndex);
}

void CareerMenu::OnClickRetryLoadTracks() {
  if (state_ != ScreenState::Error) return;
  // Tells OpenZoneAndTrack to show the hidden panel again once the zone opens; a second failure
  // leaves it hidden.
  retrying_ = true;
  currentZone = 0;
  OpenZoneAndTrack(failedZoneNumber, failedTrackIndex, true);
}

// With nothing queued this ends the waiting. Otherwise it arms the routine for the next frame and
// raises isWaitingForAnimation_, which holds back the race button, the panel, the offers and the
// background fetch.
void CareerMenu::StartAnimationRoutine() {
  if (!improveTimeAnimationInfo && !unlockZoneAnimationInfo && !unlockTrackAnimationInfo) {
    isWaitingForAnimation_ = false;
    routineRunning_ = false;
    return;
  }
  isWaitingForAnimation_ = true;
  routineRunning_ = true;
  routineWaited_ = false;
  routineDelay_ = -1;
  routineStartFrame_ = engine::Time::frameCount() + 1;
}

// Plays one queued step a call: improvement, then zone, then track. If the step belongs to another
// track it opens that track and leaves; the scroll there arms the routine, which calls this again.
void CareerMenu::PlayNextAnimation() {
  if (improveTimeAnimationInfo) {
    const ImproveTimeAnimationInfo info = *improveTimeAnimationInfo;
    if (info.zoneNumber == currentZone && info.trackIndex == currentTrackIndex) {
      if (CareerMenuTrackEntry* entry = TrackEntry(info.trackIndex)) {
        playedAnimations().push_back(
            fmt::format("improve {} {} {} {}", info.zoneNumber, info.trackIndex, info.fromPlacement, info.toPlacement));
        entry->ShowPlacement(info.toPlacement);
        // The old trophy goes into the base image while the main image already shows the new one.
        entry->SetBaseTrophy(info.fromPlacement);
        engine::Handle<CareerMenu> self(this);
        entry->PlayCompletedAnimation([self] {
          if (CareerMenu* menu = self.Get()) menu->OnImproveTimeAnimationDone();
        });
        return;
      }
      // Without an entry to animate the step counts as done, so the queue does not stall.
      OnImproveTimeAnimationDone();
      return;
    }
    OpenZoneAndTrack(info.zoneNumber, info.trackIndex, false);
    return;
  }
  if (unlockZoneAnimationInfo) {
    playedAnimations().push_back(fmt::format("zone {}", unlockZoneAnimationInfo->toZoneNumber));
    if (newZoneUnlockedAnimation) newZoneUnlockedAnimation->SetActive(true);
    PlayUnlockSound();
    PlayUnlockZoneButton();
    // Update counts this down and then calls OnUnlockZoneAnimationDone.
    zoneAnimationSeconds_ = newZoneUnlockedSeconds;
    return;
  }
  if (unlockTrackAnimationInfo) {
    const UnlockTrackAnimationInfo info = *unlockTrackAnimationInfo;
    if (info.zoneNumber == currentZone && info.trackIndex == currentTrackIndex) {
      // Update plays the track's pop after this delay. It is zeroed here because it serves one
      // unlock.
      trackUnlockDelay_ = unlockAnimationDelay;
      unlockAnimationDelay = 0;
      return;
    }
    // Leaves half a second between arriving at the track and its pop.
    unlockAnimationDelay = 0.5f;
    OpenZoneAndTrack(info.zoneNumber, info.trackIndex, false);
    RememberTrack(info.zoneNumber, info.trackIndex);
    return;
  }
  isWaitingForAnimation_ = false;
}

void CareerMenu::OnImproveTimeAnimationDone() {
  // Cleared before the restart, or the same improvement would be played again.
  improveTimeAnimationInfo.reset();
  StartAnimationRoutine();
}

void CareerMenu::PlayUnlockSound() { PlaySound("UI_shop_purchase"); }

void CareerMenu::PlayUnlockZoneButton() {
  if (!unlockZoneAnimationInfo) return;
  if (CareerMenuZoneEntry* entry = ZoneEntry(unlockZoneAnimationInfo->toZoneNumber)) entry->PlayUnlockAnimation();
}

// Opens the new zone on its first track. With zone and index then matching, the queued track
// unlock plays next, after the 1 second set here.
void CareerMenu::OnUnlockZoneAnimationDone() {
  if (!unlockZoneAnimationInfo) return;
  const int32_t zone = unlockZoneAnimationInfo->toZoneNumber;
  unlockZoneAnimationInfo.reset();
  if (newZoneUnlockedAnimation) newZoneUnlockedAnimation->SetActive(false);
  unlockAnimationDelay = 1.0f;
  RememberTrack(zone, 0);
  currentZone = 0;
  OpenZoneAndTrack(zone, 0, true);
}

// Tries the hints in a fixed order and returns after the first that applies.
void CareerMenu::RunOnboardingHints() {
  // One prompt a visit: the menu runs this again once it has opened a zone.
  if (GarageOnboarding::HoldsOverlay()) return;
  SetHighlightPlayButton(Onboarding::MainMenuOnboarding::WantToAnimateRaceButton());
  // A tutorial already on screen (the nitro gift from an earlier opening) keeps it alone.
  if (!Onboarding::OverlayOnboarding::IsDestroyed()) return;
  // The hints point at the top bar's sled garage button and nitro counter.
  ::TopBar* bar = ::TopBar::instance();
  engine::Transform* garage = bar && bar->garageButton ? &bar->garageButton->transform() : nullptr;
  // Needs the entries, because this hint also points at the recommended power of the third track;
  // on the first call of a visit they may not exist yet.
  if (!trackEntries.empty() && GarageOnboarding::WantsToShowGoToSledGarage()) {
    CareerMenuTrackEntry* third = TrackEntry(2);
    GarageOnboarding::ShowGoToSledGarage(garage, *this, third ? third->recommendedPowerObject.Get() : nullptr);
    SetHighlightPlayButton(false);
    return;
  }
  if (GarageOnboarding::WantToShowUpgradeReminder()) {
    GarageOnboarding::ShowUpgradeReminder(garage, *this);
    return;
  }
  if (Onboarding::CareerMenuOnboarding::WantToShowNitroGift()) {
    Onboarding::CareerMenuOnboarding::ShowNitroGift(bar && bar->nitroLabel ? &bar->nitroLabel->transform() : nullptr,
                                                    *this);
    return;
  }
  if (GarageOnboarding::WantToShowSled2Onboarding()) GarageOnboarding::ShowSled2Onboarding(garage);
}

// Makes the entry under the viewport's centre the selected one, which feeds the info panel. When
// none is centred, as between two entries, the previous selection stays.
void CareerMenu::UpdateCarousel() {
  if (!trackScrollRectTransform || !trackScrollContentRoot) return;
  engine::Vector3 corners[4];
  trackScrollRectTransform->GetWorldCorners(corners);
  const float centre = (corners[0].x + corners[2].x) / 2;
  CareerMenuTrackEntry* centred = nullptr;
  for (const auto& e : trackEntries) {
    if (!e) continue;
    e->UpdateScrollPosition(centre);
    if (e->isCentered) centred = e.Get();
  }
  if (centred) selectedTrackEntry = engine::Handle<CareerMenuTrackEntry>(centred);
}

void CareerMenu::HandleKeys() {
  if (Popup<>::current() || Menu<>::current() != this || MenuTransition::isTransitioning()) return;
  // In the error state Enter and pad A retry: the hidden panel's race button would keep the
  // selection (the screen's first control) and do nothing.
  if (state_ == ScreenState::Error && errorRoot) {
    engine::EventSystem* events = engine::EventSystem::current();
    engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    // Moves the selection only when it lies outside the error view, so the player's own choice
    // inside it is left alone.
    if (events && (!selected || !selected->transform().IsChildOf(errorRoot->transform())))
      if (engine::GameObject* retry = engine::EventSystem::FirstSelectable(errorRoot.Get()))
        events->SetSelectedGameObject(retry);
  }
  if (const int32_t step = menukeys::HorizontalStep(stickHeld_)) MoveSelection(step);
}

void CareerMenu::Update() {
  Menu<CareerMenu>::Update();
  const int64_t frame = engine::Time::frameCount();
  const float dt = engine::Time::unscaledDeltaTime();
  // Keys come before the scrolling below, so a step taken now already moves the carousel in this
  // frame.
  HandleKeys();

  if (goToTrackFrame_ >= 0 && frame >= goToTrackFrame_) {
    // Cleared before the call, so that the request is carried out once.
    goToTrackFrame_ = -1;
    GoToTrack(pendingTrack_, false);
  }

  // The carousel: dragged by the player, else gliding to the chosen track; let go, it snaps
  // to the nearest.
  if (trackScrollContentRoot) {
    const bool dragging = trackScroll && trackScroll->dragging();
    engine::Vector2 p = trackScrollContentRoot->anchoredPosition();
    if (dragging) {
      dragging_ = true;
    } else {
      if (dragging_) {
        dragging_ = false;
        if (trackScroll) trackScroll->StopMovement();
        const int32_t n = static_cast<int32_t>(trackEntries.size());
        // The reverse of PageX: at a content position of -600, (600 - 170) / 340 is about 1.26,
        // which rounds to track 1.
        const int32_t nearest =
            n > 0 ? std::clamp(static_cast<int32_t>(std::lround((-p.x - kEntrySpacing / 2) / kEntrySpacing)), 0, n - 1)
                  : 0;
        if (nearest != currentTrackIndex) {
          currentTrackIndex = nearest;
          OnSelectionChangedTrackScroll(nearest);
        }
        scrollTarget_ = -PageX(currentTrackIndex);
      }
      // Covers a share of the remaining way: at 60 frames a second about a fifth each frame. The
      // cap at 1 stops a long frame from overshooting.
      const float k = std::min(1.0f, dt * 12);
      p.x += (scrollTarget_ - p.x) * k;
      // Without this snap the glide would creep towards its target without quite reaching it.
      if (std::fabs(scrollTarget_ - p.x) < 0.5f) p.x = scrollTarget_;
      trackScrollContentRoot->SetAnchoredPosition(p);
    }
  }
  UpdateCarousel();

  if (hideTrackInfoSeconds_ >= 0) {
    hideTrackInfoSeconds_ -= dt;
    if (hideTrackInfoSeconds_ < 0) hideTrackInfo = false;
  }
  if (trackInfo) {
    if (isWaitingForAnimation_ || hideTrackInfo) {
      trackInfo->ClearTrackInfo();
    } else if (!dragging_ && state_ == ScreenState::Tracks) {
      CareerMenuTrackEntry* entry = selectedTrackEntry.Get();
      static const std::vector<std::pair<std::string, std::string>> kNoSymbols;
      // Zones count from 1 and the definitions from 0. A zone without a definition gets no teaser
      // and no symbols.
      const ZonePreviewDefinition* preview =
          currentZone >= 1 && static_cast<size_t>(currentZone) <= zonePreviewDefinitions.size()
              ? &zonePreviewDefinitions[static_cast<size_t>(currentZone - 1)]
              : nullptr;
      trackInfo->ToggleTrackInfo(entry, ZoneEntry(currentZone), preview ? preview->teaserImage : nullptr,
                                 preview ? preview->symbols : kNoSymbols, false);
    }
  }

  if (highlightPlayButton()) {
    // A triangle wave: t runs from 0 to 2 in about 1.14 seconds and x goes up to 1 and back, so
    // the alpha swings between 1 and 0.1.
    const float t = std::fmod(1.75f * engine::Time::time(), 2.0f);
    const float x = t <= 1 ? t : 2 - t;
    raceButtonHighlight->color.a = 1 - 0.9f * x;
  }

  // The animation routine.
  if (routineRunning_ && frame >= routineStartFrame_) {
    // The loading screen outlives its race hidden: only a showing one holds the animations back.
    const LoadingScreen* loading = LoadingScreen::weakInstance();
    const bool busy =
        MenuTransition::isTransitioning() || Popup<>::current() != nullptr || (loading && loading->isShowing());
    // With nothing in the way the step plays in this frame. If a popup, transition or loading
    // screen was seen first, half a second passes after it has gone; the empty branch is that
    // countdown.
    if (busy) {
      routineWaited_ = true;
    } else if (routineWaited_ && routineDelay_ < 0) {
      routineDelay_ = 0.5f;
    } else if (routineDelay_ >= 0 && (routineDelay_ -= dt) > 0) {
    } else {
      // Cleared before the call, because PlayNextAnimation can arm the routine again.
      routineRunning_ = false;
      PlayNextAnimation();
    }
  }
  if (zoneAnimationSeconds_ >= 0 && (zoneAnimationSeconds_ -= dt) < 0) {
    // Reset first, as the handler opens a zone and should find this countdown idle.
    zoneAnimationSeconds_ = -1;
    OnUnlockZoneAnimationDone();
  }
  if (trackUnlockDelay_ >= 0 && (trackUnlockDelay_ -= dt) < 0) {
    trackUnlockDelay_ = -1;
    if (unlockTrackAnimationInfo) {
      playedAnimations().push_back(
          fmt::format("track {} {}", unlockTrackAnimationInfo->zoneNumber, unlockTrackAnimationInfo->trackIndex));
      if (CareerMenuTrackEntry* entry = TrackEntry(unlockTrackAnimationInfo->trackIndex)) entry->PlayUnlockAnimation();
    }
    unlockTrackAnimationInfo.reset();
    // The waiting ends as the pop starts, not when it ends, so the panel and the race button
    // return during it.
    isWaitingForAnimation_ = false;
  }

  // The countdown stands still while animations are pending, since dt is subtracted only when the
  // earlier tests pass.
  if (backgroundFetchDelay_ >= 0 && !isWaitingForAnimation_ && (backgroundFetchDelay_ -= dt) < 0) {
    backgroundFetchDelay_ = -1;
    BackgroundFetchStep();
  }
}

void CareerMenu::FixedUpdate() {
  refreshCooldown -= engine::Time::fixedDeltaTime();
  if (refreshCooldown > 0) return;
  // Added rather than assigned, so an overshoot is carried over: from -0.01 the next wait is 0.49,
  // and the checks keep their half-second rhythm.
  refreshCooldown += 0.5f;
  if (!isWaitingForAnimation_ && Menu<>::current() == this) PopupOffersManager::ShowOffers();
}

std::string CareerMenu::StatusLine() {
  CareerMenu* menu = nullptr;
  // Inactive menus are skipped; if several are active, the last one found is reported.
  for (CareerMenu* m : engine::FindObjectsOfType<CareerMenu>(false))
    if (m->gameObject().activeInHierarchy()) menu = m;
  if (!menu) return "career none";
  const char* state = menu->state_ == ScreenState::Tracks    ? "tracks"
                      : menu->state_ == ScreenState::Loading ? "loading"
                                                             : "error";
  // While loading or in error currentZone may be 0 or the previous zone, so the requested one is
  // reported, with its track count taken from the career instead of the entries.
  const int32_t zone = menu->state_ == ScreenState::Tracks ? menu->currentZone : menu->requestedZone_;
  const int32_t tracks = menu->state_ == ScreenState::Tracks ? static_cast<int32_t>(menu->trackEntries.size())
                                                             : CareerManager::GetZoneNumTracks(zone);
  const int32_t won = zone >= 1 && zone <= zoneCount ? Zone(zone).completedTracks() : 0;
  std::string panel = "none";
  if (menu->trackInfo && menu->trackInfo->isVisible() && !menu->trackInfo->currentTrackId().empty())
    panel = menu->trackInfo->currentTrackId();
  return fmt::format("career zone {} track {} tracks {} won {} state {} panel {}", zone, menu->currentTrackIndex,
                     tracks, won, state, panel);
}
