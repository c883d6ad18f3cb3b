#pragma once
// The skill school's end-of-race menu: whether the lesson was passed, the first challenge's
// result, the player's and the teacher's times and sleds when the teacher raced, the teacher's
// closing line; Restart and back to the menus. It only shows: the mode has saved the track by
// its own rule. Three layouts: challenge-only (no teacher), challenge-and-teacher, teacher-only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Routine.h"
#include "race/modes/skillschool/DrillyardScreens.h"
#include "ui/framework/Menu.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

// What the menu shows, worked out from the race.
struct DrillyardEndRaceResult {
  enum class Layout { ChallengeOnly, ChallengeAndTeacher, TeacherOnly };
  Layout layout = Layout::ChallengeOnly;
  bool won = false;
  // Fewer challenges completed than there are.
  bool failed = false;
  std::string yourTime;
  std::string teacherTime;
  std::string timeDiff;
  // The first challenge's progress text, its description term's translation and its progress.
  std::string resultText;
  std::string description;
  float progress = 0;
  std::string teacherLineKey;
  // All challenges done but the teacher was faster.
  bool mustWinRace = false;
  // The winner's panel on top: the player's when won.
  bool playerPanelOnTop = false;

  struct Challenge {
    bool completed = false;
    float progress = 0;
    std::string progressText;
    std::string descriptionKey;
  };
  // teacherTime: the ghost's recorded finish time; none without a teacher.
  static DrillyardEndRaceResult Make(const std::string& skillId, const std::string& trackId, float raceTime,
                                     std::optional<float> teacherTime, const std::vector<Challenge>& challenges);
  // "0:07.250", "N/A" for an invalid time.
  static std::string FormatTime(float seconds);
};

class DrillyardEndRaceMenu : public Menu<DrillyardEndRaceMenu>, public DrillyardEndRaceScreen {
 public:
  static constexpr const char* kAdsGameMode = "drillyard";
  // The labels' own texts.
  static constexpr const char* kCompletedText = "Lesson completed!";
  static constexpr const char* kFailedText = "Lesson failed";
  static constexpr const char* kMustWinRaceText = "Beat the teacher to pass the lesson";

  engine::Text* trackNameLabel = nullptr;
  engine::Text* statusLabel = nullptr;
  engine::Text* yourTimeLabel = nullptr;
  engine::Text* teacherTimeLabel = nullptr;
  engine::Text* timeDiffLabel = nullptr;
  engine::Text* resultLabel = nullptr;
  engine::Text* challengeDescriptionLabel = nullptr;
  engine::Slider* progressSlider = nullptr;
  engine::Text* mustWinRaceText = nullptr;
  engine::Text* TeacherTextLabel = nullptr;
  engine::Text* playerBikeLabel = nullptr;
  engine::Text* teacherBikeLabel = nullptr;
  engine::GameObject* teacherPanel = nullptr;
  engine::GameObject* challengeInfoBox = nullptr;
  DrillyardMode* gameMode = nullptr;
  bool shouldLoadAvatar = false;
  bool isExitingToMenu = false;
  bool isRestarting = false;
  DrillyardEndRaceResult result;

  static DrillyardEndRaceScreen* CreateEndRaceMenu();
  static void RegisterTemplate();

  void Initialize(DrillyardMode& mode, const std::vector<std::shared_ptr<TrackChallenge>>& challenges, Player* player,
                  Player* teacher) override;
  bool showTopbar() const override { return false; }
  void OnClickClose() override { OnClickMenuButton(); }
  void OnClickRestartButton();
  void OnClickMenuButton();

 private:
  engine::Routine CloseNextFrame();
  engine::Routine LeaveToMenus();
  void Leave();
};
