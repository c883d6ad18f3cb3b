/*
 * Works out how a skill-school race ended and shows it, then takes the player to a restart or back
 * to the menus. Initialize gathers the challenges, the two times and the sled lines, has
 * DrillyardEndRaceResult::Make turn them into verdict, layout and texts, and copies those into the
 * labels. Make touches no widget, so the rules for passing stand apart from the screen. Restart
 * and Menu shut each other out through two flags, and both put off closing by a frame.
 * RegisterTemplate builds the object tree whose labels Initialize fills.
 */
#include "menus/skillschool/DrillyardEndRaceMenu.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/RaceTimeUtil.h"
#include "level/LevelMeta.h"
#include "progression/challenges/TrackChallenge.h"
#include "race/RaceServices.h"
#include "ui/framework/StandinView.h"
#include "race/modes/skillschool/DrillyardMode.h"
#include "race/participant/Player.h"
#include "race/replay/PlayerReplay.h"
#include "ui/framework/UIResources.h"

namespace {

engine::Text* Label(engine::RectTransform& rt, float size) {
  auto* t = rt.gameObject().AddComponent<engine::Text>();
  t->fontSize = size;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->color = engine::Color::white();
  // Labels take no raycasts, so the one covering a whole button leaves the tap to the button's own
  // image.
  t->raycastTarget = false;
  return t;
}

// A null label is skipped, so a menu without some of the labels can still be initialised.
void Set(engine::Text* label, const std::string& text) {
  if (label) label->SetText(text);
}

std::string Term(const std::string& key) { return LocalizationManager::GetTranslation(key); }

}  // namespace

std::string DrillyardEndRaceResult::FormatTime(float seconds) {
  return ZarnothUtils::RaceTimeUtil::FormatTime(std::optional<float>(seconds));
}

DrillyardEndRaceResult DrillyardEndRaceResult::Make(const std::string& skillId, const std::string& trackId,
                                                    float raceTime, std::optional<float> teacherTime,
                                                    const std::vector<Challenge>& challenges) {
  DrillyardEndRaceResult r;
  int completed = 0;
  for (const Challenge& c : challenges)
    if (c.completed) ++completed;
  // With 2 of 3 completed, 2 < 3 means failed. An empty list gives 0 < 0, so it is not failed,
  // which is why the branches below also test for emptiness.
  r.failed = completed < static_cast<int>(challenges.size());
  if (!challenges.empty()) {
    const Challenge& first = challenges.front();
    r.resultText = first.progressText;
    r.description = first.descriptionKey;
    r.progress = first.progress;
  }
  // Having a teacher time, not having challenges, picks the branch; with neither, the layout is
  // still ChallengeOnly and won stays false.
  if (!teacherTime) {
    r.layout = Layout::ChallengeOnly;
    // Alone without a challenge there is nothing to pass: the race saved nothing either.
    r.won = !challenges.empty() && !r.failed;
    r.yourTime = FormatTime(raceTime);
    // Runs after the first challenge's values were copied, to overwrite them: a completed
    // challenge whose text still reads "0/1" is shown as "1/1" with full progress. Other texts,
    // such as "3/5", stay as they came.
    if (r.won) {
      r.progress = 1;
      if (r.resultText == "0/1") r.resultText = "1/1";
    }
  } else {
    r.layout = challenges.empty() ? Layout::TeacherOnly : Layout::ChallengeAndTeacher;
    // Negative when the player was faster. Against a teacher time of 30.0, a race of 29.5 gives
    // -0.5 and one of 30.5 gives 0.5.
    const float diff = raceTime - *teacherTime;
    // A tie counts as a win. Matching the teacher is not enough when challenges exist: each of
    // them must be completed too.
    r.won = *teacherTime >= raceTime && (challenges.empty() || !r.failed);
    // The first colour needs a strictly faster race, so a tie is won but drawn in the second.
    r.yourTime = fmt::format("<color=#{}> {} </color>", diff < 0 ? "1df261" : "F2EF1E", FormatTime(raceTime));
    r.teacherTime = FormatTime(*teacherTime);
    // The minus sign comes from the number itself, so only a plus is added: "-0.5000", "+0.5000",
    // and "0.0000" for a tie.
    r.timeDiff = (diff > 0 ? "+" : "") + fmt::format("{:.4f}", diff);
    // Set only when the time alone cost the lesson: all challenges done and the teacher strictly
    // faster, so it is never true together with won.
    r.mustWinRace = !challenges.empty() && !r.failed && *teacherTime < raceTime;
    r.playerPanelOnTop = r.won;
  }
  // For skill "jump", track "2" and a lost race the key is
  // "DrillyardChallenges/jump_2_teacher_lose". It is built without a teacher as well, and
  // Initialize translates it.
  r.teacherLineKey = fmt::format("DrillyardChallenges/{}_{}_teacher_{}", skillId, trackId, r.won ? "win" : "lose");
  return r;
}

DrillyardEndRaceScreen* DrillyardEndRaceMenu::CreateEndRaceMenu() { return Menu<DrillyardEndRaceMenu>::Open(); }

void DrillyardEndRaceMenu::Initialize(DrillyardMode& mode, const std::vector<std::shared_ptr<TrackChallenge>>& list,
                                      Player* player, Player* teacher) {
  gameMode = &mode;
  std::vector<DrillyardEndRaceResult::Challenge> challenges;
  for (const auto& c : list) {
    // Null entries are dropped before counting, so they can neither fail the lesson nor make the
    // challenge box appear.
    if (!c) continue;
    DrillyardEndRaceResult::Challenge entry;
    entry.completed = c->isCompleted();
    entry.progress = c->currentProgress();
    entry.progressText = c->GetProgressText(entry.progress);
    // Holds the translated text already; Make passes it on as the description and the label shows
    // it without another lookup.
    entry.descriptionKey = Term(c->descriptionLocalizationKey);
    challenges.push_back(std::move(entry));
  }
  std::optional<float> teacherTime;
  // The time recorded in the replay comes first, and the participant's own race time stands in
  // when no replay is attached. Without a teacher the optional stays empty, which selects the
  // ChallengeOnly layout.
  if (teacher)
    teacherTime =
        teacher->replay && teacher->replay->replay ? teacher->replay->replay->finishTime() : teacher->raceTime();
  const float raceTime = player ? player->raceTime() : 0;
  result =
      DrillyardEndRaceResult::Make(mode.skill.skillID, mode.trackInfo.trackInfoID, raceTime, teacherTime, challenges);
  using Layout = DrillyardEndRaceResult::Layout;
  Set(trackNameLabel, mode.levelMeta ? mode.levelMeta->GetDisplayName() : std::string());
  Set(statusLabel, result.won ? kCompletedText : kFailedText);
  Set(yourTimeLabel, result.yourTime);
  Set(teacherTimeLabel, result.teacherTime);
  Set(timeDiffLabel, result.timeDiff);
  Set(resultLabel, result.resultText);
  Set(challengeDescriptionLabel, result.description);
  if (progressSlider) progressSlider->SetValue(result.progress);
  Set(TeacherTextLabel, Term(result.teacherLineKey));
  if (mustWinRaceText) mustWinRaceText->gameObject().SetActive(result.mustWinRace);
  if (teacherPanel) teacherPanel->SetActive(result.layout != Layout::ChallengeOnly);
  if (challengeInfoBox) challengeInfoBox->SetActive(!challenges.empty());
  shouldLoadAvatar = result.layout != Layout::ChallengeOnly;
  // Name, tier, then the stat total of the current bike, for example "Rider T3 120".
  if (player)
    Set(playerBikeLabel, fmt::format("{} T{} {}", player->username, player->equipment.bikeTier,
                                     player->equipment.currentBike().totalStats()));
  if (teacher)
    Set(teacherBikeLabel, fmt::format("{} T{} {}", teacher->username, teacher->equipment.bikeTier,
                                      teacher->equipment.currentBike().totalStats()));
}

void DrillyardEndRaceMenu::OnClickRestartButton() {
  // The first tap on either button wins. Neither handler clears the flags, so a second tap in the
  // frame before closing cannot restart twice, or restart and leave together.
  if (isRestarting || isExitingToMenu) return;
  isRestarting = true;
  if (gameMode) gameMode->Restart();
  // Closed on the next frame: the tap that got here is still being handled by this menu's button.
  if (!StartRoutine(CloseNextFrame())) CloseImmediate();
}

engine::Routine DrillyardEndRaceMenu::CloseNextFrame() {
  co_await engine::NextFrame{};
  CloseImmediate();
}

// OnClickClose ends up here too, so closing the menu leaves the race exactly as the Menu button
// does.
void DrillyardEndRaceMenu::OnClickMenuButton() {
  if (isExitingToMenu || isRestarting) return;
  isExitingToMenu = true;
  if (!StartRoutine(LeaveToMenus())) Leave();
}

engine::Routine DrillyardEndRaceMenu::LeaveToMenus() {
  // Never inside the tap itself: the menu goes with the button being handled.
  co_await engine::NextFrame{};
  Leave();
}

void DrillyardEndRaceMenu::Leave() {
  // The ads step may finish after the menu or the mode is gone, so the callback holds handles and
  // checks each one instead of capturing this. It also closes the menu before using the mode, and
  // needs no member of the menu after that.
  engine::Handle<engine::Component> alive(this);
  engine::Handle<engine::Component> modeAlive(gameMode);
  auto leave = [alive, modeAlive] {
    if (auto* menu = static_cast<DrillyardEndRaceMenu*>(alive.Get())) menu->CloseImmediate();
    if (auto* mode = static_cast<DrillyardMode*>(modeAlive.Get())) mode->ExitToMenu();
    if (const auto& ads = RaceServices::Get().adsSetAutoRequest) ads(true);
  };
  // With an ads hook set, leaving waits for what the hook returns; without one it happens at once.
  if (const auto& completed = RaceServices::Get().adsLevelCompleted)
    completed(kAdsGameMode).Finally(leave);
  else
    leave();
}

void DrillyardEndRaceMenu::RegisterTemplate() {
  UIResources::RegisterMenu<DrillyardEndRaceMenu>([] {
    engine::Handle<engine::GameObject> go = engine::CreateUIObject(UIResources::ShortTypeName<DrillyardEndRaceMenu>());
    engine::RectTransform* rt = engine::AsRect(*go);
    rt->Stretch();
    auto* group = go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<engine::Image>()->color = {0.02f, 0.03f, 0.08f, 0.85f};
    go->AddComponent<engine::PlainColour>();
    auto* menu = go->AddComponent<DrillyardEndRaceMenu>();
    menu->SetCanvasGroup(group);
    menu->useAnimator = false;
    using SV = StandinView;
    menu->trackNameLabel = Label(*SV::Box(*rt, "TrackName", {0.5f, 1}, {0, -90}, {1400, 100}), 64);
    menu->statusLabel = Label(*SV::Box(*rt, "Status", {0.5f, 1}, {0, -190}, {1400, 90}), 56);
    menu->yourTimeLabel = Label(*SV::Box(*rt, "YourTime", {0.5f, 0.5f}, {-380, 200}, {600, 70}), 44);
    // The teacher's time, the difference and the teacher's sled are children of this panel, so
    // Initialize hides all three with one SetActive when there was no teacher. The player's time
    // and sled hang on the root and stay visible.
    engine::RectTransform* teacher = SV::Box(*rt, "TeacherPanel", {0.5f, 0.5f}, {380, 170}, {600, 200});
    menu->teacherPanel = &teacher->gameObject();
    menu->teacherTimeLabel = Label(*SV::Box(*teacher, "TeacherTime", {0.5f, 1}, {0, -35}, {600, 70}), 44);
    menu->timeDiffLabel = Label(*SV::Box(*teacher, "TimeDiff", {0.5f, 0.5f}, {0, 0}, {600, 60}), 40);
    menu->teacherBikeLabel = Label(*SV::Box(*teacher, "TeacherBike", {0.5f, 0}, {0, 35}, {600, 60}), 34);
    menu->playerBikeLabel = Label(*SV::Box(*rt, "PlayerBike", {0.5f, 0.5f}, {-380, 130}, {600, 60}), 34);
    engine::RectTransform* box = SV::Box(*rt, "ChallengeInfoBox", {0.5f, 0.5f}, {0, -20}, {1200, 200});
    menu->challengeInfoBox = &box->gameObject();
    menu->challengeDescriptionLabel = Label(*SV::Box(*box, "Description", {0.5f, 1}, {0, -40}, {1200, 70}), 40);
    menu->resultLabel = Label(*SV::Box(*box, "Result", {0.5f, 0}, {0, 40}, {1200, 70}), 44);
    menu->mustWinRaceText = Label(*SV::Box(*rt, "MustWinRace", {0.5f, 0.5f}, {0, -150}, {1400, 60}), 40);
    // This text is fixed here; Initialize only switches the label on or off.
    menu->mustWinRaceText->SetText(kMustWinRaceText);
    menu->TeacherTextLabel = Label(*SV::Box(*rt, "TeacherText", {0.5f, 0.5f}, {0, -240}, {1400, 100}), 40);
    struct Button {
      const char* name;
      const char* term;
      void (DrillyardEndRaceMenu::*click)();
      float x;
    };
    for (const Button& b :
         {Button{"RestartButton", "Menus/EndRaceMenu/Restart", &DrillyardEndRaceMenu::OnClickRestartButton, -220},
          Button{"MenuButton", "Menus/EndRaceMenu/Menu", &DrillyardEndRaceMenu::OnClickMenuButton, 220}}) {
      engine::RectTransform* button = SV::Box(*rt, b.name, {0.5f, 0}, {b.x, 110}, {360, 110});
      button->gameObject().AddComponent<engine::Image>()->color = {0.25f, 0.6f, 1.0f, 1.0f};
      button->gameObject().AddComponent<engine::PlainColour>();
      Label(*SV::Box(*button, "Label", {0.5f, 0.5f}, {0, 0}, {360, 110}), 46)->SetText(Term(b.term));
      // Copied out because b refers to an entry of a temporary list that is gone once the loop
      // ends, while the listener runs much later.
      auto click = b.click;
      engine::Handle<engine::Component> alive(menu);
      button->gameObject().AddComponent<engine::Button>()->onClick.AddListener([menu, alive, click] {
        if (alive) (menu->*click)();
      });
    }
    return go;
  });
}
