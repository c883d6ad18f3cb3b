/*
 * Runs a skill-school race: the player against a recorded teacher, with signs, ground markings and
 * track challenges. Starting goes from the menus through a loading screen into the level, then the
 * riders, then the HUD and the teacher's popup, which holds back input until it is closed. An
 * ordinary track ends at the finish line and opens the end screen; one wheelie track is instead
 * watched every frame and ends when its challenges are done. The optional finish record ties these
 * together: it is set when a result is known and cleared by a restart. Callbacks that may outlive
 * the mode mostly check a handle first.
 */
#include "race/modes/skillschool/DrillyardMode.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Assets.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageCatalogues.h"
#include "garage/RiderGearManager.h"
#include "garage/SledEquipment.h"
#include "level/LevelData.h"
#include "level/builder/Level.h"
#include "level/builder/Prefab.h"
#include "level/builder/StartingLine.h"
#include "level/effects/LevelTrackMarking.h"
#include "net/GlobalSettings.h"
#include "foundation/promise/PromiseFactory.h"
#include "progression/challenges/TrackChallengeBlueprint.h"
#include "progression/missions/MissionManager.h"
#include "race/RaceServices.h"
#include "race/modes/ModeSteps.h"
#include "race/core/RaceButtons.h"
#include "race/core/hud/HUD.h"
#include "race/opponents/RandomProfileGenerator.h"
#include "race/modes/skillschool/DrillyardScreens.h"
#include "race/modes/skillschool/DrillyardSign.h"
#include "race/participant/Player.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/replay/PlayerReplay.h"
#include "ui/UIServices.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/DrillyardInfo.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/sections/Stats.h"
#include "race/RaceObjects.h"

namespace {

using ModeSteps::LoadBackground;
using ModeSteps::ReasonText;
using ModeSteps::ShowTopBar;
using ModeSteps::UnloadBackground;

void SetAdsAutoRequest(bool on) {
  // The hook is optional; without one the call does nothing.
  if (const auto& set = RaceServices::Get().adsSetAutoRequest) set(on);
}

HUDGame* RacingHud() { return HUD::hasInstance() ? HUD::instance()->existingGame() : nullptr; }

void SaveDrillyardInfo() {
  // A section that has not loaded is left alone, so values that were never read do not replace the
  // saved ones.
  if (PlayerData().drillyardInfo.isLoaded) PlayerData().drillyardInfo.Save();
}

void SaveStats() {
  if (PlayerData().stats.isLoaded) PlayerData().stats.Save();
}

// Opens the teacher's popup; without a popup to open, onQuit runs at once so input comes back.
DrillyardTeacherPopupView* OpenTeacherPopup(const std::string& key, float minimum, bool cornerOnly,
                                            std::function<void()> onQuit) {
  // onQuit is passed on as a copy, so it is still there to be called below when the hook is absent
  // or gives no popup.
  if (const auto& open = RaceServices::Get().openDrillyardTeacherPopup)
    if (DrillyardTeacherPopupView* popup = open(key, minimum, cornerOnly, onQuit)) return popup;
  engine::Log::Warning("Skill school: no teacher popup for " + key);
  if (onQuit) onQuit();
  return nullptr;
}

const engine::Color kLeanLeftNormal{0.76f, 0.60f, 0.278f, 1}, kLeanLeftPressed{1.0f, 0.916823f, 0.145098f, 1};
const engine::Color kLeanRightNormal{0.41f, 0.73f, 0.537f, 1}, kLeanRightPressed{0.196f, 1.0f, 0.7295905f, 1};

}  // namespace

// ---------------------------------------------------------------- rules

namespace DrillyardRules {

// Counts the ghosts that were strictly faster, so 0 is first place and a tie goes to the player.
// With ghosts at 41.2 and 44.0, a time of 42.5 gives 1 and a time of 41.2 gives 0. No ghosts also
// gives 0.
int Placement(const std::vector<float>& ghostFinishTimes, float raceTime) {
  return static_cast<int>(
      std::count_if(ghostFinishTimes.begin(), ghostFinishTimes.end(), [raceTime](float t) { return t < raceTime; }));
}

// With two or more riders only the place counts, whatever the challenges say. Alone, every
// challenge must be done and there must be at least one: 3 of 3 wins, while 2 of 3 and 0 of 0 do
// not.
bool DidWin(int playerCount, int placement, int challengesCompleted, int challengeCount) {
  if (playerCount >= 2) return placement == 0;
  return challengeCount > 0 && challengesCompleted == challengeCount;
}

// One sign close to the start is enough to ask for the move; an empty list asks for none.
bool NeedsBillboardMove(const std::vector<DrillyardSkill::SignPlacement>& placements) {
  return std::any_of(placements.begin(), placements.end(),
                     [](const DrillyardSkill::SignPlacement& p) { return p.xPosition < kBillboardClearance; });
}

// Placements are measured from the start line and repeat every lap, counted from 0. A sign at 30
// with the start at 10 and a lap of 200 stands at 40 in the first lap and at 240 in the second.
float SignX(float xPosition, float startLinePosition, float lapLength, int lap) {
  return xPosition + startLinePosition + lapLength * static_cast<float>(lap);
}

// A previous value of 0 means there is nothing to compare with yet, so going from 0 to 2.0 is no
// new record while going from 3.2 to 3.5 is.
bool RecordGrew(double previousFrame, double stored) { return previousFrame > 0 && previousFrame != stored; }

}  // namespace DrillyardRules

// ---------------------------------------------------------------- the start

Tessolt::Promise<DrillyardMode*> DrillyardMode::StartRace(std::shared_ptr<LevelMeta> levelMeta,
                                                          const Equipment& equipment, const DrillyardSkill& skill,
                                                          const DrillyardSkill::TrackInfo& track, int32_t index) {
  Tessolt::Deferred<DrillyardMode*> result;
  LoadingScreen& loading = LoadingScreen::Open();
  loading.InitStandard(true);
  // Both the unloading and the race loading end here on failure. The promise is rejected last,
  // after the background, menus and popup are back, so the caller's own handling meets a working
  // menu.
  auto fail = [result](const Tessolt::Value& reason) {
    const std::string text = ReasonText(reason);
    LoadBackground().Finally([result, text] {
      Menu<>::Unstash([result, text] {
        ShowTopBar();
        if (auto* popup = Popup<GenericErrorPopup>::Open()) popup->Init(startFailedTitle, text, {});
        if (LoadingScreen::IsShowing()) LoadingScreen::Open().Close();
        result.Reject(Tessolt::Value(text));
      });
    });
  };
  // All arguments are captured by value, since the fade ends long after this call has returned and
  // its references may be gone by then.
  loading.AddOnFadeInComplete([levelMeta, equipment, skill, track, index, result, fail] {
    if (Popup<>* popup = Popup<>::current()) popup->Close();
    auto begin = [levelMeta, equipment, skill, track, index, result, fail] {
      UnloadBackground()
          .Then([levelMeta, equipment, skill, track, index, result, fail] {
            // Looked up again instead of captured, because the screen can have closed meanwhile;
            // the loading copes with null.
            LoadingScreen* screen = LoadingScreen::weakInstance();
            LoadGame(levelMeta, equipment, skill, track, screen, index)
                .Then([result](DrillyardMode* mode) {
                  // Automatic advert requests stop only after the race has loaded, so a failed
                  // start leaves them as they were.
                  SetAdsAutoRequest(false);
                  result.Resolve(mode);
                })
                .Fail(fail);
          })
          .Fail(fail);
    };
    // With no menu open there is nothing to stash, and the loading begins at once.
    if (Menu<>::current())
      Menu<>::Stash(begin);
    else
      begin();
  });
  return result.Promise();
}

Tessolt::Promise<DrillyardMode*> DrillyardMode::LoadGame(std::shared_ptr<LevelMeta> levelMeta,
                                                         const Equipment& equipment, const DrillyardSkill& skill,
                                                         const DrillyardSkill::TrackInfo& track,
                                                         LoadingScreen* loadingScreen, int32_t index) {
  Tessolt::Deferred<DrillyardMode*> result;
  Menu<>::DidStartRace();
  DrillyardMode* mode = Create(templateName);
  if (!mode) {
    Tessolt::detail::RejectNextFrame(result, Tessolt::Value(std::string("The skill-school mode could not be made")));
    return result.Promise();
  }
  mode->levelMeta = std::move(levelMeta);
  mode->skill = skill;
  mode->trackInfo = track;
  mode->index = index;
  mode->equipment = std::make_unique<Equipment>(equipment);
  // Done before the loading starts, because the finished loading hands these challenges to the
  // missions and the HUD.
  mode->UpdateTrackChallenges(&mode->trackInfo);
  engine::Handle<engine::Component> alive(mode);
  mode->LoadGameInternal(loadingScreen)
      .Then([result, mode, alive] {
        if (alive) result.Resolve(mode);
      })
      .Fail([result, alive](const Tessolt::Value& r) {
        const std::string text = ReasonText(r);
        engine::Log::Warning(text);
        // The half-built mode is removed before the rejection, so StartRace brings the menus back
        // without it.
        if (alive) engine::Destroy(&alive.Get()->gameObject());
        result.Reject(Tessolt::Value(text));
      });
  return result.Promise();
}

// Replaces the whole list with fresh challenges made from the track's blueprints. A null track
// keeps the present list, and null blueprints are left out.
void DrillyardMode::UpdateTrackChallenges(const DrillyardSkill::TrackInfo* track) {
  if (!track) return;
  trackChallenges.clear();
  for (const BlueprintRef& blueprint : track->challengeBlueprints)
    if (blueprint) trackChallenges.push_back(std::shared_ptr<TrackChallenge>(blueprint->Create()));
}

// This one track departs from the usual flow: it is checked every frame, ends through its
// challenges instead of the finish line, and turns into a record hunt once it has been completed.
bool DrillyardMode::IsSpecialWheelieTrack() const {
  return skill.skillID == "Drillyard_Skill_Wheelies" && trackInfo.trackInfoID == "1";
}

// Gives a copy of the level's first run, or null. The copy matters because the loading then writes
// a start position and new equipment into it.
ReplayRef DrillyardMode::TeacherReplay() const {
  if (!level || !level->levelData) return nullptr;
  for (const LevelReplayRef& r : level->levelData->replays) {
    auto run = std::dynamic_pointer_cast<Replay>(r);
    if (run) return std::make_shared<Replay>(*run);
    break;  // the first one only
  }
  return nullptr;
}

// Lays the teacher's plate, sled decals and rider gear over the given look, changing only what the
// sets cover. A missing set is logged and that part of the look stays as it was, so the race still
// loads.
void DrillyardMode::DressTeacher(Equipment& look) {
  Equipment::Bike& bike = look.currentBike();
  bike.plateNumber = std::string(teacherPlate);
  bike.isPlateNumberActivated = true;
  const auto& sets = BikeUpgrades().decalBySet;
  if (const auto it = sets.find(teacherSledDecalSet); it != sets.end()) {
    for (const auto& decal : it->second) {
      if (!decal) continue;
      // A decal whose type has no part on this sled gives null and is passed over.
      if (const std::string* partId = bike.PartId(static_cast<int32_t>(decal->type)))
        BikeTools::SetOverrideBikePartDecalId(bike, *partId, decal->id, look.bikeTier);
    }
  } else {
    engine::Log::Warning(std::string("Skill school: no sled decal set ") + teacherSledDecalSet);
  }
  const auto& gear = RiderGears().riderGearDecalBySetDict;
  if (const auto it = gear.find(teacherRiderGearSet); it != gear.end()) {
    for (const auto& decal : it->second)
      if (decal) RiderTools::SetRiderGearDecal(look.rider, decal->type, *decal);
  } else {
    engine::Log::Warning(std::string("Skill school: no rider gear set ") + teacherRiderGearSet);
  }
}

// Builds the equipment for a skill-school race: the player's own rider, but a newly made sled of
// the given rarity and tier instead of the saved one. The player's upgrades therefore have no
// bearing on the drill. Without the decal set the sled is used plain.
DrillyardMode::Equipment DrillyardMode::RaceEquipment(const Equipment& saved, BikePartRarity rarity, int32_t tier) {
  Equipment race;
  race.rider = saved.rider;
  Equipment::Bike bike = BikeTools::CreateWithRarity(rarity, tier, -1);
  const auto& sets = BikeUpgrades().decalBySet;
  if (const auto it = sets.find(raceSledDecalSet); it != sets.end()) {
    for (const auto& decal : it->second) {
      if (!decal) continue;
      if (const std::string* partId = bike.PartId(static_cast<int32_t>(decal->type)))
        BikeTools::SetOverrideBikePartDecalId(bike, *partId, decal->id, tier);
    }
  } else {
    engine::Log::Warning(std::string("Skill school: no sled decal set ") + raceSledDecalSet);
  }
  EquipmentTools::SetCurrentBike(race, std::move(bike));
  return race;
}

void DrillyardMode::LayMarkingsAndSigns() {
  if (!level || !level->levelData || !level->levelData->trackData) return;
  if (!skill.markingTile.empty() && !trackInfo.trackMarkingPositions.empty()) {
    const auto it = markingTiles.find(skill.markingTile);
    const LevelTrackMarking* tile =
        it != markingTiles.end() && it->second ? it->second->GetComponent<LevelTrackMarking>() : nullptr;
    if (!tile) {
      engine::Log::Warning("Skill school: no marking tile " + skill.markingTile);
    } else {
      // A failure to build the markings is caught and logged, so the race loads without them.
      try {
        markings =
            LevelTrackMarkings::BuildMarkings(*level, *tile, trackInfo.trackMarkingPositions, &level->transform());
      } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Skill school: the markings were not built: ") + e.what());
      }
    }
  }
  const TrackData& track = *level->levelData->trackData;
  const float start = level->levelData->startLinePosition();
  // Every placement is repeated for each lap, so 2 placements on a 3-lap track give 6 signs. The
  // height is taken from the track at that spot, which puts the sign on the ground.
  for (int lap = 0; lap < track.laps; ++lap) {
    for (const DrillyardSkill::SignPlacement& placement : trackInfo.signPlacements) {
      if (!signBlueprint) break;
      engine::Handle<engine::GameObject> sign = Prefab::Instantiate(*signBlueprint, &transform());
      if (!sign) continue;
      sign->SetActive(true);
      const float x = DrillyardRules::SignX(placement.xPosition, start, track.lapLength(), lap);
      sign->transform().SetPosition({x, level->GetCachedElevation(x), 0});
      if (auto* s = sign->GetComponent<DrillyardSign>()) s->Initialize(placement.signType);
      signs.push_back(sign);
    }
  }
  // A sign near the start would stand too close to the start billboard, so the billboard is pushed
  // along its own forward direction. The flag records that it was moved.
  if (DrillyardRules::NeedsBillboardMove(trackInfo.signPlacements) && level->startingLine &&
      level->startingLine->billboardRoot) {
    engine::Transform& root = level->startingLine->billboardRoot->transform();
    root.SetPosition(root.position() + root.forward() * DrillyardRules::kBillboardShift);
    movedStartBillboard = true;
  }
}

// Loads the level, then the riders side by side, and resolves once AfterPlayersLoaded has set up
// the race. The markings, signs and teacher need the level's data, so they wait for it. The screen
// has its own handle because it can close before the riders come.
Tessolt::Promise<> DrillyardMode::LoadGameInternal(LoadingScreen* loadingScreen) {
  Tessolt::Deferred<> done;
  engine::Handle<engine::Component> alive(this);
  engine::Handle<engine::Component> screenAlive(loadingScreen);
  const std::string levelId = levelMeta && levelMeta->id ? *levelMeta->id : std::string();
  gameCore->LoadLevel(levelId, -1)
      .Then([this, alive, screenAlive, done](Level* loaded) {
        if (!alive) return;
        level = loaded;
        LayMarkingsAndSigns();
        ReplayRef teacherRun = TeacherReplay();
        if (teacherRun) {
          // The recorded run is given this level's start line before it is added as a rider.
          teacherRun->startLinePosition = level->levelData->startLinePosition();
          Equipment look;
          if (teacherRun->header.equipment) {
            try {
              ZarnNet::Glimra::UserData::from_json(*teacherRun->header.equipment, look);
            } catch (const std::exception&) {
              // Reading may stop halfway and leave a partly filled look, so it is thrown away for
              // a default one, which is then dressed as usual.
              look = Equipment{};
            }
          }
          DressTeacher(look);
          // The replay stores its equipment as JSON, so the dressed look is written back in that
          // form before the rider is made from it.
          ZarnothUtils::Json j;
          ZarnNet::Glimra::UserData::to_json(j, look);
          teacherRun->SetEquipment(j);
        }
        std::vector<Tessolt::Promise<>> players;
        if (!Race().watchRace)
          players.push_back(AddLocalPlayer(true, false, PlayerGravity::GravitySettings{})
                                .Then([this, alive, screenAlive](Player* p) {
                                  if (!alive || !p) return;
                                  currentPlayer(p);
                                  if (p->username.empty()) p->username = ZarnNet::GlobalSettings::playerUsername();
                                  if (screenAlive) static_cast<LoadingScreen*>(screenAlive.Get())->OnPlayerLoaded();
                                })
                                .Untyped());
        if (teacherRun)
          players.push_back(AddReplay(teacherRun, false)
                                .Then([this, alive](Player* p) {
                                  if (alive) teacher = p;
                                })
                                .Untyped());
        if (RaceCamera* camera = raceCamera()) {
          camera->SetMode(Race().watchRace ? RaceCamera::Mode::SpectatePlayer : RaceCamera::Mode::Player);
        }
        ZarnNet::Net().isSyncingAllowed = false;
        ZarnNet::Net().isAdDownloadingEnabled = false;
        Tessolt::Promise<>::All(alive, std::move(players))
            .Then([this, alive, screenAlive, done] {
              if (!alive) return;
              // The rider's promise can resolve with a null player, which would count as success
              // above. That is caught here, except in a watched race, where no local rider is
              // expected.
              if (!currentPlayer() && !Race().watchRace) {
                done.Reject(Tessolt::Value(std::string("The player's sled did not load")));
                return;
              }
              AfterPlayersLoaded(screenAlive ? static_cast<LoadingScreen*>(screenAlive.Get()) : nullptr);
              done.Resolve();
            })
            .Fail([done](const Tessolt::Value& r) {
              done.Reject(Tessolt::Value("A rider did not load: " + ReasonText(r)));
            });
      })
      .Fail([done](const Tessolt::Value& r) { done.Reject(Tessolt::Value(ReasonText(r))); });
  return done.Promise();
}

void DrillyardMode::AfterPlayersLoaded(LoadingScreen* screen) {
  MissionManager::ChallengeList list(trackChallenges.begin(), trackChallenges.end());
  // The missions get the challenges before the HUD is set up, and thus before it is told to show
  // them.
  MissionManager::instance().InitializeDrillyardChallenges(&list);
  if (Player* me = currentPlayer()) me->onCrash = [this] { OnCrash(); };
  HUD::instance()->ShowGame(this);
  HUDGame* racing = RacingHud();
  if (racing) {
    racing->ApplySettings();
    const auto& onboarding = PlayerData().onboarding.data;
    // The whip needs both the track's leave and a player who has already seen one of the two
    // tutorials.
    racing->ForceWhipEnable(trackInfo.whipEnabled != DrillyardSkill::WhipEnabled::No &&
                            (onboarding.hasSeenWhipTutorialPopup || onboarding.hasSeenScrubTutorial));
    racing->isDrillyardTeacherButtonEnabled(true);
    if (RaceButtonHandler* buttons = racing->raceButtonHandler) {
      if (buttons->leanLeft) {
        buttons->leanLeft->colorNormal = kLeanLeftNormal;
        buttons->leanLeft->colorPressed = kLeanLeftPressed;
        buttons->leanLeft->ResetColor();
      }
      if (buttons->leanRight) {
        buttons->leanRight->colorNormal = kLeanRightNormal;
        buttons->leanRight->colorPressed = kLeanRightPressed;
        buttons->leanRight->ResetColor();
      }
    }
    racing->onClickDrillyardTeacher = [this] { OnClickTeacherButton(); };
    racing->showDrillyardSigns = trackInfo.showHUDSigns;
    if (racing->drillyardMarker && signData) racing->drillyardMarker->signData = signData;
    // The wheelie track decides for itself what to show, in SpecialWheelieTrackLoaded, as that
    // depends on whether it was completed before.
    if (!IsSpecialWheelieTrack()) {
      std::vector<const TrackChallenge*> open;
      for (const auto& c : trackChallenges) open.push_back(c.get());
      racing->UpdateActiveTrackChallenges(open, true);
    }
    // The HUD starts hidden, and TeacherAfterLoading waits for it to be shown as well as for the
    // popup to close before it gives input back.
    racing->SetHidden(true);
  }
  StartRoutine(TeacherAfterLoading());
  if (RaceCamera* camera = raceCamera())
    camera->PlayStartAnimation(this, RaceCameraAnimator::RaceCamAnimationType::FocusOnYou, {});
  if (level) level->Batch();
  auto names = std::make_shared<RandomProfileGenerator>();
  for (Player* p : players)
    if (p->type == Player::Type::Replay && p->username.empty()) {
      p->username = names->NextName();
      names->Save();
    }
  InitNameTags();
  isLoaded = true;
  respawnBehindGateTime = engine::Time::realtimeSinceStartup();
  RaceEscape::SetRaceRunning(true);
  engine::Handle<engine::Component> alive(this);
  // Shared by both ways in: with a loading screen it runs just before the screen closes, without
  // one straight away.
  auto enter = [this, alive] {
    if (!alive) return;
    Audio::OnEnterRace(level);
    Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 4, true, 0);
    gameCore->allowPlayerToThrottle = true;
  };
  if (screen) {
    screen->OnAllPlayersLoaded(false);
    screen->OnFinishedLoading();
    enter();
    screen->Close();
  } else {
    enter();
  }
  if (IsSpecialWheelieTrack()) SpecialWheelieTrackLoaded();
}

// ---------------------------------------------------------------- the teacher

engine::Routine DrillyardMode::TeacherAfterLoading() {
  gameCore->allowPlayerInput = false;
  co_await engine::WaitForSeconds{teacherPopupDelay};
  teacherPopupOpen = true;
  // The flag lives on the heap because the popup's callback can still run after this routine and
  // its locals are gone.
  auto sharedClosed = std::make_shared<bool>(false);
  OpenTeacherPopup(trackInfo.teacherTextKey, teacherPopupMinimum, false, [sharedClosed] { *sharedClosed = true; });
  for (;;) {
    HUDGame* racing = RacingHud();
    // A missing race HUD counts as shown, as the loop would otherwise never end and input would
    // stay blocked. If no popup could open, the flag is already true and only the HUD is waited
    // for.
    const bool hudShows = !racing || !racing->isHidden();
    if (hudShows && *sharedClosed) break;
    co_await engine::NextFrame{};
  }
  teacherPopupOpen = false;
  gameCore->allowPlayerInput = true;
}

void DrillyardMode::OnClickTeacherButton() {
  // Both are set before the popup is asked for, since without a popup the callback runs inside
  // that call. Setting them afterwards would undo it and leave the player without input.
  gameCore->allowPlayerInput = false;
  teacherPopupOpen = true;
  engine::Handle<engine::Component> alive(this);
  DrillyardTeacherPopupView* popup =
      OpenTeacherPopup(trackInfo.teacherTextKey, teacherButtonPopupMinimum, false, [this, alive] {
        if (!alive) return;
        teacherPopupOpen = false;
        gameCore->allowPlayerInput = true;
      });
  if (popup) popup->SetAnimationSpeed(teacherButtonPopupSpeed);
}

void DrillyardMode::OnCrash() {
  ++sessionCrashes;
  if (trickDetector) trickDetector->OnCrash();
}

// ---------------------------------------------------------------- slots

std::string DrillyardMode::raceId() const { return fmt::format("drillyard_{}_{}", skill.skillID, index); }

// Back means pause here, not exit. It is ignored in a watched race and while the HUD has its pause
// button switched off, so the key cannot do what the button does not allow.
void DrillyardMode::OnBackButton() {
  if (isWatchingReplay) return;
  if (HUDGame* racing = RacingHud(); racing && !racing->isPauseButtonEnabled()) return;
  gameInput.SetPause(true);
}

// Restarting is barred only between the player's own finish and the next run.
bool DrillyardMode::canRestart() const { return isWatchingReplay || !currentPlayer() || !currentPlayer()->finished(); }

void DrillyardMode::Update() {
  PlayMode<DrillyardMode>::Update();
  if (isLoaded && IsSpecialWheelieTrack()) SpecialWheelieTrackFrame();
}

void DrillyardMode::Restart() {
  PlayMode<DrillyardMode>::Restart();
  if (level)
    for (LevelTrackMarking* marking : markings)
      if (engine::Handle<LevelTrackMarking>(marking)) marking->Reset();
  for (const auto& c : trackChallenges)
    if (c) c->Reset();
  if (HUDGame* racing = RacingHud()) {
    racing->isRestartButtonEnabled(true);
    // OnStartRace switches the teacher's button off, so every new attempt has to bring it back.
    racing->isDrillyardTeacherButtonEnabled(true);
  }
}

void DrillyardMode::OnRestart(float distanceTraveled) {
  PlayMode<DrillyardMode>::OnRestart(distanceTraveled);
  // The HUD is brought back only if there was a result, as the end screen is what hid it. The
  // check must come before the reset below.
  if (finish)
    if (HUDGame* racing = RacingHud()) racing->SetHidden(false);
  finish.reset();
  hasCalledEndWheelieTrackChallenge = false;
  if (!isWatchingReplay) ++sessionRestarts;
}

void DrillyardMode::OnStartRace() {
  PlayMode<DrillyardMode>::OnStartRace();
  raceStartTime = engine::Time::realtimeSinceStartup();
  // Watched races are kept out of the analytics and missions.
  if (!isWatchingReplay) {
    const std::string levelId = levelMeta && levelMeta->id ? *levelMeta->id : std::string();
    Analytics::EventRaceStarted(raceId(), Analytics::RaceType::drill_yard, levelId,
                                gameCore ? static_cast<int64_t>(gameCore->players.size()) : 0, -1);
    MissionManager::instance().OnRaceStarted(GameModeType::Drillyard, MissionRaceType::Unknown);
  }
  HideNameTags(nameTagHideDelay);
  if (HUDGame* racing = RacingHud()) {
    racing->StartMissions();
    racing->isDrillyardTeacherButtonEnabled(false);
    // A player who has completed this track rides on for records with no challenge to end the run,
    // and so gets a back button.
    if (IsSpecialWheelieTrack() && hasCompletedTrackOnce) racing->SetDrillyardBackButton(true);
  }
}

// Sends the totals of the session, including restarts and crashes. Callers pass 0 for a win, 1 for
// a loss and -1 for a race left early; a reason other than "finished" is sent as an exit to the
// menu.
void DrillyardMode::SendRaceEnded(int64_t placement, const char* reason) {
  Player* me = currentPlayer();
  const auto end =
      std::string(reason) == "finished" ? Analytics::EndReasonType::finished : Analytics::EndReasonType::exit_to_menu;
  Analytics::EventRaceEnded(raceId(), Analytics::RaceType::drill_yard, end, sessionCrashes, sessionRestarts,
                            sessionPauses, placement, 0, me ? me->raceTime() : 0, initialWaitTime, 0, -1, 0, 0);
}

// ---------------------------------------------------------------- the finish

engine::Routine DrillyardMode::DelayedFinishRace() {
  // Settles the result first and opens the end screen only when the player has come to rest. With
  // 42.5 against a teacher's 41.2 the placement is 1, so the race is lost whatever the challenges
  // say.
  Player* me = currentPlayer();
  if (!me) co_return;
  Finish f;
  f.raceTime = me->raceTime();
  std::vector<float> ghostTimes;
  for (Player* p : players)
    if (p != me && p->type == Player::Type::Replay && p->replay && p->replay->replay)
      ghostTimes.push_back(p->replay->replay->finishTime());
  f.playerCount = static_cast<int>(players.size());
  f.placement = DrillyardRules::Placement(ghostTimes, f.raceTime);
  // Without ghosts the best rival time is the largest float, which any real time beats.
  const float bestEnemy =
      ghostTimes.empty() ? std::numeric_limits<float>::max() : *std::min_element(ghostTimes.begin(), ghostTimes.end());
  const std::string levelId = levelMeta && levelMeta->id ? *levelMeta->id : std::string();
  auto& missions = MissionManager::instance();
  missions.OnFinishTimesCollected(f.raceTime, bestEnemy, levelId, GameModeType::Drillyard);
  missions.OnFinishRace(levelId, GameModeType::Drillyard, false, f.raceTime, MissionRaceType::Unknown, true, -1);
  // The missions have just been told of the finish; the frame in between lets challenges that
  // complete on it be counted below.
  co_await engine::NextFrame{};

  int completed = 0;
  for (const auto& c : trackChallenges)
    if (c && c->isCompleted()) ++completed;
  f.won = DrillyardRules::DidWin(f.playerCount, f.placement, completed, static_cast<int>(trackChallenges.size()));
  SendRaceEnded(f.won ? 0 : 1, "finished");
  if (f.won) {
    PlayerData().drillyardInfo.data.SetHasCompletedTrack(skill.skillID, trackInfo.trackInfoID);
    SaveDrillyardInfo();
  }
  finish = f;

  while (currentPlayer() && !currentPlayer()->hasStopped()) co_await engine::NextFrame{};
  if (currentPlayer() && currentPlayer()->isRagdolling()) co_await engine::WaitForSeconds{1.3f};
  // Read again after the waits, because the player may have been removed in the meantime.
  me = currentPlayer();
  if (!me) co_return;
  OpenEndScreen(me);
}

void DrillyardMode::OpenEndScreen(Player* me) {
  gameCore->allowPlayerInput = false;
  // The menu covers the race; a restart shows the HUD again.
  if (HUDGame* racing = RacingHud()) racing->SetHidden(true);
  // The recording is closed before the end screen receives the player, so the screen finds a
  // finished replay.
  if (me->recording) me->recording->FinalizeReplay(me->raceTime(), true);
  SaveStats();
  const auto& open = RaceServices::Get().openDrillyardEndRaceMenu;
  DrillyardEndRaceScreen* screen = open ? open() : nullptr;
  if (!screen) {
    engine::Log::Error("Skill school: no end-of-race menu");
  } else {
    screen->Initialize(*this, trackChallenges, me, teacher);
  }
  // Marked settled even when no screen could be opened.
  if (finish) finish->settled = true;
}

// ---------------------------------------------------------------- the wheelie track

void DrillyardMode::SpecialWheelieTrackLoaded() {
  // Read once on loading and then kept, so completing the track during this session does not
  // switch it to the record hunt halfway.
  hasCompletedTrackOnce = PlayerData().drillyardInfo.data.HasCompletedSkillTrack(skill.skillID, trackInfo.trackInfoID);
  HUDGame* racing = RacingHud();
  if (!racing) return;
  if (!hasCompletedTrackOnce) {
    std::vector<const TrackChallenge*> open;
    for (const auto& c : trackChallenges) open.push_back(c.get());
    racing->UpdateActiveTrackChallenges(open, true);
    return;
  }
  racing->ShowWheelieRecordToast(trackChallenges.empty() ? nullptr : trackChallenges.front().get());
}

// A completed track shows the current wheelie against the stored best and announces each new one;
// an uncompleted track waits for all its challenges. Nothing more happens once the ending has
// begun, until OnRestart clears the flag.
void DrillyardMode::SpecialWheelieTrackFrame() {
  if (hasCalledEndWheelieTrackChallenge) return;
  const double stored = PlayerData().stats.data.longestWheelie;
  if (hasCompletedTrackOnce) {
    const double current = trickDetector ? trickDetector->wheelieTimeCurrent : 0;
    if (HUDGame* racing = RacingHud()) racing->SetWheelieRecord(current, stored);
    if (DrillyardRules::RecordGrew(previousFramesLongestWheelie, stored)) {
      ++newRecords;
      StartRoutine(NewRecord());
    }
  } else if (std::all_of(trackChallenges.begin(), trackChallenges.end(),
                         [](const auto& c) { return c && c->isCompleted(); })) {
    // Set before the routine starts, so the next frame does not begin a second ending.
    hasCalledEndWheelieTrackChallenge = true;
    StartRoutine(WheelieTrackEnd());
  }
  // Stored last, after the comparison. A best of 3.2 that becomes 3.5 is thus announced in one
  // frame only, because the next compares 3.5 with 3.5.
  previousFramesLongestWheelie = stored;
}

engine::Routine DrillyardMode::NewRecord() {
  HUDGame* racing = RacingHud();
  if (!racing) co_return;
  racing->ShowWheelieNewRecord(true);
  // The notice stays for 2.7 s in all. The HUD is fetched again afterwards, as it may be gone by
  // then.
  co_await engine::WaitForSeconds{0.65f + 0.7f + 0.65f + 0.7f};
  if (HUDGame* still = RacingHud()) still->ShowWheelieNewRecord(false);
}

// Ends the wheelie track while the player is still riding: the completion is reported and saved as
// a win, the sled is brought to a halt, and a closing popup leads to the menus.
engine::Routine DrillyardMode::WheelieTrackEnd() {
  Player* me = currentPlayer();
  if (!me) co_return;
  const std::string levelId = levelMeta && levelMeta->id ? *levelMeta->id : std::string();
  auto& missions = MissionManager::instance();
  // No rival is timed on this track, so the largest float stands in for the best rival time.
  missions.OnFinishTimesCollected(me->raceTime(), std::numeric_limits<float>::max(), levelId, GameModeType::Drillyard);
  missions.OnFinishRace(levelId, GameModeType::Drillyard, true, me->raceTime(), MissionRaceType::Unknown, true, -1);
  co_await engine::NextFrame{};
  PlayerData().drillyardInfo.data.SetHasCompletedTrack(skill.skillID, trackInfo.trackInfoID);
  SaveDrillyardInfo();
  SaveStats();
  Finish f;
  f.won = true;
  f.raceTime = me->raceTime();
  f.playerCount = static_cast<int>(players.size());
  finish = f;
  for (;;) {
    me = currentPlayer();
    if (!me || me->hasStopped()) break;
    // Repeated every frame until the sled stands still, so a throttle pressed again during the
    // braking is cleared once more.
    gameCore->allowPlayerToThrottle = false;
    gameInput.SetThrottle(false);
    me->BrakeAfterFinishLine();
    co_await engine::NextFrame{};
  }
  if (currentPlayer() && currentPlayer()->isRagdolling()) co_await engine::WaitForSeconds{1.3f};
  me = currentPlayer();
  if (!me) co_return;
  gameCore->allowPlayerInput = false;
  if (me->recording) me->recording->FinalizeReplay(me->raceTime(), true);
  engine::Handle<engine::Component> alive(this);
  // Closing the popup leaves the race. If none can open, the callback runs at once and the player
  // still gets back to the menus.
  OpenTeacherPopup("Special_Wheelie_Come_Back", 0, true, [this, alive] {
    if (alive) ExitToMenu();
  });
  if (finish) finish->settled = true;
}

// ---------------------------------------------------------------- the exit

void DrillyardMode::ExitToMenu() {
  if (isExiting) return;
  isExiting = true;
  gameInput.Unpause();
  pausePopup.Reset();
  // Only a race under way and not yet finished by the player is reported as left; leaving before
  // the start sends nothing.
  if (gameCore && gameCore->hasRaceStarted && currentPlayer() && !currentPlayer()->finished())
    SendRaceEnded(-1, "exit_to_menu");
  // Copied out of the mode because it is called after the mode has been unloaded. The later
  // callbacks capture this copy and not the mode.
  std::function<void()> completed = onExitToMenuCompleted;
  LoadingScreen& screen = LoadingScreen::Open();
  screen.InitStandard(true);
  SaveStats();
  screen.AddOnFadeInComplete([this, completed] {
    if (Popup<>* popup = Popup<>::current()) popup->Close();
    // The mode is gone after this line.
    Unload(std::function<void()>{});
    LoadBackground().Finally([completed] {
      Menu<>::Unstash([completed] {
        ShowTopBar();
        // Assets are freed once the mode is unloaded and the menus are back, so those of the race
        // are no longer held by it.
        engine::Assets::UnloadUnusedAssets();
        if (completed) completed();
        if (HUD::hasInstance()) HUD::instance()->Hide();
        Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1, 0.5f, true, 1);
        if (LoadingScreen* loading = LoadingScreen::weakInstance()) loading->Close();
      });
    });
  });
}
