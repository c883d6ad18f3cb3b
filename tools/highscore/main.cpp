// glimra-highscore: talks to a backend the way the game does.
//
//   glimra-highscore submit --data-dir D --backend URL --player P --level L --replay FILE [--time T]
//       signs P in with the local sign-in provider (key: --signin-key-file, $GLIMRA_SIGNIN_KEY or
//       D/signin.key),
//       records the run on career-L in D and uploads it through the highscore store:
//       "uploaded BOARD TIME best BEST" (exit 0, the score moved to the cache folder) or
//       "refused RESULT: message" (exit 1, the score kept in the save folder)
//   glimra-highscore board --backend URL BOARD [--around T]
//       one leaderboard page: "rank<TAB>time<TAB>user<TAB>nation" rows

#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Preferences.h"
#include "foundation/files/FileIO.h"
#include "foundation/promise/PromiseFactory.h"
#include "net/NetServices.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/HighscoreManager.h"
#include "net/WebRequest.h"
#include "net/endpoints/CoreEndpoints.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "platform/signin/LocalSignInProvider.h"

namespace {

using ZarnNet::HighscoreManager;

// Frames on the fake clock, waiting on the sockets between them, until done() or the limit.
bool RunFrames(const std::function<bool()>& done, int maxFrames) {
  // The condition is tested before each frame and once more after the last, so an answer that
  // arrives in the final frame still counts.
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    ZarnNet::WebRequest::WaitForNetwork(20);
    engine::Engine::StepFrame();
  }
  return done();
}

// Uses the stream's default six significant digits: 61.23456 prints as 61.2346, and 30.0 as 30.
std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// A listener is built on a component, so an empty script on an object of its own serves as one.
// The object is kept across scene loads so that it lasts as long as the requests tied to it.
ZarnNet::Listener MakeListener() {
  auto host = engine::GameObject::Create("glimra-highscore");
  engine::DontDestroyOnLoad(host);
  return ZarnNet::Listener(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
}

// An empty time means that the replay's own finish time is used.
struct Submit {
  std::string dataDir, backend, player, level, replayFile, signInKeyFile;
  std::optional<double> time;
};

// Problems with the folder, lock, replay or key go to standard error; once sign-in begins, the
// outcome is one "uploaded" or "refused" line on standard output. The exit code is 2 for a lock,
// replay or key problem, and 1 for an unusable data folder or a refusal.
int RunSubmit(const Submit& args) {
  namespace fs = std::filesystem;
  if (auto problem = glimra::app::CheckDataFolder(args.dataDir)) {
    std::cerr << "glimra-highscore: " << *problem << "\n";
    return 1;
  }
  // The lock is taken before anything is loaded from the folder, so that the game or another tool
  // holding it cannot change the scores meanwhile. It is waited for, up to kToolLockWaitSeconds.
  if (auto problem = glimra::app::LockDataFolder(args.dataDir, glimra::app::kToolLockWaitSeconds)) {
    std::cerr << "glimra-highscore: " << *problem << "\n";
    return 2;
  }
  // The paths and the backend URL are set first, because the preferences and the services wired
  // below depend on them.
  engine::Application::SetPersistentDataPath(args.dataDir);
  engine::Application::SetTemporaryCachePath((fs::path(args.dataDir) / "cache").string());
  engine::Application::SetBackendUrl(args.backend);
  engine::Preferences::Reload();
  glimra::app::WireServices();

  // The replay is read and parsed before the sign-in, so an unreadable file ends the run without
  // any request being sent.
  std::vector<std::uint8_t> replay;
  ZarnNet::ReplayFacts facts;
  try {
    replay = ZarnothUtils::FileIO::ReadAllBytes(args.replayFile);
    facts = glimra::app::ReadReplayFacts(replay);
  } catch (const std::exception& e) {
    std::cerr << "glimra-highscore: " << args.replayFile << ": " << e.what() << "\n";
    return 2;
  }
  // Two outcomes are kept apart: an exception means the key lookup failed and is reported with its
  // own text, while an empty result means no key was found and prints the hint from MissingText.
  std::optional<platform::SignInKey> key;
  try {
    key = platform::SignInKey::Find(args.signInKeyFile, args.dataDir);
  } catch (const std::exception& e) {
    std::cerr << "glimra-highscore: " << e.what() << "\n";
    return 2;
  }
  if (!key) {
    std::cerr << "glimra-highscore: " << platform::SignInKey::MissingText(args.dataDir) << "\n";
    return 2;
  }
  const platform::LocalSignInProvider provider(*key);
  const ZarnNet::Listener listener = MakeListener();

  // The callbacks below fill one of these two while RunFrames steps the engine; both still empty
  // after the last frame means that no answer came.
  std::shared_ptr<ZarnNet::API::LoginResponse> login;
  std::optional<ZarnNet::RequestFailure> loginFailure;
  auto sent = ZarnNet::API::LoginGooglePlay::SendRequest(listener, [&](ZarnNet::API::LoginGooglePlayRequest& r) {
    r.playerId = args.player;
    r.name = args.player;
    r.signInToken = provider.SignIn(platform::SignInProviders::kGooglePlay, args.player);
  });
  sent.Done([&](const std::shared_ptr<ZarnNet::API::LoginResponse>& l) { login = l; });
  sent.Fail([&](const ZarnNet::RequestFailure& f) { loginFailure = f; });
  if (!RunFrames([&] { return login || loginFailure; }, 3000) || !login) {
    std::cout << "refused " << (loginFailure ? loginFailure->ToString() : std::string("sign-in: no answer")) << "\n";
    return 1;
  }
  // The credential has to be in place before SyncNow, since the upload is made as this player.
  ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>(*login);

  const ZarnNet::Glimra::BoardId board = ZarnNet::Glimra::BoardId::GetCareerBoardId(args.level);
  const std::string boardText = board.ToString();
  // A given --time replaces the replay's finish time without being compared with it. The value is
  // narrowed to float, and that is what gets stored and printed.
  const float time = static_cast<float>(args.time.value_or(facts.finishTime));
  std::optional<HighscoreManager::UploadReport> report;
  // The handler is installed before the score is added, so its report cannot be missed. The data
  // folder may hold unsent scores of other boards; comparing the board id keeps their reports from
  // ending the wait.
  ZarnNet::NetServices::Edit([&](ZarnNet::NetServices& s) {
    s.onScoreUploadFinished = [&](const HighscoreManager::UploadReport& r) {
      if (r.boardId == boardText) report = r;
    };
  });
  HighscoreManager::AddHighscore(args.level, board, replay, time, HighscoreManager::BoardSettings::GlobalOnly, false,
                                 true);
  // Nothing waiting for this board after the add means that the store kept its earlier time, so
  // there is nothing to upload and no report would come.
  if (!HighscoreManager::HasUnsynchedScore(boardText)) {
    std::cout << "refused LOCAL: the device holds a time at least as good for " << boardText << "\n";
    return 1;
  }
  HighscoreManager::SyncNow();
  // The limit is twice the sign-in's. Reaching it only says that no report came in time, not that
  // the backend turned the score down.
  if (!RunFrames([&] { return report.has_value(); }, 6000)) {
    std::cout << "refused TIMEOUT: no answer from the backend\n";
    return 1;
  }
  // A report can carry a failure answer, printed with its result name, or just an error text,
  // printed as LOCAL. Only a report with neither counts as uploaded.
  if (report->failure) {
    std::cout << "refused " << ZarnNet::Json::EnumName(report->failure->result) << ": " << report->failure->errorMessage
              << "\n";
    return 1;
  }
  if (!report->error.empty()) {
    std::cout << "refused LOCAL: " << report->error << "\n";
    return 1;
  }
  std::cout << "uploaded " << boardText << " " << Number(time) << " best "
            << (report->bestTime ? Number(*report->bestTime) : std::string("none")) << "\n";
  return 0;
}

// Reading a board needs neither a data folder nor a sign-in. Errors go to standard error, so
// standard output holds nothing but rows.
int RunBoard(const std::string& backend, const std::string& board, std::optional<double> around) {
  engine::Application::SetBackendUrl(backend);
  glimra::app::WireServices();
  const ZarnNet::Listener listener = MakeListener();
  std::shared_ptr<ZarnNet::API::GetLeaderboardResponse> page;
  std::optional<ZarnNet::RequestFailure> failure;
  auto sent = ZarnNet::API::GetLeaderboard::SendRequest(listener, [&](ZarnNet::API::GetLeaderboardRequest& r) {
    r.boardId = board;
    // The flag and the time are set together; without --around both keep the request's defaults.
    if (around) {
      r.aroundSpecificTime = true;
      r.specificTime = *around;
    }
  });
  sent.Done([&](const std::shared_ptr<ZarnNet::API::GetLeaderboardResponse>& p) { page = p; });
  sent.Fail([&](const ZarnNet::RequestFailure& f) { failure = f; });
  if (!RunFrames([&] { return page || failure; }, 3000) || !page) {
    std::cerr << "glimra-highscore: " << (failure ? failure->ToString() : std::string("no answer")) << "\n";
    return 1;
  }
  // The top cursor is taken as the number of rows above the page: with "50" the first row gets
  // rank 51 and the third 53. An empty cursor, or one that is not a number, starts the ranks at 1.
  long long first = 1;
  if (!page->topCursor.empty()) {
    try {
      first = std::stoll(page->topCursor) + 1;
    } catch (const std::exception&) {
      first = 1;
    }
  }
  for (std::size_t i = 0; i < page->highscores.size(); ++i) {
    const auto& row = page->highscores[i];
    std::cout << first + static_cast<long long>(i) << "\t" << Number(row.time) << "\t" << row.user.username << "\t"
              << row.user.nation << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Uploads a run through the game's highscore store, or prints a leaderboard page"};
  app.require_subcommand(1);
  Submit submit;
  // CLI11 writes into a plain double, and the optional is filled only when the option was given,
  // so an explicit --time 0 differs from leaving it out.
  double time = 0;
  auto* sub = app.add_subcommand("submit", "sign in, record the run on career-LEVEL and upload it");
  sub->add_option("--data-dir", submit.dataDir, "the game's data folder")->required();
  sub->add_option("--backend", submit.backend, "backend URL")->required();
  sub->add_option("--player", submit.player, "player id at the local sign-in provider")->required();
  sub->add_option("--level", submit.level, "level id")->required();
  sub->add_option("--signin-key-file", submit.signInKeyFile,
                  "the local sign-in provider's key (a file only its owner may read)");
  sub->add_option("--replay", submit.replayFile, "replay file of the run")->required()->check(CLI::ExistingFile);
  auto* timeOption = sub->add_option("--time", time, "the run's time in seconds (default: the replay's finish)");

  std::string backend, board;
  double around = 0;
  auto* page = app.add_subcommand("board", "print one leaderboard page");
  page->add_option("--backend", backend, "backend URL")->required();
  page->add_option("board", board, "board id")->required();
  auto* aroundOption = page->add_option("--around", around, "centre the page on this time");
  GLIMRA_CLI_PARSE(app, argc, argv);

  int rc = 0;
  // Exactly one subcommand is required, so if it is not submit it must be board.
  if (*sub) {
    if (*timeOption) submit.time = time;
    rc = RunSubmit(submit);
  } else {
    rc = RunBoard(backend, board, *aroundOption ? std::optional<double>(around) : std::nullopt);
  }
  // The exit code is held in rc so that the engine is shut down after either command, refusals
  // included.
  engine::Engine::Shutdown();
  return rc;
}
