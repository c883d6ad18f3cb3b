// The game's entry point: command line, the window (or the headless surface) and the frame loop.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"

#include <filesystem>
#include <fstream>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dev/DevRace.h"
#include "app/dev/DevMyTracks.h"
#include "app/dev/DevAi.h"
#include "app/dev/DevAds.h"
#include "app/dev/DevAvatars.h"
#include "app/dev/DevMenu.h"
#include "app/dev/DevMode.h"
#include "app/dev/DevModeKinds.h"
#include "app/dev/StartScript.h"
#include "app/dev/UiAudit.h"
#include "ads/consent/ConsentObjects.h"
#include "app/dev/DevRide.h"
#include "app/RaceResources.h"
#include "app/ServiceWiring.h"
#include "app/EntryPoint.h"
#include "app/ZarnLogger.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Time.h"
#include "engine/ApplicationEvents.h"
#include "engine/Graphics.h"
#include "core/Log.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputEvents.h"
#include "engine/render/DebugLines.h"
#include "engine/render/DeviceInfo.h"
#include "foundation/files/PathUtil.h"
#include "level/manager/DevLevel.h"
#include "platform/notifications/Notifications.h"
#include "platform/PlatformObjects.h"
#include "platform/purchases/LocalStore.h"
#include "platform/signin/SignInToken.h"
#include "menus/mainmenu/MainMenu.h"
#include "progression/challenges/TrackChallenge.h"
#include "progression/missions/CareerQueries.h"
#include "net/DevAnswers.h"
#include "net/endpoints/DuelEndpoints.h"
#include "progression/missions/MissionManager.h"
#include "race/mods/ModsDevKeys.h"
#include "race/presentation/audio/Audio.h"
#include "userdata/BetaLogic.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace {

struct Options {
  bool headless = false;
  std::optional<long long> frames;
  std::string screenshot;
  std::string dataDir;
  std::string cacheDir;
  std::string contentDir;
  std::string backend;
  std::string devLevel;
  std::string devRide;
  DevRace::Options devRace;
  std::string devMenu;
  std::string devEditor;
  std::string devTab;
  std::optional<int> devDuelSeconds;
  std::string devAnswers;
  std::string devUploadDir;
  std::vector<std::string> devUsers;
  std::string profileUser;
  std::vector<std::string> devMode;
  std::string input;
  std::string devAds;
  std::optional<int> ghosts;
  std::string audioLog;
  std::optional<int> devAi;
  std::string devAiKind = "fuzzy";
  std::string intent;
  std::string ipService;
  std::string geoipService;
  std::string storeDir;
  std::string signInKeyFile;
  std::string deviceSafeArea;
  int deviceMemory = 0;  // MB; 0: the device's own
  std::string missionLog;
  bool printChallenges = false;
  bool unlockDailyGoals = false;
  bool devUnlock = false;
  bool challengeAreas = false;
  bool debugLines = false;
  bool verbose = false;
  bool uiAudit = false;
  std::string recordFrames;
  double recordSeconds = 15;
  int startLocation = 0;
};

// Exit codes: a run that failed (the developer level, the screenshot), a start refused.
constexpr int kRunFailed = 1;
constexpr int kStartRefused = 2;

// How long a run waits past --frames for the developer level to stand.
constexpr long long kReadyWaitFrames = 30 * 60;

void Refuse(const std::string& text) { std::fprintf(stderr, "glimra: %s\n", text.c_str()); }

// Window events: the close button quits, minimising, losing focus or going to the background
// pauses and coming back resumes (engine/ApplicationEvents.h). Input events go to the engine's
// input, which makes the next frame's touches, keys and pads from them; Escape is the back key
// there (ui/framework/BackButtonHandler.h), which ends a developer view where no screen takes it.
void PollWindowEvents(const engine::Graphics& graphics) {
  int w = 0, h = 0;
  SDL_GetWindowSize(graphics.window(), &w, &h);
  engine::InputEvents::SetWindowSize(w, h, graphics.width(), graphics.height());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    engine::InputEvents::Handle(e);
    engine::ApplicationEvents::Handle(e);
  }
}

int Run(const Options& opt) {
  using engine::Application;
  engine::Log::SetDebugEnabled(opt.verbose);
  Application::SetHeadless(opt.headless);
  if (opt.deviceMemory > 0) {
    engine::DeviceInfo info = engine::DeviceInfo::current();
    info.systemMemoryMB = opt.deviceMemory;
    engine::DeviceInfo::Override(info);
  }
  if (!opt.deviceSafeArea.empty())
    engine::DeviceInfo::OverrideSafeAreaInsets(*engine::DeviceInfo::ParseSafeAreaInsets(opt.deviceSafeArea));
  if (!opt.dataDir.empty()) Application::SetPersistentDataPath(opt.dataDir);
  // The cache: --cache-dir, else $XDG_CACHE_HOME/glimra when that is set (the default path
  // already), else it goes with the data folder.
  const char* xdgCache = std::getenv("XDG_CACHE_HOME");
  if (!opt.cacheDir.empty())
    Application::SetTemporaryCachePath(opt.cacheDir);
  else if (!(xdgCache && *xdgCache) && !opt.dataDir.empty())
    Application::SetTemporaryCachePath((std::filesystem::path(opt.dataDir) / "cache").string());
  if (!opt.contentDir.empty()) Application::SetContentPath(opt.contentDir);
  if (auto problem = glimra::app::CheckDataFolder(Application::PersistentDataPath())) {
    Refuse(*problem + (opt.dataDir.empty() ? "" : " (--data-dir)"));
    return kStartRefused;
  }
  if (auto problem = glimra::app::CheckContentFolder(Application::ContentPath())) {
    Refuse(*problem + (opt.contentDir.empty() ? "" : " (--content-dir)"));
    return kStartRefused;
  }
  if (auto problem = glimra::app::CheckBackendUrl(opt.backend)) {
    Refuse(*problem + " (--backend)");
    return kStartRefused;
  }
  // Last of the checks: a start refused for another reason leaves nothing in the folder.
  if (auto problem = glimra::app::LockDataFolder(Application::PersistentDataPath())) {
    Refuse(*problem + (opt.dataDir.empty() ? "" : " (--data-dir)"));
    return kStartRefused;
  }
  Application::SetBackendUrl(opt.backend);
  // A log that cannot be written fails the run, as the camera log does.
  if (!opt.audioLog.empty() && !std::ofstream(opt.audioLog, std::ios::app)) {
    engine::Log::Error("Audio: cannot write the audio log '" + opt.audioLog + "'");
    return kRunFailed;
  }
  engine::ApplicationEvents::InstallQuitSignals();
  glimra::app::WireServices();
  MissionManager::instance().SetLogFile(opt.missionLog);
  missions::career::SetDebugUnlockDailyGoals(opt.unlockDailyGoals);
  engine::DebugLines::SetOn(opt.debugLines);
  if (opt.challengeAreas) {
    TrackChallenge::enableChallengeDebugTools = true;
    TrackChallenge::RegisterDebugResources();
  }
  glimra::app::RegisterRaceResources(Application::ContentPath());
  glimra::app::RegisterInterfaceResources();
  if (auto problem = glimra::app::LoadLevelTable(Application::ContentPath())) {
    Refuse(*problem);
    return kStartRefused;
  }
  platform::Notifications::State().launchIntent = opt.intent;
  platform::purchases::LocalStore::SetStoreDir(opt.storeDir);
  // A key file given but unusable would fail every login later, without a word now.
  if (!opt.signInKeyFile.empty()) {
    try {
      (void)platform::SignInKey::FromFile(opt.signInKeyFile);
    } catch (const platform::SignInKeyError& e) {
      Refuse(std::string(e.what()) + " (--signin-key-file)");
      return kStartRefused;
    }
  }
  platform::PlatformObjects::Edit([&](platform::PlatformObjects& r) { r.signInKeyFile = opt.signInKeyFile; });
  // The start-up sequence: into the main menu, or for a developer harness (no consent, no start
  // mode) up to the point where the harness takes over.
  const bool wantsHarness = !opt.devLevel.empty() || !opt.devRace.levelId.empty() || opt.devAi.has_value() ||
                            !opt.devMenu.empty() || !opt.devEditor.empty() || !opt.devMode.empty() || opt.uiAudit;
  // The beta locks open only for a developer harness, never for a player's run.
  BetaLogic::SetDeveloperUnlock(opt.devUnlock && wantsHarness);
  // The hidden file logger is there from the load on (it leaves at once unless switched on).
  glimra::app::ZarnLogger::CreateAtLoad();
  glimra::app::EntryPoint::SetStartLocation(static_cast<glimra::app::EntryPoint::StartLocation>(opt.startLocation));
  Consent().ipServiceUrl = opt.ipService;
  Consent().geoipServiceUrl = opt.geoipService;
  Tessolt::Promise<> startup =
      wantsHarness ? glimra::app::StartDeveloperStartup() : glimra::app::EntryPoint::Create()->ready();
  startup.Fail([] {});  // start-up logs why it stopped
  // The ordinary start's script drives the game from its first frame.
  const bool wantsStartScript = !wantsHarness && !opt.input.empty();
  if (wantsStartScript && !StartScript::Start(opt.input)) return kRunFailed;
  const bool wantsAds = !wantsHarness && !opt.devAds.empty();
  if (wantsAds && !DevAds::Start(opt.devAds)) return kRunFailed;

  std::unique_ptr<engine::Graphics> graphics =
      opt.headless ? engine::Graphics::CreateHeadless() : engine::Graphics::CreateWindowed("Glimra");
  if (!graphics) return kRunFailed;
  if (!opt.headless) engine::InputEvents::OpenGamePads();
  // Headless runs are silent; their sounds still run on the game clock (and into --audio-log).
  engine::audio::AudioSystem::Start({!opt.headless, Application::ContentPath() + "/Audio", opt.audioLog});
  Audio::EnsureExistance();
  // A developer level run ends once the level stands (or failed), even past --frames: its exit
  // code and its picture are those of the built level, never of one half built.
  // A developer ride builds its level itself and ends with its result line.
  const bool wantsRide = !opt.devRide.empty();
  const bool wantsAi = opt.devAi.has_value() && !wantsRide;
  const bool wantsLevel = !opt.devLevel.empty() && !wantsRide && !wantsAi;
  if (wantsLevel && !DevLevel::Start(opt.devLevel)) return kRunFailed;
  if (wantsRide && !DevRide::Start(opt.devLevel, opt.devRide, startup)) return kRunFailed;
  const bool wantsRace = !opt.devRace.levelId.empty();
  const bool wantsMenu =
      (!opt.devMenu.empty() || !opt.devEditor.empty()) && !wantsRace && !wantsRide && !wantsAi && !wantsLevel;
  const bool wantsAudit = opt.uiAudit;
  if (wantsAudit && !UiAudit::Start(startup)) return kRunFailed;
  if (opt.headless && !opt.frames && !wantsLevel && !wantsRide && !wantsRace && !wantsAi && !wantsMenu && !wantsAds &&
      !wantsAudit) {
    engine::Log::Info(
        "Headless with nothing to end the run (no --frames, developer race or level): it runs until "
        "stopped (Ctrl+C or SIGTERM)");
  }
  if (wantsRace) {
    DevRace::Options race = opt.devRace;
    race.ghosts = opt.ghosts;
    race.input = opt.input;
    if (!DevRace::Start(race, startup)) return kRunFailed;
  }
  if (wantsMenu) DevAvatars::SetUsers(opt.devUsers);
  if (wantsMenu) DevMyTracks::SetTab(opt.devTab);
  if (wantsMenu && !DevMenuHarness::Start({opt.devMenu, opt.input, opt.profileUser, opt.devEditor}, startup))
    return kRunFailed;
  const bool wantsMode = !opt.devMode.empty();
  if (wantsMode && !DevMode::Start({opt.devMode, opt.input, opt.printChallenges}, startup)) return kRunFailed;
  if (wantsAi) {
    DevAi::Config config;
    config.levelId = opt.devLevel;
    config.riders = *opt.devAi;
    config.kind = *DevAi::ParseKind(opt.devAiKind);
    if (!DevAi::Start(config, startup)) return kRunFailed;
  }

  // A watched skill-school run recorded for the lessons: from the teacher's start, every second
  // frame (30 a second), a line "glimra-frames W H" and then each frame as W*H RGBA rows from the
  // top; the run ends once it holds enough.
  const bool wantsRecord = !opt.recordFrames.empty();
  std::FILE* record = nullptr;
  long long recordFrom = -1, recordedFrames = 0;
  const long long recordWanted = std::llround(opt.recordSeconds * 30);
  std::vector<engine::Color32> recordRows;
  if (wantsRecord) {
    record = std::fopen(opt.recordFrames.c_str(), "wb");
    if (!record) {
      engine::Log::Error("Cannot write the recorded frames to " + opt.recordFrames);
      return kRunFailed;
    }
    std::fprintf(record, "glimra-frames %d %d\n", graphics->width(), graphics->height());
    DevMode::kinds::SetWatchRecorded(true);
  }

  int rc = 0;
  bool outOfFrames = false;
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  for (long long frame = 0;; ++frame) {
    engine::ApplicationEvents::PollQuitSignal();
    if (!opt.headless) PollWindowEvents(*graphics);
    // The system's memory, on the game's clock headless and on the wall clock in a window (where
    // it is read while paused too).
    engine::MemoryWatch::Poll(opt.headless ? engine::Time::realtimeSinceStartupAsDouble()
                                           : double(SDL_GetPerformanceCounter()) / double(freq));
    if (Application::quitRequested()) break;
    // Paused (minimised, unfocused, in the background): no frame runs, and the time away is no
    // frame's length once it resumes.
    if (!opt.headless && engine::Engine::isApplicationPaused()) {
      SDL_Delay(20);
      last = SDL_GetPerformanceCounter();
      --frame;
      continue;
    }
    // Nobody can answer the error popup of a headless start.
    if (!wantsHarness && opt.headless && glimra::app::EntryPoint::stage() == glimra::app::StartupStage::Failed) {
      rc = kRunFailed;
      break;
    }
    if (wantsLevel && DevLevel::state() == DevLevel::State::Failed) {
      rc = kRunFailed;
      break;
    }
    if (wantsRide && DevRide::IsDone()) {
      if (DevRide::state() != DevRide::State::Failed) std::printf("%s\n", DevRide::resultLine().c_str());
      rc = DevRide::exitCode();
      break;
    }
    if (wantsRace && DevRace::IsDone()) {
      if (DevRace::state() != DevRace::State::Failed) std::printf("%s\n", DevRace::resultText().c_str());
      rc = DevRace::exitCode();
      break;
    }
    if (wantsStartScript && StartScript::failed()) {
      rc = kRunFailed;
      break;
    }
    if (wantsAds && DevAds::IsDone()) {
      rc = DevAds::exitCode();
      break;
    }
    if (wantsMode && DevMode::IsDone()) {
      rc = DevMode::exitCode();
      break;
    }
    if (wantsRecord && recordedFrames >= recordWanted) break;
    if (wantsAudit && UiAudit::IsDone()) {
      rc = UiAudit::exitCode();
      break;
    }
    if (wantsMenu && DevMenuHarness::IsDone()) {
      rc = DevMenuHarness::exitCode();
      break;
    }
    if (wantsAi && DevAi::IsDone()) {
      if (DevAi::state() == DevAi::State::Failed) {
        rc = kRunFailed;
      } else {
        for (const std::string& line : DevAi::ResultLines()) std::printf("%s\n", line.c_str());
      }
      break;
    }
    if (opt.frames && frame >= *opt.frames) {
      if (!wantsLevel || DevLevel::IsReady()) break;
      if (frame - *opt.frames >= kReadyWaitFrames) {
        engine::Log::Error("Developer level '" + opt.devLevel + "' was not ready after " + std::to_string(frame) +
                           " frames");
        outOfFrames = true;
        rc = kRunFailed;
        break;
      }
    }
    if (opt.headless) {
      engine::Engine::StepFrame();  // the fake clock: exactly 1/60 s
    } else {
      Uint64 now = SDL_GetPerformanceCounter();
      double seconds = frame == 0 ? engine::Engine::kDefaultFrameSeconds : double(now - last) / double(freq);
      last = now;
      engine::Engine::StepFrame(seconds);
    }
    // The advert harness keeps the middle frame of its first advert.
    if (wantsAds && DevAds::TakeKeptFrame() && !opt.screenshot.empty()) {
      graphics->BeginFrame();
      graphics->DrawScene();
      if (!graphics->Screenshot(opt.screenshot)) rc = kRunFailed;
      graphics->EndFrame();
    }
    if (wantsRecord && recordFrom < 0 && DevMode::kinds::WatchedRunStarted()) recordFrom = frame;
    if (wantsRecord && recordFrom >= 0 && frame >= recordFrom && (frame - recordFrom) % 2 == 0) {
      graphics->BeginFrame();
      graphics->DrawScene();
      if (!graphics->ReadFrame(recordRows) ||
          std::fwrite(recordRows.data(), sizeof(engine::Color32), recordRows.size(), record) != recordRows.size()) {
        engine::Log::Error("The recorded frames could not be written to " + opt.recordFrames);
        rc = kRunFailed;
        break;
      }
      graphics->EndFrame();
      ++recordedFrames;
    }
    // A headless ride or advert run draws nothing it does not keep.
    const bool drawsKeptOnly =
        opt.headless &&
        (wantsAds || ((wantsRide || wantsRace || wantsAi || wantsMode) && opt.screenshot.empty()) || wantsRecord);
    if (!drawsKeptOnly) {
      graphics->BeginFrame();
      graphics->DrawScene();
      graphics->EndFrame();
    }
    if (!opt.headless) {
      // Without vertical sync, keep to about 60 frames a second.
      double spent = double(SDL_GetPerformanceCounter() - last) / double(freq);
      if (spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
    }
  }

  if (record && std::fclose(record) != 0 && rc == 0) {
    engine::Log::Error("The recorded frames could not be written to " + opt.recordFrames);
    rc = kRunFailed;
  }
  if (wantsRecord && rc == 0 && recordedFrames < recordWanted) {
    engine::Log::Error("The recording ended after " + std::to_string(recordedFrames) + " of " +
                       std::to_string(recordWanted) + " frames");
    rc = kRunFailed;
  }
  // A window closed (Quit, the close button, --frames) while the start stands failed: the run
  // failed, though its last frame, the error popup, is still written below.
  const bool startFailed = !wantsHarness && glimra::app::EntryPoint::stage() == glimra::app::StartupStage::Failed;
  if (wantsMenu) DevMenuHarness::Stop();
  if (wantsAds && !opt.screenshot.empty()) {
    if (rc == 0 && !DevAds::keptFrameTaken()) {
      engine::Log::Error("No screenshot written: no advert was shown");
      rc = kRunFailed;
    }
  } else if (!opt.screenshot.empty()) {
    if (rc == 0 && wantsLevel && !DevLevel::IsReady()) {
      engine::Log::Error("No screenshot written: developer level '" + opt.devLevel + "' was not ready");
      rc = kRunFailed;
    } else if (rc != 0) {
      engine::Log::Error("No screenshot written: developer level '" + opt.devLevel + "' " +
                         (outOfFrames ? "was not ready" : "failed"));
    } else {
      // The last frame, drawn again from the same state and read back before it is shown.
      graphics->BeginFrame();
      graphics->DrawScene();
      if (!graphics->Screenshot(opt.screenshot)) rc = kRunFailed;
    }
  }
  if (startFailed) rc = kRunFailed;
  engine::Engine::Shutdown();
  // A developer race that could not save the player's files did not end well (the failed write
  // was logged when it happened).
  if ((wantsRace || wantsMode) && rc == 0 && ZarnothUtils::PathUtil::refusedWrites() > 0) {
    engine::Log::Error("Developer race: the player's files could not be saved (the data folder refused " +
                       std::to_string(ZarnothUtils::PathUtil::refusedWrites()) + " write(s))");
    rc = kRunFailed;
  }
  // Any run whose saves met a full disk did not end well: what the player did is not all kept.
  if (rc == 0 && ZarnothUtils::PathUtil::diskFullWrites() > 0) {
    engine::Log::Error("The player's files could not be saved: the disk is full (" +
                       std::to_string(ZarnothUtils::PathUtil::diskFullWrites()) + " write(s) failed)");
    rc = kRunFailed;
  }
  engine::audio::AudioSystem::Shutdown();
  engine::InputEvents::CloseGamePads();
  graphics.reset();
  SDL_Quit();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  SDL_SetMainReady();
  CLI::App app{"Glimra: a side-view snowmobile racing game.", "glimra"};
  Options opt;
  app.add_flag("--headless", opt.headless, "Run without a window or sound on a fixed 1/60 s clock");
  app.add_option("--frames", opt.frames, "Run this many frames, then quit")
      ->check(CLI::Validator(
          [](std::string& v) { return !v.empty() && v[0] != '-' ? std::string() : "must be 0 or more"; }, "N >= 0"));
  app.add_option("--screenshot", opt.screenshot, "Write the last frame to this PNG file");
  app.add_option("--data-dir", opt.dataDir, "Folder of the player's files (default: the XDG data folder)");
  app.add_option("--cache-dir", opt.cacheDir,
                 "Folder of the replay cache (default: $XDG_CACHE_HOME/glimra when set, else DATA_DIR/cache with "
                 "--data-dir, else ~/.cache/glimra)");
  app.add_option("--content-dir", opt.contentDir, "Folder of the shipped read-only data");
  app.add_option("--mission-log", opt.missionLog,
                 "Append every trick and race event the missions hear to this file, one JSON line each");
  app.add_flag("--unlock-daily-goals", opt.unlockDailyGoals, "Unlock the daily goals before the first career win");
  app.add_flag("--dev-unlock", opt.devUnlock,
               "Developer runs only: the beta-locked features open (the editor's props mode, the top bar's locked "
               "buttons)");
  app.add_flag("--challenge-areas", opt.challengeAreas,
               "Draw the bounds challenges' stretches on the track as highlighted boxes (each logged)");
  app.add_flag("--debug-lines", opt.debugLines,
               "Draw the developer lines in the scene (the debug displays' normal, texture-coordinate and "
               "duplicate-point rays)");
  app.add_option("--backend", opt.backend, "Base address of the backend service (default: offline)");
  app.add_option("--dev-level", opt.devLevel, "Developer start: build this level and show it from the start gate");
  app.add_option("--dev-ride", opt.devRide,
                 "With --dev-level: ride it with one participant, driven by this input script or \"hold\"")
      ->needs("--dev-level");
  app.add_option("--dev-race", opt.devRace.levelId,
                 "Developer race on this level: the local rider against the level's ghosts; ends with the end screen");
  app.add_option("--ghosts", opt.ghosts, "With --dev-race: race the level's first N ghosts (default all)")
      ->needs("--dev-race")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--dev-menu", opt.devMenu,
                 "Developer start: the menu background and the main menu, then this menu or popup type over it "
                 "(DevMenu: a menu of every standard popup and a race; DevSceneMenu: the background's views; "
                 "DevWidgetsMenu: one of each widget)")
      ->excludes("--dev-race")
      ->excludes("--dev-level");
  app.add_option("--dev-editor", opt.devEditor,
                 "Developer start: the main menu, then this level file (made a new draft) or draft id opened in "
                 "the track editor; --input scripts run from the editor's first frame")
      ->excludes("--dev-menu")
      ->excludes("--dev-race")
      ->excludes("--dev-level");
  app.add_option("--dev-duel-seconds", opt.devDuelSeconds,
                 "With --dev-menu or --dev-mode: every duel's challenge window lasts N seconds (a cheat flag)")
      ->check(CLI::PositiveNumber);
  app.add_option("--dev-answers", opt.devAnswers,
                 "With --dev-menu or --dev-mode: answer switched-off endpoints from this JSON file (path: answer or "
                 "list of answers); requests go to dev-requests.jsonl and uploads to dev-uploads/ in the data folder");
  app.add_option("--dev-upload-dir", opt.devUploadDir,
                 "With --dev-menu or --dev-mode: the season editor's uploads are copied into this folder, each "
                 "file at DIR/<its key>");
  app.add_option("--dev-users", opt.devUsers, "With --dev-menu DevAvatars: the user ids of its rows, comma-separated")
      ->delimiter(',')
      ->needs("--dev-menu");
  app.add_option("--dev-tab", opt.devTab,
                 "With --dev-menu MyTracksMenu: switch this tab's toggle on (BundledDrafts, LocalDrafts, Drafts, "
                 "Published, All) and show the tab bar")
      ->needs("--dev-menu");
  app.add_option("--profile-user", opt.profileUser, "With --dev-menu ProfilePopup: show this user's profile")
      ->needs("--dev-menu");
  app.add_flag("--ui-audit", opt.uiAudit,
               "Developer check of every screen: opens each registered menu and popup in turn over the main menu "
               "and prints a line \"fault SCREEN KIND PATH ...\" per shown text that is a term key or holds an "
               "unfilled \"{0}\", element past the screen's edge or outside its scroller's view, two texts drawn "
               "over each other, image drawn without a picture (not a plain colour by design) and bar drawn full "
               "below its maximum; exits 1 on any fault")
      ->excludes("--dev-menu")
      ->excludes("--dev-race")
      ->excludes("--dev-level");
  app.add_option(
         "--dev-mode", opt.devMode,
         "Developer start of a race mode as its menu starts it: \"career Z T\" (zone, track), \"dailydash LEVEL "
         "DATE\" (the day YYYY-MM-DD on that level), \"event ID TRACK\" (the backend's event, its 0-based track; a "
         "refused start prints \"failed TEXT\"), \"league FILE TRACK\" (the event file's track on the league's loan "
         "sled), \"watch BOARD LEVEL [N]\" (the board's top N runs, 5 unless given; \"ghost NAME T\" as each "
         "finishes), \"skill SKILL TRACK [FILE]\" (the skill-school track; with --input \"watch\" only its teacher "
         "rides, followed by the camera), \"testtrack LEVEL\" (the editor's test race of the level, until it is "
         "back in the menus); with --input a script of the developer menu's lines (T from the mode's "
         "start) or \"hold\"; "
         "prints the end screen's place and rows, the boards' highscores and the mode's result lines")
      ->expected(1, 8)
      ->excludes("--dev-race")
      ->excludes("--dev-level")
      ->excludes("--dev-menu")
      ->excludes("--ui-audit");
  app.add_flag("--print-challenges", opt.printChallenges,
               "With --dev-mode career: at the end screen \"challenge ID completed|failed|open TEXT\" per track "
               "challenge, then \"saved ID ...\" (the ids the race added to the Missions section)")
      ->needs("--dev-mode");
  app.add_option("--dev-ads", opt.devAds,
                 "The ordinary start, then this script of advert calls, T seconds after the main menu opened "
                 "(\"T level_complete|race_starting MODE\", \"T rewarded PLACEMENT [nopool]\", \"T close\", "
                 "\"T session\"); prints \"T WHAT ARG OUTCOME\" per call and ends once the last settled; "
                 "--screenshot keeps the first advert's middle frame")
      ->excludes("--dev-race")
      ->excludes("--dev-level")
      ->excludes("--dev-menu");
  app.add_option("--input", opt.input,
                 "With --dev-race: an input script file or \"hold\" (full throttle); with --dev-menu: a script of "
                 "the race's lines, \"T click NAME\", \"T text S\", \"T print\", \"T print margins\", \"T print "
                 "background\", \"T print widgets\", \"T print endrace\", \"T print leaderboard\", \"T print career\" "
                 "and \"T kill\"; on the "
                 "ordinary start: the same script, T seconds since the "
                 "game started");
  app.add_option("--save-replay", opt.devRace.saveReplay, "With --dev-race: write the finished run to this file")
      ->needs("--dev-race");
  app.add_option("--cache-replay", opt.devRace.cacheReplay,
                 "With --dev-race: keep the finished run in the replay cache under this name")
      ->needs("--dev-race");
  app.add_option("--cache-ghost", opt.devRace.cacheGhost, "With --dev-race: also race the cached run of this name")
      ->needs("--dev-race");
  app.add_option("--camera-log", opt.devRace.cameraLog,
                 "With --dev-race: write the race camera's place, field of view and followed rider to this CSV file "
                 "every fixed step");
  app.add_option("--tier", opt.devRace.tier, "With --dev-race: the rider's sled tier, a basic sled (glimra-ghostgen)")
      ->needs("--dev-race");
  app.add_option("--seed", opt.devRace.seed, "With --dev-race: the shared generator's seed (glimra-ghostgen)")
      ->needs("--dev-race");
  app.add_option("--audio-log", opt.audioLog,
                 "Write the sounds' plays, stops, volumes, pitches and playlist switches to this file as JSON lines");
  auto* devAi = app.add_option("--dev-ai", opt.devAi,
                               "With --dev-level: race this many computer riders (1 to 8) from an open gate")
                    ->check(CLI::Range(1, DevAi::kMaxRiders))
                    ->needs("--dev-level")
                    ->excludes("--dev-ride");
  app.add_option("--dev-ai-kind", opt.devAiKind,
                 "With --dev-ai: the riders' kind, fuzzy or neural (the shipped genome)")
      ->check(CLI::IsMember({"fuzzy", "neural"}))
      ->needs(devAi);
  app.add_option("--device-safe-area", opt.deviceSafeArea,
                 "Pixels of the screen's left, bottom, right and top edges that the device hides (a notch, a home "
                 "bar), as L,B,R,T; the menus and the HUD keep out of them")
      ->check(CLI::Validator(
          [](std::string& v) {
            return engine::DeviceInfo::ParseSafeAreaInsets(v) ? std::string()
                                                              : "must be L,B,R,T: four whole pixel counts, 0 to 100000";
          },
          "L,B,R,T"));
  app.add_option("--device-memory", opt.deviceMemory,
                 "The device's system memory in MB: texture sizes and the menu background's lighter scenes follow it")
      ->check(CLI::Range(1, 1 << 20));
  app.add_option("--ip-service", opt.ipService,
                 "Address of the public-IP service (https, or http on loopback; default: none, the lookup fails)");
  app.add_option("--geoip-service", opt.geoipService,
                 "Base address of the IP-geolocation service (https, or http on loopback; default: none)");
  app.add_option("--store-dir", opt.storeDir,
                 "Folder of the local in-app purchase store's ledger and key (default: DATA_DIR/platform-store)");
  app.add_option("--signin-key-file", opt.signInKeyFile,
                 "The local sign-in provider's key file (owner-only; default: $GLIMRA_SIGNIN_KEY, then "
                 "DATA_DIR/signin.key)");
  app.add_option("--intent", opt.intent, "Start as if opened from a local notification carrying this intent");
  app.add_flag("--verbose", opt.verbose, "Also write debug lines to the log");
  app.add_option("--start-location", opt.startLocation,
                 "Where the ordinary start goes: 0 the menus (default), 1 a background race of computer riders, 2 "
                 "a test race alone on a generated level, 3 the network riders' genetic training, 4 a developer "
                 "race on a generated level")
      ->check(CLI::IsMember({0, 1, 2, 3, 4}));
  auto* recordFrames =
      app.add_option("--record-frames", opt.recordFrames,
                     "With --headless --dev-mode skill ... --input watch: write the teacher's run to this file, a line "
                     "\"glimra-frames W H\" and then raw RGBA frames (rows from the top), 30 a second from its start "
                     "(glimra-videogen)");
  app.add_option("--record-seconds", opt.recordSeconds, "With --record-frames: this many seconds (default 15)")
      ->check(CLI::Range(0.1, 120.0))
      ->needs(recordFrames);
  app.add_flag("--dev-keys", ModsDevKeys::enabled,
               "Developer keys in a race: K toggles and re-arms the roll cage, H closes the rewind view; on the "
               "main menu: O wipes the mods' progress and mod coins and gives a random chest");
  app.footer(
      "Keys in a race: X or Up throttle, C or Down brake, A/D or Left/Right lean back and forward, W/S lean\n"
      "up and down, Space whip, N nitro, E rocket, R restart, Escape or Backspace pause (again: resume).\n"
      "Pad: A throttle, X or Back brake, left stick or D-pad lean, Y restart, B, Start or Guide pause.\n"
      "Menus and popups: arrows, D-pad or left stick move the selection, Enter or pad A press it; Escape or\n"
      "pad B goes back (on the main menu it asks whether to quit).\n\n"
      "Exit status: 0 when the run ended well, 1 when it failed (start-up, the developer level, the screenshot, a "
      "developer race without a finish in 10 minutes, a log or save that cannot be written), "
      "2 for a usage error or a refused start (the data or content folder, the backend address).");
  GLIMRA_CLI_PARSE(app, argc, argv);
  MainMenu::SetDeveloperKeys(ModsDevKeys::enabled);
  if (!opt.recordFrames.empty() &&
      (!opt.headless || opt.devMode.empty() || opt.devMode[0] != "skill" || opt.input != "watch")) {
    Refuse("--record-frames needs --headless --dev-mode skill SKILL TRACK --input watch");
    return kStartRefused;
  }
  if (opt.devDuelSeconds) {
    if (opt.devMenu.empty() && opt.devMode.empty()) {
      Refuse("--dev-duel-seconds needs --dev-menu or --dev-mode");
      return kStartRefused;
    }
    ZarnNet::Net().debugChallengeSeconds = *opt.devDuelSeconds;
  }
  if (!opt.devAnswers.empty()) {
    if (opt.devMenu.empty() && opt.devMode.empty()) {
      Refuse("--dev-answers needs --dev-menu or --dev-mode");
      return kStartRefused;
    }
    if (auto problem = ZarnNet::DevAnswers::Load(opt.devAnswers)) {
      Refuse("--dev-answers: " + *problem);
      return kStartRefused;
    }
  }
  if (!opt.devUploadDir.empty()) {
    if (opt.devMenu.empty() && opt.devMode.empty()) {
      Refuse("--dev-upload-dir needs --dev-menu or --dev-mode");
      return kStartRefused;
    }
    std::error_code ec;
    std::filesystem::create_directories(opt.devUploadDir, ec);
    if (ec || !std::filesystem::is_directory(opt.devUploadDir)) {
      Refuse("--dev-upload-dir: cannot make the folder " + opt.devUploadDir);
      return kStartRefused;
    }
    platform::PlatformObjects::Edit([&](platform::PlatformObjects& r) { r.uploadDir = opt.devUploadDir; });
  }
  const bool otherHarness = !opt.devLevel.empty() || opt.devAi.has_value();
  if (!opt.input.empty() && otherHarness && opt.devRace.levelId.empty() && opt.devMenu.empty()) {
    Refuse("--input needs --dev-race or --dev-menu, or the ordinary start");
    return kStartRefused;
  }
  if (!opt.devMode.empty()) {
    if (auto problem = DevMode::CheckArgs(opt.devMode)) {
      Refuse(*problem);
      return kStartRefused;
    }
  }
  if (opt.input == "hold" && opt.devRace.levelId.empty() && opt.devMode.empty()) {
    Refuse(opt.devMenu.empty() ? "--input hold is for --dev-race; the ordinary start takes a script file"
                               : "--input hold is for --dev-race; --dev-menu takes a script file");
    return kStartRefused;
  }
  return Run(opt);
}
