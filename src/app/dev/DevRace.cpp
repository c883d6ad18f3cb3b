#include "app/dev/DevRace.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

#include "app/dev/DevMenu.h"
#include "app/dev/ScriptFile.h"
#include "core/Application.h"
#include "core/GameObject.h"
#include "engine/input/Input.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/util/SharedRandom.h"
#include "garage/BikePart.h"
#include "garage/SledEquipment.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "level/environments/Environments.h"
#include "level/manager/DevLevel.h"
#include "level/manager/LevelManager.h"
#include "race/core/GameMode.h"
#include "race/core/PausePopup.h"
#include "race/core/hud/HUD.h"
#include "race/core/RaceButtons.h"
#include "race/opponents/LocalReplayCache.h"
#include "race/opponents/RandomProfileGenerator.h"
#include "race/core/Rewind.h"
#include "menus/endrace/EndRaceMenu.h"
#include "ui/framework/LoadingScreen.h"
#include "foundation/localization/LocalizationManager.h"
#include "race/participant/Player.h"
#include "race/presentation/audio/PlayerAudio.h"
#include "race/presentation/camera/CameraLog.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/presentation/compose/SledPartAtlasBuilder.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Equipment.h"

namespace {

using DevRace::State;

State gState = State::Idle;
std::string gText;
int gExit = 1;

constexpr int kScriptPad = 0;
// The finger of a script's clicks, apart from the script's own touches.
constexpr int kClickFinger = 90;
constexpr const char* kTemplate = "DevRace";

void Fail(const std::string& text) {
  gState = State::Failed;
  gText = text;
  gExit = 1;
  engine::Log::Error(text);
}

std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  return Tessolt::ValueText(reason);
}

bool IsDoneState() { return gState == State::Finished || gState == State::NotFinished || gState == State::Failed; }

using ScriptFile::Trim;

// A ghost's name tag: a made-up name per start slot, the same every run.
std::string GhostName(size_t index) {
  const auto& first = RandomProfileGenerator::names().firstNames;
  if (first.empty()) return fmt::format("Ghost {}", index + 1);
  return RandomProfileGenerator::Capitalise(first[(index * 7 + 3) % first.size()]);
}

class DevRaceMode : public PlayMode<DevRaceMode> {
 public:
  DevRace::Options options;
  DevRace::Script script;
  bool hold = false;
  size_t nextEvent = 0;
  double loadedSeconds = 0;
  // Fixed steps since the race began: a script that never starts the race still ends.
  long long steps = 0;
  ReplayRef finishedRun;
  // In the window: the end screen shows its table until Enter or Escape (or its continue).
  bool awaitingEnd = false;
  std::string endText;
  // In the window, before the race starts: what starts it.
  engine::Handle<engine::GameObject> waitingLabel;
  // A script's click, released on the next frame.
  std::optional<engine::Vector2> clickRelease;

  std::string raceId() const override { return options.levelId; }
  bool isRewindEnabled() const override { return true; }
  // The developer race proper; from the developer menu it is raced as a player races.
  bool isDeveloperTestMode() const override { return !options.fromMenu; }
  bool allowNitro() const override { return true; }
  bool showPlayerNames() const override { return true; }
  // The back key: the end screen's leaving while it waits, else the pause (or its resume).
  void OnBackButton() override {
    if (awaitingEnd && EndRaceMenu::instance() && EndRaceMenu::instance()->shown() == EndRaceMenu::Shown::Open) {
      engine::Log::Debug("End-of-race screen: left by key");
      EndRun();
      return;
    }
    BackToPause();
  }

  // The tags show until shortly after the start and again on a restart.
  void OnStartRace() override {
    PlayMode<DevRaceMode>::OnStartRace();
    HideNameTags(nameTagHideDelay);
  }
  void OnRestart(float distanceTraveled) override {
    PlayMode<DevRaceMode>::OnRestart(distanceTraveled);
    ShowNameTags();
  }

  engine::Routine DelayedFinishRace() override {
    UserTrackResult result = BeginGenericFinish(*this);
    // The podium's confetti for the place at the line (0-based).
    if (RaceCamera* camera = raceCamera(); camera && PlaceIndex(result) >= 0)
      camera->StartConfettiFX(PlaceIndex(result));
    while (!CurrentPlayerHasStopped(*this)) co_await engine::NextFrame{};
    EndRaceMusic(result);
    // The closed run stays this object once the finish has started the next recording.
    finishedRun = currentPlayer() ? currentPlayer()->recording : nullptr;
    EndGenericFinish(*this, std::move(result));
    Conclude();
  }

  void Update() override {
    PlayMode<DevRaceMode>::Update();
    if (!isLoaded || IsDoneState()) return;
    if (waitingLabel) waitingLabel->SetActive(!gameCore->hasRaceStarted);
    if (awaitingEnd) UpdateEndScreen();
    // Frames, not race time: a script goes on while the race is paused or rewound. A frame
    // counts at most as long as the race's clock lets it, so a slow window keeps them in step.
    loadedSeconds += std::min(engine::Time::unscaledDeltaTime(), engine::Time::maximumDeltaTime());
    // Injected now, the events count from the next frame on. One event a frame for each key,
    // finger, pad button or axis: a slow frame that reached a touch's down, move and up at once
    // would show the screen only where it ended; later events wait with it, in their order.
    if (clickRelease) {
      engine::Input::InjectTouch(kClickFinger, engine::TouchPhase::Ended, *clickRelease);
      clickRelease.reset();
    }
    std::vector<std::pair<int, int>> sources;
    while (nextEvent < script.events.size() && script.events[nextEvent].time <= loadedSeconds) {
      const DevRace::Event& e = script.events[nextEvent];
      const std::pair<int, int> source = DevRace::SourceOf(e);
      if (std::find(sources.begin(), sources.end(), source) != sources.end()) break;
      if (e.kind == DevRace::Event::Kind::Click && !PressClick(e)) break;
      sources.push_back(source);
      DevRace::Inject(script.events[nextEvent++], kScriptPad);
    }
  }

  void FixedUpdate() override {
    PlayMode<DevRaceMode>::FixedUpdate();
    if (!isLoaded || IsDoneState() || !currentPlayer()) return;
    ++steps;
    const float t = gameCore->raceClock.pausableTime;
    if (t >= DevRace::kMaxRaceSeconds || steps > static_cast<long long>(DevRace::kMaxRaceSeconds * 60) + 600) {
      gState = State::NotFinished;
      gExit = 1;
      gText = fmt::format("not-finished {} distance {:.6f}", options.levelId, currentPlayer()->distanceTraveled());
    }
  }

 private:
  static int PlaceIndex(const UserTrackResult& finished) {
    UserTrackResult sorted = finished;
    sorted.Sort();
    for (size_t i = 0; i < sorted.players.size(); ++i)
      if (sorted.players[i].type == UserTrackResult::PlayerType::Player) return static_cast<int>(i);
    return -1;
  }

  // The delayed finish: the sounds' end-of-race state, then "jingle" after a win, else "loop".
  static void EndRaceMusic(const UserTrackResult& finished) {
    UserTrackResult sorted = finished;
    sorted.Sort();
    const bool won = !sorted.players.empty() && sorted.players.front().type == UserTrackResult::PlayerType::Player;
    Audio::OnDelayedEndRace();
    if (won)
      Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 0, true, 0, "jingle");
    else
      Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 2, true, 2, "loop");
  }

  // Taps the click's object; false while it waits to show (past the wait, the run fails).
  bool PressClick(const DevRace::Event& e) {
    const std::optional<engine::Vector2> at = DevMenuHarness::ClickPoint(e.name);
    if (!at) {
      if (loadedSeconds - e.time >= DevRace::kClickWaitSeconds)
        Fail(fmt::format("--input: {:.3f} click {}: no active object of that name", e.time, e.name));
      return false;
    }
    engine::Log::Debug(fmt::format("Developer race: click {} at {:.1f},{:.1f}", e.name, at->x, at->y));
    engine::Input::InjectTouch(kClickFinger, engine::TouchPhase::Began, *at);
    clickRelease = *at;
    return true;
  }

  void UpdateEndScreen() {
    EndRaceMenu* menu = EndRaceMenu::instance();
    if (!menu || menu->shown() == EndRaceMenu::Shown::Closed) {
      // A rewind from the screen took the race back: it goes on to another finish.
      awaitingEnd = false;
      return;
    }
    // Escape comes through the back key (OnBackButton).
    if (menu->shown() == EndRaceMenu::Shown::Open && engine::Input::GetKeyDown(engine::KeyCode::Return)) {
      engine::Log::Debug("End-of-race screen: left by key");
      EndRun();
    }
  }

  void EndRun() {
    awaitingEnd = false;
    if (EndRaceMenu* menu = EndRaceMenu::instance()) menu->Close();
    gText = endText;
    gState = State::Finished;
    gExit = 0;
  }

  void ShowEndScreen(const UserTrackResult& result) {
    EndRaceMenu& menu = EndRaceMenu::Open();
    menu.InitGeneralPlayMode(this, result);
    menu.onContinue = [this] { EndRun(); };
    menu.beforeRewind = [this] { RestoreFinishedRun(); };
    menu.Show(endText);
    awaitingEnd = true;
  }

 public:
  // The end screen's rewind scrubs the run that just finished (the finish started a new one).
  void RestoreFinishedRun() {
    if (awaitingEnd && finishedRun && currentPlayer())
      currentPlayer()->recording = std::make_shared<::Replay>(*finishedRun);
  }

 private:
  void Conclude() {
    if (!lastResult) return;
    UserTrackResult result = *lastResult;
    result.Sort();
    size_t place = 0;
    for (size_t i = 0; i < result.players.size(); ++i)
      if (result.players[i].type == UserTrackResult::PlayerType::Player) place = i + 1;
    std::string text = fmt::format("place {} of {} time {:.3f}", place, result.players.size(),
                                   currentPlayer() ? currentPlayer()->raceTime() : 0.0f);
    for (size_t i = 0; i < result.players.size(); ++i) {
      const auto& row = result.players[i];
      text += fmt::format("\n{}\t{}\t{}\t{:.3f}", i + 1,
                          row.type == UserTrackResult::PlayerType::Player ? "player" : "ghost", row.username, row.time);
    }
    if (!SaveRun()) return;
    endText = std::move(text);
    // From the menus, the finish goes back to them.
    if (options.fromMenu) {
      ExitToMenu();
      return;
    }
    // Headless runs end at once; in the window the player reads the table first.
    if (engine::Application::isHeadless()) {
      EndRun();
      return;
    }
    ShowEndScreen(result);
  }

  bool SaveRun() {
    if (options.saveReplay.empty() && options.cacheReplay.empty()) return true;
    if (!finishedRun || finishedRun->frameCount() == 0) {
      Fail("Developer race '" + options.levelId + "': the finished run has no recording");
      return false;
    }
    if (!options.saveReplay.empty()) {
      const std::vector<uint8_t> bytes = finishedRun->Serialize();
      std::ofstream out(options.saveReplay, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      out.close();
      if (!out) {
        Fail("--save-replay: cannot write " + options.saveReplay);
        return false;
      }
    }
    if (!options.cacheReplay.empty()) {
      try {
        LocalReplayCache::SaveReplay(options.cacheReplay, *finishedRun);
      } catch (const std::exception& e) {
        Fail(std::string("--cache-replay: ") + e.what());
        return false;
      }
    }
    return true;
  }
};

DevRaceMode* gMode = nullptr;

Tessolt::Promise<> AddGhost(DevRaceMode* mode, ReplayRef run, size_t slot) {
  Tessolt::Deferred<> loaded;
  Player* ghost = Player::InstantiateReplay(loaded, *mode->gameCore->track, std::move(run), false);
  ghost->username = GhostName(slot);
  mode->AddPlayer(ghost);
  return loaded.Promise();
}

// The race opens once every participant's looks stand (or would not load): nothing steps
// before, so the gate never opens on a half-made sled.
void OpenWhenLoaded(DevRaceMode* mode, const std::vector<Tessolt::Promise<>>& participants) {
  auto left = std::make_shared<size_t>(participants.size() + 1);
  engine::Handle<engine::Component> alive(mode);
  auto begin = [mode, alive] {
    if (!alive) return;
    // The race's sleds are composed: the atlas rig goes, as the loading screen's start does.
    SledPartAtlasBuilder::Destroy();
    // The first attempt begins from the gate now, whatever the frames of loading did.
    mode->gameCore->Restart();
    // The race audio, with every participant in it, and the saved rider's voice.
    PlayerAudio::UpdateVoiceActor(PlayerData().equipment.data.rider.isMale);
    Audio::OnEnterRace(mode->level);
    mode->isLoaded = true;
    // The short start: the camera glides in from its clip's offset onto the rider.
    if (RaceCamera* camera = mode->raceCamera()) camera->PlayStartAnimation();
    RaceEscape::SetRaceRunning(true);
    if (!mode->options.fromMenu) gState = State::Racing;
  };
  auto arrived = [mode, alive, left, begin] {
    if (--*left > 0 || !alive) return;
    if (!mode->options.fromMenu) return begin();
    // The loading screen's start button begins it.
    LoadingScreen* screen = LoadingScreen::weakInstance();
    if (!screen) return begin();
    screen->AddOnRaceEntered(begin);
    screen->OnFinishedLoading();
  };
  for (const Tessolt::Promise<>& p : participants) {
    // A handler added to a settled promise never runs: a settled one counts now.
    if (p.State() != Tessolt::DeferredState::Pending) {
      arrived();
      continue;
    }
    p.Finally(arrived);
  }
  arrived();
}

void BeginRace(DevRaceMode* mode, ReplayRef cachedGhost) {
  // The race music draws its playlist before the shared generator is seeded for the race.
  Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 4, false, 0);
  // The same sleds, names and run every time.
  ZarnothUtils::SharedRandom::InitState(mode->options.seed.value_or(DevRace::kSeed));
  ZarnNet::Glimra::UserData::Equipment equipment;
  if (mode->options.tier) {
    equipment.bikeTier = *mode->options.tier;
    equipment.bikes[*mode->options.tier] = BikeTools::CreateBasic(*mode->options.tier);
  }
  Tessolt::Deferred<> loaded;
  std::vector<Tessolt::Promise<>> participants{loaded.Promise()};
  Player* player = Player::InstantiateLocalPlayer(loaded, equipment, *mode->gameCore->track, true, !mode->options.tier,
                                                  PlayerGravity::GravitySettings{}, mode);
  if (player->username.empty()) player->username = "You";
  mode->AddPlayer(player);
  mode->currentPlayer(player);
  if (!mode->options.cameraLog.empty()) {
    RaceCamera* camera = mode->raceCamera();
    if (!camera) {
      Fail("--camera-log: the level has no race camera");
      return;
    }
    if (const auto error = camera->OpenCameraLog(mode->options.cameraLog)) {
      Fail("--camera-log: " + *error);
      return;
    }
  }

  size_t slot = 0;
  const auto& stored = mode->level->levelData ? mode->level->levelData->replays : std::vector<LevelReplayRef>{};
  const size_t wanted = mode->options.ghosts ? static_cast<size_t>(std::max(0, *mode->options.ghosts)) : stored.size();
  for (const LevelReplayRef& r : stored) {
    if (slot >= wanted) break;
    auto run = std::dynamic_pointer_cast<Replay>(r);
    if (!run || run->frameCount() == 0) continue;
    participants.push_back(AddGhost(mode, run, slot++));
  }
  if (cachedGhost) participants.push_back(AddGhost(mode, std::move(cachedGhost), slot++));

  // The player's own controls: the racing HUD's touch panel, then the keys and pads.
  HUD::instance()->game()->ApplySettings();
  HUD::instance()->ShowGame(mode);
  if (mode->script.usesPad()) engine::Input::InjectPadAdded(kScriptPad, "Script pad");
  if (mode->hold) mode->harnessInput = [](GameInput& input) { input.SetThrottle(true); };

  if (!engine::Application::isHeadless()) {
    // Said on the HUD until the race starts.
    HUDGame* racing = HUD::instance()->game();
    auto label = engine::CreateUIObject("WaitingForThrottle",
                                        racing->safeArea ? &racing->safeArea->transform() : &racing->transform());
    auto* rt = engine::AsRect(*label);
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 160});
    rt->SetSizeDelta({1400, 120});
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 64;
    text->bold = true;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = engine::Color::white();
    text->outlineWidth = 4;
    text->outlineColor = {0.05f, 0.08f, 0.16f, 1.0f};
    text->raycastTarget = false;
    text->SetText(LocalizationManager::GetTranslation("HUD/DevRace/WaitingForThrottle"));
    mode->waitingLabel = engine::Handle<engine::GameObject>(label.Get());
  }

  OpenWhenLoaded(mode, participants);
}

}  // namespace

namespace DevRace {

std::optional<Event> Script::ParseLine(std::string line) {
  line = ScriptFile::Bare(line);
  if (line.empty()) return std::nullopt;
  auto bad = [](const std::string& what) { return std::runtime_error(what); };
  std::istringstream fields(line);
  Event e;
  std::string kind, verb;
  if (!(fields >> e.time >> kind >> verb) || !std::isfinite(e.time) || e.time < 0)
    throw bad("expected \"T key|touch|pad ...\" with T seconds, 0 or more");
  std::string rest;
  if (kind == "key") {
    if (verb != "down" && verb != "up") throw bad("expected \"T key down|up NAME\"");
    std::getline(fields, rest);
    const auto key = engine::KeyCodeFromName(Trim(rest));
    if (!key) throw bad("unknown key \"" + Trim(rest) + "\"");
    e.kind = Event::Kind::Key;
    e.key = *key;
    e.down = verb == "down";
  } else if (kind == "click") {
    if (fields >> rest) throw bad("expected \"T click NAME\"");
    e.kind = Event::Kind::Click;
    e.name = verb;
  } else if (kind == "touch") {
    e.kind = Event::Kind::Touch;
    std::string phase;
    std::istringstream idField(verb);
    if (!(idField >> e.finger) || !(fields >> phase >> e.x >> e.y) || (fields >> rest) || e.finger < 0 ||
        !std::isfinite(e.x) || !std::isfinite(e.y) || e.x < 0 || e.x > 1280 || e.y < 0 || e.y > 720)
      throw bad("expected \"T touch ID down|move|up X Y\" within 1280x720");
    if (phase == "down")
      e.phase = engine::TouchPhase::Began;
    else if (phase == "move")
      e.phase = engine::TouchPhase::Moved;
    else if (phase == "up")
      e.phase = engine::TouchPhase::Ended;
    else
      throw bad("expected \"T touch ID down|move|up X Y\"");
  } else if (kind == "pad") {
    std::string name;
    if (!(fields >> name >> e.value) || (fields >> rest) || !std::isfinite(e.value) || std::abs(e.value) > 1)
      throw bad("expected \"T pad button|axis NAME V\" with V in -1..1");
    if (verb == "button") {
      const auto b = engine::PadButtonFromName(name);
      if (!b) throw bad("unknown pad button \"" + name + "\"");
      e.kind = Event::Kind::PadButton;
      e.button = *b;
    } else if (verb == "axis") {
      const auto a = engine::PadAxisFromName(name);
      if (!a) throw bad("unknown pad axis \"" + name + "\"");
      e.kind = Event::Kind::PadAxis;
      e.axis = *a;
    } else {
      throw bad("expected \"T pad button|axis NAME V\"");
    }
  } else {
    throw bad("unknown input \"" + kind + "\" (key, touch or pad)");
  }
  return e;
}

Script Script::Parse(const std::string& text) {
  Script s;
  s.events = ScriptFile::ParseLines<Event>(
      text, [](const ScriptFile::Line& line) { return ParseLine(line.text); }, [](const Event& e) { return e.time; });
  return s;
}

void Inject(const Event& e, int pad) {
  switch (e.kind) {
    case Event::Kind::Key:
      engine::Input::InjectKey(e.key, e.down);
      break;
    case Event::Kind::Touch:
      engine::Input::InjectTouch(e.finger, e.phase, {e.x, e.y});
      break;
    case Event::Kind::PadButton:
      engine::Input::InjectPadButton(pad, e.button, e.value != 0);
      break;
    case Event::Kind::PadAxis:
      engine::Input::InjectPadAxis(pad, e.axis, e.value);
      break;
    case Event::Kind::Click:
      break;
  }
}

std::pair<int, int> SourceOf(const Event& e) {
  switch (e.kind) {
    case Event::Kind::Key:
      return {0, static_cast<int>(e.key)};
    case Event::Kind::Touch:
      return {1, e.finger};
    case Event::Kind::PadButton:
      return {2, static_cast<int>(e.button)};
    case Event::Kind::PadAxis:
      return {3, static_cast<int>(e.axis)};
    case Event::Kind::Click:
      return {4, 0};
  }
  return {5, 0};
}

bool Script::usesPad() const {
  return std::any_of(events.begin(), events.end(),
                     [](const Event& e) { return e.kind == Event::Kind::PadButton || e.kind == Event::Kind::PadAxis; });
}

bool Start(const Options& options, Tessolt::Promise<> startup) {
  gState = State::Loading;
  gText.clear();
  gExit = 1;
  Script script;
  const bool hold = options.input == "hold";
  if (!options.input.empty() && !hold) {
    auto loaded = ScriptFile::Load<Script>("--input", options.input, Script::Parse);
    if (!loaded.script) {
      Fail(loaded.error);
      return false;
    }
    script = std::move(*loaded.script);
  }
  if (options.tier && (*options.tier < 1 || *options.tier > BikePart::maxTier)) {
    Fail(fmt::format("--tier: must be 1..{}", BikePart::maxTier));
    return false;
  }
  if (!options.cameraLog.empty()) {
    // Refused before the level loads, not twenty seconds into the race.
    CameraLog probe;
    if (const auto error = probe.Open(options.cameraLog)) {
      Fail("--camera-log: " + *error);
      return false;
    }
  }
  if (options.ghosts && *options.ghosts < 0) {
    Fail("--ghosts: must be 0 or more");
    return false;
  }
  LevelEnvironments::RegisterAll();
  LevelManager* manager = LevelManager::instance();
  if (!manager) {
    Fail("Developer race '" + options.levelId + "': the level manager could not be made");
    return false;
  }
  engine::DontDestroyOnLoad(manager->gameObject());
  GameModeTemplates::Register<DevRaceMode>(kTemplate);
  gMode = DevRaceMode::Create(kTemplate);
  if (!gMode) {
    Fail("Developer race '" + options.levelId + "': the mode could not be made");
    return false;
  }
  gMode->options = options;
  gMode->script = std::move(script);
  gMode->hold = hold;
  engine::Handle<engine::Component> host(manager);
  DevRaceMode* mode = gMode;
  const std::string levelId = options.levelId;
  auto race = [mode](ReplayRef cachedGhost) {
    mode->gameCore->LoadLevel(mode->options.levelId, -1)
        .Then([mode, cachedGhost](Level* level) {
          mode->level = level;
          level->Batch();
          BeginRace(mode, cachedGhost);
        })
        .Fail([mode](const Tessolt::Value& r) {
          const std::string& id = mode->options.levelId;
          const std::string head = "Developer race '" + id + "'";
          // A level that never loaded says where it was looked for; one that failed later says why.
          const std::string loadFailed = "The level '" + id + "' could not be loaded: ";
          const std::string reason = ReasonText(r);
          Fail(reason.rfind(loadFailed, 0) == 0 ? DevLevel::LoadFailureText(head, id, reason.substr(loadFailed.size()))
                                                : head + ": " + reason);
        });
  };
  auto load = [host, race, mode] {
    if (mode->options.cacheGhost.empty()) return race(nullptr);
    LocalReplayCache::LoadReplay(host, mode->options.cacheGhost)
        .Then([race](ReplayRef ghost) { race(std::move(ghost)); })
        .Fail([mode](const Tessolt::Value& r) {
          Fail("--cache-ghost " + mode->options.cacheGhost + ": " + ReasonText(r));
        });
  };
  startup.Finally([host, load, levelId] {
    LevelManager::instance()->LoadBundledLevelMetas(host).Then(load).Fail([levelId](const Tessolt::Value& r) {
      Fail("Developer race '" + levelId + "': the built-in level list could not be read: " + ReasonText(r));
    });
  });
  return true;
}

bool StartFromMenu(const std::string& levelId) {
  // The harness's own result stays that of the menus: this mode's state is its own.
  const State kept = gState;
  const std::string keptText = gText;
  const int keptExit = gExit;
  Options options;
  options.levelId = levelId;
  options.fromMenu = true;
  Tessolt::Deferred<> now;
  const bool started = Start(options, now.Promise());
  now.Resolve();
  if (!started) engine::Log::Error("The developer menu's race could not start: " + gText);
  gState = kept;
  gText = keptText;
  gExit = keptExit;
  return started;
}

State state() { return gState; }

bool IsDone() { return IsDoneState(); }

const std::string& resultText() { return gText; }

int exitCode() { return gExit; }

}  // namespace DevRace
