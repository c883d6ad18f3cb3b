// glimra-server: a local stand-in for the game's backend service.

#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

#include "Backend.h"
#include "HttpServer.h"
#include "CareerEndpoints.h"
#include "EventEndpoints.h"
#include "LevelEndpoints.h"
#include "ScoreEndpoints.h"
#include "UserDataEndpoints.h"

namespace {

// SIGINT and SIGTERM are taken by one thread with sigwait, not by a handler: a handler may not
// call into the server, and a stop that lands before the accept loop has started would be lost,
// leaving the server running for good. The watcher asks again until the loop has ended.
class StopOnSignal {
 public:
  // The thread starts in the body, when the other members are already initialised.
  // BlockInThisProcess must have run before: the thread inherits the signal mask, and sigwait
  // needs its signals blocked.
  explicit StopOnSignal(glimra::server::HttpServer& server) : server_(server) {
    watcher_ = std::thread([this] {
      int signal = 0;
      // Either signal ends the wait, and a blocked one that arrived earlier is still pending and
      // is taken at once. The number is not looked at, since both mean stop.
      sigwait(&Signals(), &signal);
      // When the destructor's own signal did the waking, finished_ is already true and Stop is not
      // called.
      while (!finished_) {
        server_.Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  ~StopOnSignal() {
    // Must be set before the signal is sent, or the woken watcher could still see false and ask a
    // server that has already ended to stop.
    finished_ = true;
    // Wakes a watcher still waiting when the server ended without a signal; without it the join
    // would block forever.
    pthread_kill(watcher_.native_handle(), SIGTERM);
    watcher_.join();
  }
  // Blocks the two signals in the calling thread and every thread it starts afterwards.
  static void BlockInThisProcess() { pthread_sigmask(SIG_BLOCK, &Signals(), nullptr); }

 private:
  static const sigset_t& Signals() {
    // Built once, on first use. A sigset_t has to be emptied before signals are added, hence the
    // small function.
    static const sigset_t set = [] {
      sigset_t s;
      sigemptyset(&s);
      sigaddset(&s, SIGINT);
      sigaddset(&s, SIGTERM);
      return s;
    }();
    return set;
  }
  // Not owned; the server must outlive this object, because the watcher calls it until the join.
  glimra::server::HttpServer& server_;
  // Atomic because the destroying thread writes it while the watcher reads it.
  std::atomic<bool> finished_{false};
  std::thread watcher_;
};

// Returns the bytes unchanged, as binary mode does no line-end translation. A file that cannot be
// opened throws std::runtime_error, which main prints before it exits with 1.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int PublishLevel(glimra::server::Backend& backend, const std::string& metaPath, const std::string& dataPath) {
  std::string metaText = ReadWholeFile(metaPath);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  if (metaText.rfind("\xEF\xBB\xBF", 0) == 0) metaText.erase(0, 3);  // level metas are written with a BOM
  // The last argument turns parse exceptions off; bad text gives a discarded value, tested next.
  const auto meta = nlohmann::json::parse(metaText, nullptr, false);
  if (meta.is_discarded()) {
    std::cerr << "glimra-server: " << metaPath << " is not JSON\n";
    return 1;
  }
  // Only std::invalid_argument is reported here with the meta's path. An unreadable data file
  // throws std::runtime_error, which passes through to main's handler; the exit code is 1 either
  // way.
  try {
    glimra::server::LevelStore store(backend.db());
    const std::string id = store.Publish(meta, ReadWholeFile(dataPath), backend.Now());
    std::printf("published %s\n", id.c_str());
    return 0;
  } catch (const std::invalid_argument& e) {
    std::cerr << "glimra-server: cannot publish " << metaPath << ": " << e.what() << "\n";
    return 1;
  }
}

// Gives an account (by user id or name) a role; the game learns it at the player's next login.
int GrantRole(glimra::server::Backend& backend, const std::string& user, const std::string& role) {
  static const std::pair<const char*, ZarnNet::Authentication> roles[] = {
      {"user", ZarnNet::Authentication::User},
      {"moderator", ZarnNet::Authentication::Moderator},
      {"admin", ZarnNet::Authentication::Admin}};
  // The match is exact and minds case, so "Admin" is refused. The role is settled before the
  // account is looked up, and a bad one gives the usage code where an unknown account gives 1.
  const auto named = std::find_if(std::begin(roles), std::end(roles), [&](const auto& r) { return role == r.first; });
  if (named == std::end(roles)) {
    std::cerr << "glimra-server: --grant-role: the role is user, moderator or admin, not " << role << "\n";
    return glimra::cli::kUsage;
  }
  glimra::server::Accounts accounts(backend.db());
  // The id is tried first, so if one account's name equals another's id, the owner of the id gets
  // the role.
  auto account = accounts.Find(user);
  if (!account) account = accounts.FindByName(user);
  if (!account) {
    std::cerr << "glimra-server: --grant-role: no account " << user << "\n";
    return 1;
  }
  accounts.SetAuthentication(account->rowId, named->second);
  // Prints the id found, so an operator who gave a name sees which account was changed.
  std::printf("granted %s %s\n", account->userId.c_str(), named->first);
  return 0;
}

int Immortalize(glimra::server::Backend& backend, const std::string& levelId) {
  glimra::server::LevelStore store(backend.db());
  // The id's form is checked first, and the short circuit keeps a refused one from reaching the
  // store. Both failures give the same message.
  if (!glimra::server::IsSafeLevelId(levelId) || !store.Immortalize(levelId)) {
    std::cerr << "glimra-server: --immortalize: no published level " << levelId << "\n";
    return 1;
  }
  std::printf("immortalized %s\n", levelId.c_str());
  return 0;
}

}  // namespace

// Goes from parsing through the refusals and the database lock to the backend, then either runs
// one command and returns or serves until stopped. Bad arguments, a database already being served
// and a failed bind return kUsage; failures while working return 1.
int main(int argc, char** argv) {
  // Comes first because threads started earlier would not have the signals blocked, and a signal
  // delivered to one of them would end the process instead of reaching the watcher.
  StopOnSignal::BlockInThisProcess();
  CLI::App app{"glimra-server: local backend for glimra"};
  int port = 0;
  std::string host = "127.0.0.1";
  std::string dbPath = "glimra-server.sqlite";
  std::string requestLog;
  app.add_option("--port", port, "port to listen on; 0 picks a free one")->check(CLI::Range(0, 65535));
  app.add_option("--host", host, "address to bind")->capture_default_str();
  app.add_option("--db", dbPath, "SQLite database file")->capture_default_str();
  app.add_option("--request-log", requestLog, "append one JSON line per request to this file");
  std::string filesDir;
  app.add_option("--files", filesDir, "serve the files of this folder with GET under /files/");
  std::string flagsDir = GLIMRA_SHIPPED_FLAGS_DIR;
  // The option is kept so that its count can later tell a folder named by the user from the
  // default: a missing named folder is an error, a missing default is not.
  CLI::Option* flagsOption =
      app.add_option("--flags", flagsDir, "serve the nation flags (<id>.png) of this folder under /flags/png250px/")
          ->capture_default_str();
  std::string signInKeyFile;
  app.add_option("--signin-key-file", signInKeyFile,
                 "the local sign-in provider's key (a file only its owner may read); without it the key comes from "
                 "$GLIMRA_SIGNIN_KEY or signin.key beside the database, and provider logins are refused when "
                 "there is none");
  glimra::server::ScoreOptions scoreOptions;
  scoreOptions.levelsDir = GLIMRA_SHIPPED_LEVELS_DIR;  // built-in runs are held to their courses
  app.add_option("--max-speed", scoreOptions.maxSpeed,
                 "refuse highscore replays faster than this (units a second) between two snapshots or on average")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  glimra::server::HttpLimits httpLimits;
  app.add_option("--connections-per-client", httpLimits.connectionsPerClient,
                 "connections one address may hold before its idle or trickling ones are closed; 0: three quarters "
                 "of the workers")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  std::string geoipFile;
  app.add_option("--geoip", geoipFile,
                 "answer GET /ip with the caller's address and GET /geoip/<ip>/ from this JSON file of addresses to "
                 "geolocation answers");
  std::vector<std::string> publish;
  app.add_option("--publish-level", publish, "store a level (META.json DATA.glmx) in the database and exit")
      ->expected(2);
  std::string publishCareer;
  app.add_option("--publish-career", publishCareer,
                 "store the track packs and levels of a folder made for the backend (zones_level_ids.json, "
                 "Levels/Meta, Levels/Data) and exit; publishing it again changes nothing");
  std::string publishEvent;
  app.add_option("--publish-event", publishEvent,
                 "store the race event (or list of events) of a JSON file, replacing one of the same id, and exit");
  std::vector<std::string> grantRole;
  app.add_option("--grant-role", grantRole,
                 "give an account (USER: its id or name) the role user, moderator or admin "
                 "and exit; the player has it from the next sign-in")
      ->expected(2);
  std::string immortalize;
  app.add_option("--immortalize", immortalize, "keep a published level from ever being deleted and exit");
  GLIMRA_CLI_PARSE(app, argc, argv);
  // True for the commands that do their work and exit. They skip the server lock and the
  // missing-key warning, and return before anything listens.
  const bool publishOnly =
      !publish.empty() || !publishCareer.empty() || !publishEvent.empty() || !grantRole.empty() || !immortalize.empty();

  // Everything that can be refused is checked before the database is created.
  std::error_code ec;
  // The error_code form reports a path that cannot be examined as false instead of throwing, which
  // matters here because these checks stand outside any try block.
  if (!filesDir.empty() && !std::filesystem::is_directory(filesDir, ec)) {
    std::cerr << "glimra-server: --files " << filesDir << " is not a folder\n";
    return glimra::cli::kUsage;
  }
  if (!geoipFile.empty() && !std::filesystem::is_regular_file(geoipFile, ec)) {
    std::cerr << "glimra-server: --geoip " << geoipFile << " is not a file\n";
    return glimra::cli::kUsage;
  }
  if (flagsOption->count() > 0 && !std::filesystem::is_directory(flagsDir, ec)) {
    std::cerr << "glimra-server: --flags " << flagsDir << " is not a folder\n";
    return glimra::cli::kUsage;
  }
  std::optional<platform::SignInKey> signInKey;
  try {
    // A key file named on the command line is looked up even for a one-shot command, so a bad one
    // is reported; without the option such a command needs no key.
    if (!signInKeyFile.empty() || !publishOnly) {
      // The path is made absolute first because a bare file name has an empty parent: started in
      // /srv, the default database gives /srv.
      signInKey = platform::SignInKey::Find(signInKeyFile, std::filesystem::absolute(dbPath).parent_path().string());
    }
  } catch (const platform::SignInKeyError& e) {
    std::cerr << "glimra-server: " << e.what() << "\n";
    return glimra::cli::kUsage;
  }
  // A missing key is a warning and not a refusal, so the server still starts.
  if (!signInKey && !publishOnly) {
    std::cerr << "glimra-server: "
              << platform::SignInKey::MissingText(std::filesystem::absolute(dbPath).parent_path().string())
              << ": provider logins are refused\n";
  }

  // One serving server a database: a second one would answer from the same tables with its own
  // caches and clocks. The lock lasts as long as the process (the descriptor is never closed, so
  // SQLite's own locks on the file are never dropped by it).
  if (!publishOnly) {
    // One-shot commands do not take this lock, so they can run while a server holds the same
    // database.
    const int lockFd = ::open(dbPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);  // as the database makes it
    // LOCK_NB makes flock return at once instead of waiting for the other server to end. The order
    // of the tests matters, since errno tells something only after flock has failed.
    if (lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      std::cerr << "glimra-server: the database " << dbPath << " is already served by another glimra-server\n";
      return glimra::cli::kUsage;
    }
  }

  try {
    // The key is moved away here, so signInKey must not be read below; the warning above had to
    // come first.
    glimra::server::Backend backend({dbPath, requestLog, {}, std::move(signInKey), {}});
    glimra::server::RegisterCoreEndpoints(backend);
    glimra::server::RegisterLevelEndpoints(backend);
    glimra::server::RegisterDraftEndpoints(backend);
    // Must be set before the next line hands the options over.
    scoreOptions.filesDir = filesDir;
    glimra::server::RegisterScoreEndpoints(backend, scoreOptions);
    glimra::server::RegisterUserDataEndpoints(backend);
    glimra::server::RegisterCareerEndpoints(backend);
    glimra::server::RegisterEventEndpoints(backend);
    // The first command given wins, in the order of these lines: with both --grant-role and
    // --publish-level, only the role is granted. The fixed indexes rely on the two values the
    // option demands.
    if (!grantRole.empty()) return GrantRole(backend, grantRole[0], grantRole[1]);
    if (!immortalize.empty()) return Immortalize(backend, immortalize);
    if (!publishEvent.empty()) return glimra::server::PublishEvents(backend, publishEvent);
    if (!publish.empty()) return PublishLevel(backend, publish[0], publish[1]);
    if (!publishCareer.empty()) return glimra::server::PublishCareer(backend, publishCareer);
    glimra::server::HttpServer server(backend, httpLimits);
    if (!filesDir.empty() && !server.ServeFiles(filesDir)) {
      std::cerr << "glimra-server: --files " << filesDir << " is not a folder\n";
      return glimra::cli::kUsage;
    }
    // Without --flags the shipped ones are served from where they lie, when they do.
    server.ServeFlags(flagsDir);
    if (!geoipFile.empty()) server.ServeGeoip(geoipFile);
    // Has to come before the public URL is built, because with port 0 the real port is known only
    // from this result. A negative result means the bind failed.
    const int bound = server.Bind(host, port);
    if (bound < 0) {
      std::cerr << "glimra-server: " << server.bindError() << "\n";
      return glimra::cli::kUsage;
    }
    // Upload URLs name the address clients reach: a wildcard bind is reached on loopback.
    const bool wildcard = host.empty() || host == "0.0.0.0" || host == "::";
    const std::string reachable = wildcard ? "127.0.0.1" : host;
    backend.SetPublicUrl("http://" + (reachable.find(':') != std::string::npos ? "[" + reachable + "]" : reachable) +
                         ":" + std::to_string(bound) + "/");
    // Declared after the server and so destroyed before it: the watcher is joined while the server
    // it calls still exists.
    StopOnSignal stopOnSignal(server);
    // Printed after the bind, so whoever started the server with port 0 can read the port from
    // this line.
    std::printf("listening on %d\n", bound);
    // Output to a pipe is buffered in blocks; without the flush the line could sit unseen while
    // the server runs.
    std::fflush(stdout);
    return server.Run() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "glimra-server: " << e.what() << "\n";
    return 1;
  }
}
