// `--dev-mode testtrack LEVEL`: the editor's test race of the level from the main menu, driven by
// the script until the mode has gone back to the menus; the lines tell what the loading screen
// showed, the riders, and where it landed:
//   "testtrack label TEXT track NAME riders N starts S" (TEXT's line breaks as \n; S the gate
//   drops seen),
//   "testtrack back MENU syncing on|off".
#include <fmt/format.h>

#include "app/dev/DevMenu.h"
#include "app/dev/DevModeHarness.h"
#include "app/dev/DevModeKinds.h"
#include "core/GameObject.h"
#include "engine/ui/Text.h"
#include "level/manager/LevelManager.h"
#include "menus/mainmenu/MainMenu.h"
#include "net/NetObjects.h"
#include "race/core/GameMode.h"
#include "race/modes/TestTrackMode.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

using LevelEditor::TestTrackMode;

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

class TestTrackDriver : public engine::Component {
 public:
  std::string input;
  DevMenuHarness::ScriptPlayer* script = nullptr;
  engine::Handle<engine::Component> mode;
  std::string label, track;
  bool racing = false, concluded = false, scriptDone = false;

 protected:
  void Update() override {
    if (concluded) {
      if (scriptDone) {
        concluded = false;
        DevMode::kinds::Done();
      }
      return;
    }
    // What the loading screen shows, taken while it shows it.
    if (LoadingScreen* screen = LoadingScreen::weakInstance(); screen && screen->isShowing() && !racing) {
      // One line: the label's line break written as \n.
      if (screen->gameModeLabel) label = Escaped(screen->gameModeLabel->text());
      if (!screen->trackName().empty()) track = screen->trackName();
    }
    if (!racing) {
      auto* found = engine::FindObjectOfType<TestTrackMode>();
      if (!found || !found->isLoaded) return;
      racing = true;
      mode = engine::Handle<engine::Component>(found);
      DevMode::kinds::SetRacing();
      DevMode::harness::StartInput(*found, input, script);
      riders_ = static_cast<int>(found->players.size());
      return;
    }
    if (auto* m = static_cast<TestTrackMode*>(mode.Get())) {
      // A start is the race clock's going from still to running: once per gate drop.
      const bool started = m->gameCore && m->gameCore->hasRaceStarted;
      if (started && !wasStarted_) ++starts_;
      wasStarted_ = started;
      return;
    }
    LoadingScreen* screen = LoadingScreen::weakInstance();
    if ((screen && screen->isShowing()) || !Menu<>::current()) return;
    concluded = true;
    const bool scriptRuns = script && !scriptDone;
    DevMode::kinds::Conclude(
        {fmt::format("testtrack label {} track {} riders {} starts {}", label, track, riders_, starts_),
         fmt::format("testtrack back {} syncing {}", Menu<>::current()->gameObject().name,
                     ZarnNet::Net().isSyncingAllowed ? "on" : "off")},
        scriptRuns);
    if (!scriptRuns) concluded = false;
  }

 private:
  int riders_ = 0, starts_ = 0;
  bool wasStarted_ = false;
};

}  // namespace

namespace DevMode::kinds {

std::optional<std::string> CheckTestTrackArgs(const std::vector<std::string>& args) {
  if (args.size() != 2 || args[1].empty()) return std::string("--dev-mode testtrack: expected LEVEL");
  return std::nullopt;
}

void StartTestTrack(const std::vector<std::string>& args, const std::string& input,
                    DevMenuHarness::ScriptPlayer* script) {
  auto* driver = DevMode::harness::MakeDriver<TestTrackDriver>("DevModeTestTrack", input, script);
  engine::Handle<engine::Component> alive(driver);
  Menu<MainMenu>::OpenImmediate();
  LevelManager::LoadLevelMeta(alive, args[1])
      .Then([](const LevelManager::MetaRef& meta) {
        if (!meta) return Fail("Developer mode: no level metadata");
        TestTrackMode::StartGame(meta, PlayerData().equipment.data);
      })
      .Fail([id = args[1]](const Tessolt::Value& r) {
        Fail("Developer mode: the level " + id + " has no metadata: " + DevMode::harness::ReasonText(r));
      });
}

}  // namespace DevMode::kinds
