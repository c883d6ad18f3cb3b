#pragma once
// The skill school's race: one track of one skill. The track's coloured markings and roadside
// signs are laid from the skill's data, the level's first embedded run rides as the teacher in
// the partner's looks, the track's challenges are fed by the mission manager, and the teacher's
// line shows 2 s after loading and on the HUD's teacher button. The first run of the wheelie
// skill's track "1" ends as soon as its challenges are done; later runs are an open wheelie
// practice against the stored record. A win is saved per skill and track in DrillyardInfo; the
// end screen is the skill school's own. Created from "GameModes/DrillyardMode".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Routine.h"
#include "foundation/promise/Promise.h"
#include "level/LevelMeta.h"
#include "progression/challenges/TrackChallenge.h"
#include "progression/skillschool/DrillyardSkill.h"
#include "race/core/GameMode.h"

class LevelTrackMarking;
class LoadingScreen;

// The win and layout rules, apart from the scene.
namespace DrillyardRules {
// The player's place: how many teachers finished faster than the race time (a tie is not).
int Placement(const std::vector<float>& ghostFinishTimes, float raceTime);
// With the teacher (two or more riders) a place of 0 wins whatever the challenges; alone, every
// challenge done and at least one.
bool DidWin(int playerCount, int placement, int challengesCompleted, int challengeCount);
// A sign this close to the start line needs the start line's billboard out of the way.
constexpr float kBillboardClearance = 5.0f;
constexpr float kBillboardShift = 4.0f;
bool NeedsBillboardMove(const std::vector<DrillyardSkill::SignPlacement>& placements);
// A sign's track x on a lap (0-based).
float SignX(float xPosition, float startLinePosition, float lapLength, int lap);
// The stored longest wheelie grew since the previous frame (never on the first, whose previous
// value is -1).
bool RecordGrew(double previousFrame, double stored);
}  // namespace DrillyardRules

class DrillyardMode : public PlayMode<DrillyardMode> {
 public:
  static constexpr const char* templateName = "DrillyardMode";
  static constexpr const char* teacherPlate = "254";
  static constexpr const char* teacherSledDecalSet = "tier7_dryxbreaker_set";
  static constexpr const char* teacherRiderGearSet = "dryx_dilligence_set";
  static constexpr const char* startFailedTitle = "Failed to start track";
  static constexpr float teacherPopupDelay = 2.0f;
  static constexpr float teacherPopupMinimum = 3.0f;
  static constexpr float teacherButtonPopupMinimum = 0.5f;
  static constexpr float teacherButtonPopupSpeed = 2.0f;

  std::shared_ptr<LevelMeta> levelMeta;
  DrillyardSkill skill;
  DrillyardSkill::TrackInfo trackInfo;
  std::vector<std::shared_ptr<TrackChallenge>> trackChallenges;
  // The roadside sign's template (a DrillyardSign on a Prefab), set by the mode's asset.
  engine::Handle<engine::GameObject> signBlueprint;
  // The sign kinds' pictures and texts, set by the mode's asset; the racing HUD's sign gets it
  // when the race is loaded.
  std::shared_ptr<const DryxSignData> signData;
  // The marking tiles by the skills' markingTile names, set by the mode's asset.
  std::map<std::string, engine::Handle<engine::GameObject>> markingTiles;
  int32_t index = 0;
  bool hasCompletedTrackOnce = false;
  bool hasCalledEndWheelieTrackChallenge = false;
  double previousFramesLongestWheelie = -1;
  // The developer watch-race switch (the race record's watchRace): no local player, the race
  // camera spectates the teacher. Only the developer mode's lesson recordings set it.

  // What the mode laid and decided, for the end screen and harnesses.
  std::vector<LevelTrackMarking*> markings;
  std::vector<engine::Handle<engine::GameObject>> signs;
  bool movedStartBillboard = false;
  Player* teacher = nullptr;
  struct Finish {
    int placement = 0;
    bool won = false;
    float raceTime = 0;
    int playerCount = 1;
    // The end screen is open.
    bool settled = false;
  };
  std::optional<Finish> finish;
  // The teacher popup is open (input waits for it).
  bool teacherPopupOpen = false;
  // New-record animations started on the wheelie practice.
  int newRecords = 0;

  // The track card's start: the loading screen, the menus stashed and the background unloaded,
  // then the load. A failure brings the menus back with "Failed to start track" and the message.
  static Tessolt::Promise<DrillyardMode*> StartRace(std::shared_ptr<LevelMeta> levelMeta, const Equipment& equipment,
                                                    const DrillyardSkill& skill, const DrillyardSkill::TrackInfo& track,
                                                    int32_t index);
  static Tessolt::Promise<DrillyardMode*> LoadGame(std::shared_ptr<LevelMeta> levelMeta, const Equipment& equipment,
                                                   const DrillyardSkill& skill, const DrillyardSkill::TrackInfo& track,
                                                   LoadingScreen* loadingScreen, int32_t index);

  bool IsSpecialWheelieTrack() const;
  void UpdateTrackChallenges(const DrillyardSkill::TrackInfo* track);
  // The HUD's teacher button: input blocked until the popup goes.
  void OnClickTeacherButton();
  void OnCrash();
  // The level's embedded run the teacher rides; none without one.
  ReplayRef TeacherReplay() const;
  // The teacher's looks: plate "254", the partner's sled decals at the run's tier and rider gear.
  static void DressTeacher(Equipment& look);
  // The track card's race equipment: a new sled of the forced rarity at the tier with the
  // partner's decal set "tier7_dryxcarbon_set", ridden by the saved rider.
  static constexpr const char* raceSledDecalSet = "tier7_dryxcarbon_set";
  static Equipment RaceEquipment(const Equipment& saved, BikePartRarity rarity, int32_t tier);

  // ---- slots
  std::string raceId() const override;
  bool showPlayerNames() const override { return true; }
  void OnBackButton() override;
  GameModeType gameModeType() const override { return GameModeType::Drillyard; }
  PauseExitAction pauseExitAction() const override { return PauseExitAction::Pause; }
  bool canRestart() const override;
  void Update() override;
  void Restart() override;
  void OnRestart(float distanceTraveled) override;
  void OnStartRace() override;
  void ExitToMenu() override;
  engine::Routine DelayedFinishRace() override;

 private:
  Tessolt::Promise<> LoadGameInternal(LoadingScreen* loadingScreen);
  void LayMarkingsAndSigns();
  engine::Routine TeacherAfterLoading();
  engine::Routine WheelieTrackEnd();
  engine::Routine NewRecord();
  void AfterPlayersLoaded(LoadingScreen* loadingScreen);
  void SpecialWheelieTrackLoaded();
  void SpecialWheelieTrackFrame();
  void OpenEndScreen(Player* me);
  void SendRaceEnded(int64_t placement, const char* reason);
};
