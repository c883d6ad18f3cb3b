/*
 * Fills and slides the career panel that shows one selected track. ToggleTrackInfo takes a new
 * selection, slides the panel out with Hide, fills it once it is off screen, and slides it back
 * with Show; Update moves the slide and runs its callback at the end. The fill picks one of three
 * faces (open track, locked track, locked zone), and for an open track also draws power, rewards
 * and the best times. Times go through a cache keyed by level and board, with the leader's row
 * fetched from the server on a miss. Race runs the steps before a start: bike offer, ad, asset
 * download, then the race itself. Callbacks that come back later hold a handle to the panel and
 * check it first.
 */
#include "menus/career/CareerMenuTrackInfo.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "level/LevelMeta.h"
#include "menus/career/CareerMenu.h"
#include "net/BoardId.h"
#include "net/GlobalSettings.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "progression/career/CareerManager.h"
#include "progression/career/OpponentsPower.h"
#include "progression/missions/MissionManager.h"
#include "progression/challenges/TrackChallenge.h"
#include "race/RaceServices.h"
#include "ui/UIServices.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Career.h"

namespace {

using ZarnNet::Glimra::UserData::ZoneProgress;

// Zones count from 1 and the index from 0. A zone out of range gives null rather than a lookup, so
// callers must test the result.
ZoneProgress::TrackProgress* Progress(int32_t zone, int32_t index) {
  if (zone < 1 || zone > CareerManager::currentMaxZoneNumber) return nullptr;
  return PlayerData().career.data.GetTrackProgress(zone, index);
}

// The sound hook may be unset, in which case nothing plays.
void PlaySound(const char* name) {
  if (const auto& play = UIServices::Get().playSound) play(name);
}

void SetActive(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// Amounts of 0 are left out and the rest are joined by single spaces: soft 50, hard 0, xp 10 gives
// "soft 50 xp 10". A reward with no amounts gives an empty string.
std::string Currencies(const Reward& reward) {
  std::string text;
  auto add = [&text](int32_t amount, const char* name) {
    if (amount == 0) return;
    if (!text.empty()) text += " ";
    text += fmt::format("{} {}", name, amount);
  };
  add(reward.soft, "soft");
  add(reward.hard, "hard");
  add(reward.xp, "xp");
  return text;
}

}  // namespace

// The panel starts shown and at rest at x = 0, matching isVisible_, so the first Hide has a true
// position to slide from. Only x belongs to the slide; y keeps its value.
void CareerMenuTrackInfo::Awake() {
  isVisible_ = true;
  if (tweenRoot) tweenRoot->SetAnchoredPosition({0, tweenRoot->anchoredPosition().y});
}

// The negated test also turns away NaN, and infinity is caught before llround, which could not
// represent it. Rounding to whole milliseconds comes before the split so that carries come out
// right: 59.9996 becomes 60000 ms and reads "1:00.000", not "0:60.000". Minutes are never turned
// into hours.
std::string CareerMenuTrackInfo::FormatTime(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return "N/A";
  const int64_t ms = static_cast<int64_t>(std::llround(seconds * 1000));
  return fmt::format("{}:{:02}.{:03}", ms / 60000, (ms / 1000) % 60, ms % 1000);
}

void CareerMenuTrackInfo::SlideTo(float x, std::function<void()> onComplete) {
  // Starting from the present position lets a slide cut short halfway turn round without a jump.
  slideFrom_ = tweenRoot ? tweenRoot->anchoredPosition().x : x;
  slideTo_ = x;
  slideElapsed_ = 0;
  slideDone_ = std::move(onComplete);
}

void CareerMenuTrackInfo::Show(std::function<void()> onComplete, bool instant) {
  // Already shown and at rest: there is nothing to move, but the caller still gets its callback,
  // at once. While a slide runs, slideElapsed_ is 0 or more and the call goes on to replace it.
  if (isVisible_ && slideElapsed_ < 0) {
    if (onComplete) onComplete();
    return;
  }
  // The running slide is dropped together with its callback, which then never runs. Callers must
  // not count on a callback once another Show or Hide may follow.
  slideElapsed_ = -1;
  slideDone_ = nullptr;
  isVisible_ = true;
  // Activation comes before the slide so that the panel can be seen moving in.
  gameObject().SetActive(true);
  if (instant) {
    if (tweenRoot) tweenRoot->SetAnchoredPosition({0, tweenRoot->anchoredPosition().y});
    if (onComplete) onComplete();
    return;
  }
  SlideTo(0, std::move(onComplete));
}

void CareerMenuTrackInfo::Hide(std::function<void()> onComplete, bool instant) {
  if (!isVisible_ && slideElapsed_ < 0) {
    if (onComplete) onComplete();
    return;
  }
  slideElapsed_ = -1;
  slideDone_ = nullptr;
  // The flag turns false as the slide out begins, not when it ends. Hiding only moves the panel to
  // hiddenX and leaves its object active.
  isVisible_ = false;
  if (instant) {
    if (tweenRoot) tweenRoot->SetAnchoredPosition({hiddenX, tweenRoot->anchoredPosition().y});
    if (onComplete) onComplete();
    return;
  }
  SlideTo(hiddenX, std::move(onComplete));
}

void CareerMenuTrackInfo::Update() {
  if (slideElapsed_ < 0 || !tweenRoot) return;
  // Unscaled time keeps the slide running at its own pace whatever the game's time scale is.
  slideElapsed_ += engine::Time::unscaledDeltaTime();
  const float t = std::min(slideElapsed_ / slideSeconds, 1.0f);
  // Quadratic ease out, fast at first and slow at the end: halfway in time, t = 0.5 gives 0.75, so
  // a slide from 0 to 2000 stands at 1500. The clamp on t makes the last step land on the target
  // even after a long frame.
  const float eased = 1 - (1 - t) * (1 - t);
  tweenRoot->SetAnchoredPosition({slideFrom_ + (slideTo_ - slideFrom_) * eased, tweenRoot->anchoredPosition().y});
  if (t < 1) return;
  // The slide is marked as finished and its callback moved out before the call, because the
  // callback may start the next slide, as ToggleTrackInfo's does by calling Show. Resetting
  // afterwards would wipe out that new slide.
  slideElapsed_ = -1;
  if (auto done = std::move(slideDone_)) {
    slideDone_ = nullptr;
    done();
  }
}

// The selection is forgotten only when the slide out has ended, so the panel keeps its data while
// still in view. A new selection that starts its own slide before then replaces this callback, and
// its entry is not cleared.
void CareerMenuTrackInfo::ClearTrackInfo() {
  if (!isVisible_ && currentTrackId_.empty()) return;
  engine::Handle<CareerMenuTrackInfo> self(this);
  Hide(
      [self] {
        if (CareerMenuTrackInfo* info = self.Get()) {
          info->currentTrackId_.clear();
          info->currentTrackEntry_ = nullptr;
          info->currentZoneEntry_ = nullptr;
        }
      },
      false);
}

void CareerMenuTrackInfo::ToggleTrackInfo(CareerMenuTrackEntry* entry, CareerMenuZoneEntry* zoneEntry,
                                          engine::SpriteRef teaser,
                                          const std::vector<std::pair<std::string, std::string>>& symbols,
                                          bool instant) {
  // The same entry again does nothing, unless its level has no id or an id other than the one
  // stored. Without an entry, a zone or level data there is nothing new to fill either.
  if (entry == currentTrackEntry_.Get()) {
    if (!entry || !zoneEntry || !entry->levelMeta || (entry->levelMeta->id && *entry->levelMeta->id == currentTrackId_))
      return;
  }
  // The selection is stored before the slide, and the fill reads it from the member afterwards.
  // With quick changes each Hide replaces the callback before it, so only the last selection is
  // filled.
  currentTrackEntry_ = engine::Handle<CareerMenuTrackEntry>(entry);
  const bool valid = entry && entry->levelMeta;
  currentTrackId_ = valid ? entry->levelMeta->id.value_or("") : std::string();
  // A locked zone shows the same preview for all its tracks, so moving between them leaves the
  // panel as it is; only the stored track changes.
  if (zoneEntry && !zoneEntry->isUnlocked() && zoneEntry == currentZoneEntry_.Get()) return;
  currentZoneEntry_ = engine::Handle<CareerMenuZoneEntry>(zoneEntry);
  if (instant) {
    if (!valid) {
      Hide({}, true);
      return;
    }
    UpdateTrackAndZoneInfo(teaser, symbols);
    Show({}, true);
    return;
  }
  engine::Handle<CareerMenuTrackInfo> self(this);
  // If the panel is already hidden and at rest, Hide calls back at once and the fill follows
  // directly. The teaser and symbols are captured by value because the slide may outlast the
  // caller's own.
  Hide(
      [self, valid, teaser, symbols] {
        CareerMenuTrackInfo* info = self.Get();
        // The entry may have gone during the slide, so it is checked again. With no valid track
        // the panel stays hidden.
        if (!info || !valid || !info->currentTrackEntry_) return;
        info->UpdateTrackAndZoneInfo(teaser, symbols);
        info->Show({}, false);
      },
      false);
}

void CareerMenuTrackInfo::UpdateTrackAndZoneInfo(const engine::SpriteRef& teaser,
                                                 const std::vector<std::pair<std::string, std::string>>& symbols) {
  CareerMenuTrackEntry* entry = currentTrackEntry_.Get();
  if (!entry) return;
  ++fills;
  // Without a zone entry the zone counts as unlocked. The three roots below then exclude each
  // other: exactly one condition holds for each pair of flags, and a locked zone wins over the
  // track's own state.
  const bool zoneUnlocked = currentZoneEntry_ ? currentZoneEntry_->isUnlocked() : true;
  const bool trackUnlocked = entry->isUnlocked;
  const std::string creator = entry->levelMeta ? entry->levelMeta->creatorName.value_or("") : std::string();
  SetActive(trackUnlockedRoot, zoneUnlocked && trackUnlocked);
  SetActive(trackLockedRoot, zoneUnlocked && !trackUnlocked);
  SetActive(zonePreviewRoot, !zoneUnlocked);
  if (zoneUnlocked && trackUnlocked) {
    if (unlockedTrackNumberLabel) unlockedTrackNumberLabel->SetText(std::to_string(entry->trackIndex + 1));
    if (unlockedCreatedByLabel) unlockedCreatedByLabel->SetText(creator);
  } else if (!zoneUnlocked) {
    if (zoneNumberLabel) zoneNumberLabel->SetText(std::to_string(entry->zoneNumber));
    if (zoneCountryLabel) zoneCountryLabel->SetText(CareerManager::GetZoneName(entry->zoneNumber));
    // Teaser, feature label and old symbols are cleared first, so a zone that has no teaser
    // doesn't keep those of the zone shown before. Symbols are drawn only along with a teaser.
    if (teaserImage) teaserImage->gameObject().SetActive(false);
    SetActive(featureLabelRoot, false);
    for (auto& s : symbols_)
      if (s) engine::Destroy(*s);
    symbols_.clear();
    if (teaser && teaserImage) {
      teaserImage->sprite = teaser;
      teaserImage->gameObject().SetActive(true);
      for (size_t i = 0; i < symbols.size(); ++i) {
        // There is room for two symbols; a third is logged and ends the loop.
        if (i >= 2) {
          engine::Log::Error(thirdFeatureError);
          break;
        }
        const auto& [image, term] = symbols[i];
        std::string text;
        // A symbol without an image name or a translation ends the whole list, so those after it
        // are not shown even if they are complete.
        if (image.empty() || !LocalizationManager::TryGetTranslation(term, text)) break;
        if (!symbolPanelRoot) break;
        auto symbol = engine::CreateUIObject("Symbol", symbolPanelRoot.Get());
        auto* label = symbol->AddComponent<engine::Text>();
        label->SetText(text);
        symbols_.emplace_back(symbol);
        SetActive(featureLabelRoot, true);
      }
    }
  } else {
    if (lockedTrackNumberLabel) lockedTrackNumberLabel->SetText(std::to_string(entry->trackIndex + 1));
    if (lockedCreatedByLabel) lockedCreatedByLabel->SetText(creator);
    if (lockedLabel) {
      // The track before it must be won first.
      std::string text = LocalizationManager::GetTranslation("Glimra Menus/CareerMenu/TrackLocked");
      const std::string marker = "{[0]}";
      // The index from 0 is also the number of the track before: index 3 is track 4, and the text
      // names track 3. A translation without the marker is shown unchanged.
      if (auto at = text.find(marker); at != std::string::npos)
        text.replace(at, marker.size(), std::to_string(entry->trackIndex));
      lockedLabel->SetText(text);
    }
  }
  // Goes back to the page last chosen, so the player can compare tracks on the same page.
  if (pageScroll) pageScroll->GoToScreen(currentPageSelected);
  if (zoneUnlocked && trackUnlocked) {
    UpdateTrackInfo();
    UpdateTrackRewards();
    const ZoneProgress::TrackProgress* progress = Progress(entry->zoneNumber, entry->trackIndex);
    // The nitro board opens first only when the player has a nitro time and no ordinary one. In
    // other cases, including no progress at all, the ordinary board opens.
    ToggleNitroBoard(progress && progress->bestNitroTime > 0 && !(progress->bestTime > 0));
  }
  if (raceButton) raceButton->gameObject().SetActive(zoneUnlocked && trackUnlocked);
}

void CareerMenuTrackInfo::UpdateTrackInfo() {
  CareerMenuTrackEntry* entry = currentTrackEntry_.Get();
  if (!entry) return;
  const OpponentsPower& power = OpponentsPowerManager::opponentsPower();
  const int32_t trackNumber = entry->trackIndex + 1;
  const int32_t opponents = power.CalculateTotalSledPower(entry->zoneNumber, trackNumber);
  auto& equipment = PlayerData().equipment.data;
  // The totals are worked out again before they are read, so the comparison uses the bike's
  // present state.
  BikeTools::ReCalculateStats(equipment.currentBike());
  const int32_t mine = equipment.currentBike().totalStats();
  if (playerSledPowerText) {
    playerSledPowerText->SetText(std::to_string(mine));
    // Equal power counts as good: 300 against 300 shows green, 299 red. The two power marks below
    // follow the same rule.
    playerSledPowerText->color = mine < opponents ? entry->powerBadColor : entry->powerGoodColor;
  }
  if (playerSledTierText) playerSledTierText->SetText(std::to_string(equipment.bikeTier));
  if (trackSledPowerText) trackSledPowerText->SetText(std::to_string(opponents));
  if (trackSledTierText)
    trackSledTierText->SetText(std::to_string(power.GetSledRecommendedTier(entry->zoneNumber, trackNumber)));
  SetActive(playerSledPowerGreen, mine >= opponents);
  SetActive(playerSledPowerRed, mine < opponents);
  const LevelMeta* meta = entry->levelMeta.get();
  const bool any = meta && (meta->hasIce || meta->hasRamps || meta->hasPowderSnow || meta->hasWater);
  // The group is made transparent instead of being switched off, so its objects stay active.
  // Missing level data counts as no obstacles.
  if (trackObstaclesCanvasGroup) trackObstaclesCanvasGroup->alpha = any ? 1.0f : 0.0f;
  SetActive(trackObstacleIceObject, meta && meta->hasIce);
  SetActive(trackObstaclePowderSnowObject, meta && meta->hasPowderSnow);
  SetActive(trackObstacleRampObject, meta && meta->hasRamps);
  SetActive(trackObstacleWaterObject, meta && meta->hasWater);
}

void CareerMenuTrackInfo::UpdateTrackRewards() {
  CareerMenuTrackEntry* entry = currentTrackEntry_.Get();
  if (!entry) return;
  const int32_t zone = entry->zoneNumber, trackNumber = entry->trackIndex + 1;
  // Everything is switched off first, since a track with fewer challenges would otherwise keep
  // rows of the one before. The root comes back on only with the first challenge drawn.
  SetActive(challengesRoot, false);
  for (auto& d : challengeDisplays) SetActive(d.root, false);
  // Tracks numbered above tracksPerZone are not looked up and show no challenges.
  if (MissionManager::hasInstance() && trackNumber <= MissionManager::tracksPerZone) {
    const auto& completed = PlayerData().missions.data.completedTrackChallenges;
    size_t slot = 0;
    for (const auto& challenge : MissionManager::instance().GetTrack(zone, trackNumber).challenges) {
      // Empty challenges are skipped without using up a row, so the rows fill from the top with no
      // gaps. Challenges beyond the last row are left out.
      if (!challenge || slot >= challengeDisplays.size()) continue;
      ChallengeDisplay& d = challengeDisplays[slot++];
      const bool done = std::find(completed.begin(), completed.end(), challenge->id) != completed.end();
      SetActive(d.root, true);
      if (d.icon) d.icon->SetIcon(challenge->icon());
      if (d.descriptionLabel) d.descriptionLabel->SetText(challenge->description());
      SetActive(d.checkmarkRoot, done);
      if (d.rewardText) {
        // A completed challenge shows its checkmark in place of the reward.
        d.rewardText->gameObject().SetActive(!done);
        d.rewardText->SetText(
            Currencies(CareerManager::GetChallengeReward(zone, trackNumber, challenge->challengeNumber)));
      }
      SetActive(challengesRoot, true);
    }
  }
  const ZoneProgress::TrackProgress* progress = Progress(zone, entry->trackIndex);
  // Without progress -1 stands for the best placement, as 0 already means first place in this
  // loop.
  const int32_t best = progress ? progress->bestPlacement : -1;
  for (int32_t p = 0; p < 3; ++p) {
    const auto& slot = placementRewards[static_cast<size_t>(p)];
    if (!slot) continue;
    const Reward reward = CareerManager::GetReward(zone, trackNumber, best, p);
    const bool empty = reward.isEmpty();
    slot->gameObject().SetActive(!empty);
    if (!empty) slot->SetText(Currencies(reward));
  }
}

// Draws one of the track's two boards, ordinary or nitro. It needs a level id, since both the
// cache and the board are found by it, and leaves the panel unchanged without one.
void CareerMenuTrackInfo::ToggleNitroBoard(bool nitro) {
  CareerMenuTrackEntry* entry = currentTrackEntry_.Get();
  if (!entry || !entry->levelMeta || !entry->levelMeta->id) return;
  shownNitro_ = nitro;
  // Each button offers the change to the other board, so exactly one of the two is shown.
  if (nitroOnButton) nitroOnButton->gameObject().SetActive(!nitro);
  if (nitroOffButton) nitroOffButton->gameObject().SetActive(nitro);
  const std::string levelId = *entry->levelMeta->id;
  if (playerScore.usernameLabel) playerScore.usernameLabel->SetText(ZarnNet::GlobalSettings::playerUsername());
  // The two boards are cached apart: level "abc" uses "abc" for the ordinary board and "abc|nitro"
  // for the nitro one. ShowLeader relies on this form to get the level id back.
  const std::string key = nitro ? levelId + "|nitro" : levelId;
  // Looking up a new key creates an empty record. The reference stays good while others are added,
  // as std::map does not move its elements.
  CachedTrackScore& cached = cachedTrackScores[key];
  const bool loggedIn = ZarnNet::GlobalSettings::isLoggedIn();
  auto showMine = [&](float time) {
    if (playerScore.timeLabel) playerScore.timeLabel->SetText(FormatTime(time));
    playerScore.usedNitro = nitro;
    if (playerScore.watchButton) playerScore.watchButton->gameObject().SetActive(loggedIn);
  };
  // A cached time wins over the saved progress. An improved time therefore appears here only once
  // the cached one has been replaced or the cache cleared.
  if (cached.myScoreTime && *cached.myScoreTime > 0) {
    showMine(*cached.myScoreTime);
  } else {
    if (playerScore.timeLabel) playerScore.timeLabel->SetText("N/A");
    if (playerScore.watchButton) playerScore.watchButton->gameObject().SetActive(false);
    const ZoneProgress::TrackProgress* progress = Progress(entry->zoneNumber, entry->trackIndex);
    const float mine = progress ? (nitro ? progress->bestNitroTime : progress->bestTime) : -1;
    if (mine > 0) {
      // Only times above 0 are cached, so a track not yet run is looked up in the progress again
      // next time.
      cached.myScoreTime = mine;
      showMine(mine);
    }
  }
  ShowLeader(key, nitro);
}

// Draws the leader from the cache if a time is known; otherwise it shows the loading state and
// asks the server. The row is reset before the request so that the last track's leader isn't seen
// meanwhile.
void CareerMenuTrackInfo::ShowLeader(const std::string& key, bool nitro) {
  auto show = [this, nitro](const CachedTrackScore& c) {
    SetActive(worldRecordLoadedRoot, true);
    SetActive(worldRecordLoadingRoot, false);
    SetActive(worldRecordScore.root, true);
    if (worldRecordScore.usernameLabel) worldRecordScore.usernameLabel->SetText(c.bestScoreName);
    if (worldRecordScore.timeLabel) worldRecordScore.timeLabel->SetText(FormatTime(c.bestScoreTime));
    worldRecordScore.usedNitro = nitro;
    if (worldRecordScore.watchButton) worldRecordScore.watchButton->gameObject().SetActive(true);
  };
  const CachedTrackScore& cached = cachedTrackScores[key];
  if (cached.bestScoreTime > 0) {
    show(cached);
    return;
  }
  SetActive(worldRecordLoadingRoot, true);
  SetActive(worldRecordScore.root, false);
  if (worldRecordScore.usernameLabel) worldRecordScore.usernameLabel->SetText("");
  if (worldRecordScore.timeLabel) worldRecordScore.timeLabel->SetText("N/A");
  if (worldRecordScore.watchButton) worldRecordScore.watchButton->gameObject().SetActive(false);
  CareerMenuTrackEntry* entry = currentTrackEntry_.Get();
  // Cuts the key back to the level id: "abc|nitro" gives "abc", and a key without the mark stays
  // whole, since find then returns npos. The nitro choice goes to the board id separately.
  const std::string levelId = key.substr(0, key.find('|'));
  const std::string board = ZarnNet::Glimra::BoardId::GetCareerBoardId(levelId).SetNitro(nitro).ToString();
  (void)entry;
  engine::Handle<CareerMenuTrackInfo> self(this);
  GetBoardLeader(engine::Handle<engine::Component>(this), board)
      .Then([self, key, show](const BoardLeader& leader) {
        CareerMenuTrackInfo* info = self.Get();
        if (!info) return;
        // The answer is cached even if the player has moved on to another track, so coming back to
        // this one needs no new request.
        CachedTrackScore& c = info->cachedTrackScores[key];
        c.bestScoreUserId = leader.userId;
        c.bestScoreTime = leader.time;
        c.bestScoreFrameId = leader.frameId;
        c.bestScoreName = leader.username;
        // Only the board still shown is drawn.
        const std::string shownKey = info->currentTrackId_ + (info->shownNitro_ ? "|nitro" : "");
        if (shownKey == key) show(c);
      })
      .Fail([self](const Tessolt::Value&) {
        // An empty board ends up here as well as a failed request. The loading sign goes off and
        // no time is stored, so the next look at this board asks again.
        CareerMenuTrackInfo* info = self.Get();
        if (!info) return;
        SetActive(info->worldRecordLoadedRoot, true);
        SetActive(info->worldRecordLoadingRoot, false);
      });
}

// Asks for a page of one row and turns it into a BoardLeader. The deferred is captured by both
// handlers, so an empty answer and a failed request reach the caller alike, as a rejection.
Tessolt::Promise<CareerMenuTrackInfo::BoardLeader> CareerMenuTrackInfo::GetBoardLeader(
    const engine::Handle<engine::Component>& listener, const std::string& boardId) {
  Tessolt::Deferred<BoardLeader> result;
  ZarnNet::API::GetLeaderboard::SendRequest(listener,
                                            [boardId](ZarnNet::API::GetLeaderboardRequest& r) {
                                              r.boardId = boardId;
                                              r.pageSize = 1;
                                            })
      .Then([result](const std::shared_ptr<ZarnNet::API::GetLeaderboardResponse>& answer) {
        if (!answer || answer->highscores.empty()) {
          result.Reject(Tessolt::Value(std::string("The board has no rows")));
          return;
        }
        const auto& row = answer->highscores.front();
        BoardLeader leader;
        leader.time = row.time;
        leader.userId = row.user.userId;
        leader.username = row.user.username;
        // The frame is an optional property of the user; "none" stands in when it is missing.
        auto frame = row.user.properties.find("glimra_frame");
        leader.frameId = frame != row.user.properties.end() ? frame->second : std::string("none");
        result.Resolve(leader);
      })
      .Fail([result](const Tessolt::Value& reason) { result.Reject(reason); });
  return result.Promise();
}

void CareerMenuTrackInfo::OnClickWatchPersonalBest() {
  // Watching runs opens the replay mode, which the career screen reaches once it is there.
  if (!currentTrackEntry_ || !ZarnNet::GlobalSettings::isLoggedIn()) return;
  PlaySound("UI_interaction_general");
}

void CareerMenuTrackInfo::OnClickWatchBoardLeader() {
  if (!currentTrackEntry_ || !currentTrackEntry_->isUnlocked) return;
  PlaySound("UI_interaction_general");
}

void CareerMenuTrackInfo::OnClickRace() {
  CareerMenuTrackEntry* entry = currentTrackEntry_.Get();
  if (!entry || !entry->isUnlocked) return;
  const int32_t zone = entry->zoneNumber, trackNumber = entry->trackIndex + 1;
  engine::Log::Info(fmt::format("Click race Career track {}-{}", zone, trackNumber));
  Analytics::EventOnClick(CareerMenu::kScreen, "race");
  PlaySound("UI_interaction_general");
  // RememberTrack takes the index from 0, while Race and the log use the number from 1.
  CareerMenu::RememberTrack(zone, entry->trackIndex);
  if (!entry->levelMeta) return;
  std::shared_ptr<LevelMeta> meta = entry->levelMeta;
  if (const auto& bar = UIServices::Get().topBar) {
    if (TopBarView* view = bar()) {
      engine::Handle<engine::Component> barListener;
      // The stored action holds the numbers and the level data by value and passes an empty
      // listener, so it doesn't depend on this panel and can run after the panel has gone.
      view->SetReturnToRace([zone, trackNumber, meta] { Race({}, zone, trackNumber, meta, {}); });
    }
  }
  Race(engine::Handle<engine::Component>(this), zone, trackNumber, meta, {});
}

// Each step starts the next from its own callback: the bike offer if one applies, the ad, the
// assets, then the race. The lambdas capture by value because they run after this call has
// returned.
void CareerMenuTrackInfo::Race(const engine::Handle<engine::Component>& listener, int32_t zoneNumber,
                               int32_t trackNumber, std::shared_ptr<LevelMeta> levelMeta,
                               std::vector<std::string> opponentKeys) {
  auto& equipment = PlayerData().equipment;
  const int32_t recommended = OpponentsPowerManager::opponentsPower().GetSledRecommendedTier(zoneNumber, trackNumber);
  if (MissionManager::hasInstance()) MissionManager::instance().RefreshDailyGoals();

  auto start = [listener, zoneNumber, trackNumber, levelMeta, opponentKeys] {
    auto begin = [listener, zoneNumber, trackNumber, levelMeta, opponentKeys] {
      // The equipment is read here and not captured earlier, so a bike equipped through the popup
      // is the one that races.
      CareerManager::StartRace(listener, levelMeta, zoneNumber, trackNumber, PlayerData().equipment.data, {}, false,
                               opponentKeys, true)
          .Fail([](const Tessolt::Value&) {});
    };
    auto assets = [listener, zoneNumber, begin] {
      // Zones 1 and 2 start without waiting for the main assets. From zone 3 on the download must
      // be complete; if it fails, a warning is logged and no race starts.
      if (zoneNumber <= 2) {
        begin();
        return;
      }
      DownloadAssets::EnsureDownloadCompleted(listener, AssetBundleGroup::main, true)
          .Then(begin)
          .Fail([](const Tessolt::Value& reason) {
            engine::Log::Warning("Career race: the main assets did not download: " + Tessolt::ValueText(reason));
          });
    };
    const auto& ads = RaceServices::Get().adsRaceStarting;
    if (!ads) {
      assets();
      return;
    }
    // A failed ad doesn't hold up the race: both outcomes go on to the assets.
    ads("career").Then(assets).Fail([assets](const Tessolt::Value&) { assets(); });
  };

  // The offer comes from zone 2 on, when the equipped tier is below the recommended one and the
  // player owns a bike of exactly that tier. With tier 2 equipped, 4 recommended and a tier 4 bike
  // owned, the popup asks; owning only tier 3 does not bring it up.
  if (zoneNumber >= 2 && equipment.data.bikeTier < recommended && BikeUpgrades().OwnsBike(recommended)) {
    std::string yes = LocalizationManager::GetTranslation("Popup/GenericInfo/EquipBike");
    const std::string marker = "{[0]}";
    if (auto at = yes.find(marker); at != std::string::npos)
      yes.replace(at, marker.size(), std::to_string(recommended));
    GenericPopup::ShowNonLocalized(DialogType::YesNo, levelMeta ? levelMeta->GetDisplayName() : std::string(),
                                   LocalizationManager::GetTranslation("Popup/GenericInfo/YouHaveBetterBike"), yes,
                                   LocalizationManager::GetTranslation("Popup/GDPR/GiveConsentNoThanks"))
        .Then([recommended, start](int32_t answer) {
          // Only a yes changes and saves the tier, and that happens before start. Any other
          // answer, or a failed popup, races with the bike already equipped.
          if (answer == static_cast<int32_t>(DialogResult::Yes)) {
            auto& eq = PlayerData().equipment;
            eq.data.bikeTier = recommended;
            eq.Save();
          }
          start();
        })
        .Fail([start](const Tessolt::Value&) { start(); });
    // The popup's answer calls start, so going on from here would start the race a second time and
    // before the player has chosen.
    return;
  }
  start();
}
