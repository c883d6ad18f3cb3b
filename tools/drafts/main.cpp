// glimra-drafts: a data folder's track drafts through the game's own draft store, outside the game.
// The folder's credential (glimra-userdata sync signs one in) picks the player's drafts folder and
// signs the requests; --backend URL names the backend for the commands that talk to it.
//   new DIR NAME FILE        a new draft of the level file, saved as the editor saves it: "draft ID"
//   list DIR                 one line per draft: "ID NAME uploaded|local"
//   sync DIR                 merges the server's list, queues every draft with unsent edits, then
//                            runs the store's queues until both are empty (at most 60 s): one
//                            "uploaded ID" or "deleted ID" per request; a failed request prints
//                            "failed TEXT" and ends the command (the store would wait 30 s)
//   load DIR ID              the draft's level as the store loads it (the device's copy or the
//                            server's): "loaded ID local|server points N replays R"
//   fetch DIR ID             the server's copy only: "fetched ID bytes N"
//   delete DIR ID            marks the draft deleted; the next sync carries it out
//   publish DIR ID NAME      publishes the draft's level: "published LEVELID"
//   published                every published level: "level ID NAME CREATOR replays R"
// A failed request prints "failed RESULT MESSAGE" (RESULT: the backend's result number) and exits 1.

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "foundation/files/GamePaths.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/promise/Value.h"
#include "foundation/time/DateTime.h"
#include "foundation/util/CliExit.h"
#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "menus/editor/drafts/DraftManager.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/NetObjects.h"
#include "net/WebRequest.h"
#include "net/endpoints/GameEndpoints.h"

namespace {

namespace fs = std::filesystem;
namespace API = ZarnNet::API;
using LevelEditor::DraftManager;
using LevelEditor::DraftMeta;
using Listener = DraftManager::Listener;

constexpr int kSyncSeconds = 60;

// Frames until done() holds, waiting on the sockets between them; false after the time limit.
bool Pump(const std::function<bool()>& done, int seconds = 120) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    engine::Engine::StepFrame();
    ZarnNet::WebRequest::WaitForNetwork(5);
  }
  return true;
}

Listener Host() { return Listener(Tessolt::PromiseFactory::GlobalHost()); }

// "RESULT MESSAGE" for the backend's failures, else the reason's own text.
std::string FailureText(const Tessolt::Value& reason) {
  if (const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason))
    return std::to_string(static_cast<int>(failure->result)) + " " + failure->errorMessage;
  const std::string text = Tessolt::ValueText(reason);
  return text.empty() ? "no reason given" : text;
}

int Failed(const std::string& text) {
  std::printf("failed %s\n", text.c_str());
  return glimra::cli::kFailed;
}

// Waits for a promise: its value, or none with the failure's text printed.
template <class T>
std::optional<T> Await(Tessolt::Promise<T> promise, std::string* failure = nullptr) {
  std::optional<T> result;
  std::optional<std::string> failed;
  promise.Fail([&](const Tessolt::Value& reason) { failed = FailureText(reason); }).Done([&](const T& value) {
    result = value;
  });
  if (!Pump([&] { return result || failed; })) failed = "no answer";
  if (failed && failure) *failure = *failed;
  return result;
}

bool Await(Tessolt::Promise<> promise, std::string* failure) {
  bool done = false;
  std::optional<std::string> failed;
  promise.Fail([&](const Tessolt::Value& reason) { failed = FailureText(reason); }).Done([&] { done = true; });
  if (!Pump([&] { return done || failed; })) failed = "no answer";
  if (failed) *failure = *failed;
  return done;
}

// A credential that does not read stops the command: it would work on another player's drafts.
std::optional<std::string> LoadCredential() {
  if (!fs::exists(GamePaths::credential().unsafePath())) return std::nullopt;
  std::string failure;
  bool settled = false;
  ZarnNet::Credential::Load(Host(), GamePaths::credential())
      .Fail([&](const Tessolt::Value& reason) {
        failure = "the credential does not read: " + Tessolt::ValueText(reason);
        settled = true;
      })
      .Done([&](const std::shared_ptr<ZarnNet::Credential>& c) {
        ZarnNet::Net().credential = c;
        settled = true;
      });
  Pump([&] { return settled; });
  if (!failure.empty()) return failure;
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto size = in.tellg();
  if (size < 0 || static_cast<std::size_t>(size) > LevelEditor::DraftFolder::kMaxFileBytes) return std::nullopt;
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

// Made on first use, after the credential named the player's drafts folder. Its queues run
// only in sync: the other commands act as an open editor would, sending nothing on the side.
bool runQueues = false;
DraftManager& Store() {
  DraftManager* store = DraftManager::instance();
  store->isEditorOpen = [] { return !runQueues; };
  return *store;
}

DraftManager::MetaRef FindDraft(const std::string& id) {
  DraftManager::MetaRef meta = Store().Find(id);
  if (meta && meta->isDeleted) return nullptr;
  if (!meta) std::cerr << "glimra-drafts: no draft " << id << "\n";
  return meta;
}

int New(const std::string& name, const std::string& file) {
  const auto bytes = ReadWholeFile(file);
  if (!bytes) {
    std::cerr << "glimra-drafts: cannot read " << file << "\n";
    return glimra::cli::kFailed;
  }
  std::shared_ptr<LevelData> level;
  try {
    level = LevelDataFormat::Read(std::make_shared<LevelMeta>(), *bytes);
  } catch (const std::exception& e) {
    std::cerr << "glimra-drafts: " << file << " is no level the game reads: " << e.what() << "\n";
    return glimra::cli::kFailed;
  }
  auto meta = std::make_shared<DraftMeta>(DraftMeta::New());
  meta->name = name;
  meta->modified = ZarnothUtils::DateTime::UtcNow().ToUniversalTime();  // as the editor does before a save
  std::string failure;
  if (!Await(Store().Save(meta, *level), &failure)) {
    std::cerr << "glimra-drafts: the draft was not saved" << (failure.empty() ? "" : ": " + failure) << "\n";
    return glimra::cli::kFailed;
  }
  std::printf("draft %s\n", meta->id.c_str());
  return glimra::cli::kDone;
}

int List() {
  for (const auto& meta : Store().manifest)
    if (!meta->isDeleted)
      std::printf("%s %s %s\n", meta->id.c_str(), meta->name.c_str(), meta->isUploaded ? "uploaded" : "local");
  return glimra::cli::kDone;
}

int Sync() {
  DraftManager& store = Store();
  std::string failure;
  if (ZarnNet::GlobalSettings::isLoggedIn() && !Await(store.GetManifest(Listener(&store)), &failure))
    return Failed(failure);
  // The store queues a draft when it is saved; a command of its own is a later run, so drafts
  // with unsent edits are queued here, as the next save would.
  // A draft merged from the server without a file here has nothing to send.
  for (const auto& meta : store.manifest) {
    std::error_code ec;
    const bool here = fs::exists(store.folder().filePath(*meta), ec);
    const bool unsent = here && (!meta->isUploaded || meta->modified > meta->lastSynced);
    const bool queued = std::find(store.uploadQueue.begin(), store.uploadQueue.end(), meta) != store.uploadQueue.end();
    if (!meta->isDeleted && unsent && !queued) store.uploadQueue.push_back(meta);
  }
  runQueues = true;
  store.workerListener.uploaded = [](const DraftMeta& meta) { std::printf("uploaded %s\n", meta.id.c_str()); };
  store.workerListener.deleted = [](const DraftMeta& meta) { std::printf("deleted %s\n", meta.id.c_str()); };
  store.workerListener.failed = [&](const DraftMeta&, const Tessolt::Value& reason) { failure = FailureText(reason); };
  const bool finished = Pump(
      [&] {
        return !failure.empty() || (store.uploadQueue.empty() && store.deleteQueue.empty() && !store.isProcessing);
      },
      kSyncSeconds);
  store.workerListener = {};
  runQueues = false;
  if (!failure.empty()) return Failed(failure);
  if (!finished) return Failed("the queues were not empty after " + std::to_string(kSyncSeconds) + " s");
  return glimra::cli::kDone;
}

int Load(const std::string& id) {
  const auto meta = FindDraft(id);
  if (!meta) return glimra::cli::kFailed;
  DraftManager& store = Store();
  std::string failure;
  const auto loaded = Await(store.LoadFile(meta, store.folder().filePath(*meta)), &failure);
  if (!loaded) return Failed(failure);
  try {
    const auto level = DraftManager::ReadLevelData(*meta, *loaded);
    std::printf("loaded %s %s points %zu replays %zu\n", meta->id.c_str(), loaded->wasDownloaded ? "server" : "local",
                level->trackData->points.size(), level->replays.size());
  } catch (const std::exception& e) {
    return Failed(e.what());
  }
  return glimra::cli::kDone;
}

int Fetch(const std::string& id) {
  std::string failure;
  const auto file =
      Await(API::DownloadLevelDraft::SendRequest(Host(), [&](API::DownloadLevelDraftRequest& r) { r.draftId = id; }),
            &failure);
  if (!file || !*file) return Failed(failure);
  std::printf("fetched %s bytes %zu\n", id.c_str(), (*file)->data.size());
  return glimra::cli::kDone;
}

int Delete(const std::string& id) {
  const auto meta = FindDraft(id);
  if (!meta) return glimra::cli::kFailed;
  Store().Delete(meta);
  return glimra::cli::kDone;
}

int Publish(const std::string& id, const std::string& name) {
  const auto meta = FindDraft(id);
  if (!meta) return glimra::cli::kFailed;
  DraftManager& store = Store();
  std::string failure;
  const auto level = Await(store.Load(meta), &failure);
  if (!level) return Failed(failure);
  const auto levelId = Await(store.Publish(*meta, **level, name, (*level)->trackData->laps), &failure);
  if (!levelId) return Failed(failure);
  std::printf("published %s\n", levelId->c_str());
  return glimra::cli::kDone;
}

int Published() {
  std::string cursor, failure;
  // Pages until the server gives no cursor; a cursor repeated would page for ever.
  for (int page = 0; page < 10000; ++page) {
    const auto answer = Await(
        API::GetPublishedLevels::SendRequest(Host(), [&](API::GetPublishedLevelsRequest& r) { r.cursor = cursor; }),
        &failure);
    if (!answer || !*answer) return Failed(failure);
    for (const auto& level : (*answer)->levels) {
      const auto file =
          Await(API::DownloadLevel::SendRequest(Host(), [&](API::DownloadLevelRequest& r) { r.levelId = level.id; }),
                &failure);
      if (!file || !*file) return Failed(failure);
      std::size_t replays = 0;
      try {
        replays = LevelDataFormat::Read(std::make_shared<LevelMeta>(level), (*file)->data)->replays.size();
      } catch (const std::exception& e) {
        return Failed(level.id + " does not read: " + e.what());
      }
      std::printf("level %s %s %s replays %zu\n", level.id.c_str(), level.name.c_str(), level.creatorName.c_str(),
                  replays);
    }
    if ((*answer)->cursor.empty() || (*answer)->cursor == cursor) return glimra::cli::kDone;
    cursor = (*answer)->cursor;
  }
  return glimra::cli::kDone;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"glimra-drafts: a data folder's track drafts through the game's draft store"};
  app.require_subcommand(1);
  std::string dir, backend, name, file, id;
  app.add_option("--backend", backend, "the backend's address");
  auto* create = app.add_subcommand("new", "a new draft of a level file");
  create->add_option("DIR", dir, "data folder")->required();
  create->add_option("NAME", name, "the track name")->required();
  create->add_option("FILE", file, "a level data file")->required();
  auto* list = app.add_subcommand("list", "the drafts, one line each");
  list->add_option("DIR", dir, "data folder")->required();
  auto* sync = app.add_subcommand("sync", "merge the server's list and send the queued drafts");
  sync->add_option("DIR", dir, "data folder")->required();
  auto* load = app.add_subcommand("load", "a draft's level as the store loads it");
  load->add_option("DIR", dir, "data folder")->required();
  load->add_option("ID", id, "draft id")->required();
  auto* fetch = app.add_subcommand("fetch", "the server's copy of a draft");
  fetch->add_option("DIR", dir, "data folder")->required();
  fetch->add_option("ID", id, "draft id")->required();
  auto* remove = app.add_subcommand("delete", "mark a draft deleted");
  remove->add_option("DIR", dir, "data folder")->required();
  remove->add_option("ID", id, "draft id")->required();
  auto* publish = app.add_subcommand("publish", "publish a draft's level");
  publish->add_option("DIR", dir, "data folder")->required();
  publish->add_option("ID", id, "draft id")->required();
  publish->add_option("NAME", name, "the track name")->required();
  auto* published = app.add_subcommand("published", "every published level");
  for (auto* command : {create, list, sync, load, fetch, remove, publish, published})
    command->add_option("--backend", backend, "the backend's address");
  GLIMRA_CLI_PARSE(app, argc, argv);

  const bool talks = *sync || *fetch || *publish || *published;
  if (talks && backend.empty()) {
    std::cerr << "glimra-drafts: this command needs --backend URL\n";
    return glimra::cli::kUsage;
  }
  // Listing every level belongs to no player: a scratch folder serves it.
  std::optional<fs::path> scratch;
  if (*published) {
    char pattern[] = "/tmp/glimra-drafts-XXXXXX";
    if (!mkdtemp(pattern)) {
      std::cerr << "glimra-drafts: no scratch folder\n";
      return glimra::cli::kFailed;
    }
    scratch = pattern;
    dir = pattern;
  }
  const bool readsOnly = *list || *load || *fetch;
  if (auto problem = readsOnly ? glimra::app::CheckExistingDataFolder(dir) : glimra::app::CheckDataFolder(dir)) {
    std::cerr << "glimra-drafts: " << *problem << "\n";
    return glimra::cli::kFailed;
  }
  if (auto problem = glimra::app::LockDataFolder(dir, glimra::app::kToolLockWaitSeconds)) {
    std::cerr << "glimra-drafts: " << *problem << "\n";
    return glimra::cli::kUsage;
  }
  engine::Application::SetPersistentDataPath(fs::absolute(dir).string());
  engine::Application::SetTemporaryCachePath((fs::absolute(dir) / ".cache").string());
  engine::Application::SetBackendUrl(backend);
  engine::Preferences::Reload();
  GamePaths::RefreshFixed();
  glimra::app::WireServices();

  int rc = glimra::cli::kFailed;
  if (auto problem = LoadCredential()) {
    std::cerr << "glimra-drafts: " << *problem << "\n";
  } else if (*create) {
    rc = New(name, file);
  } else if (*list) {
    rc = List();
  } else if (*sync) {
    rc = Sync();
  } else if (*load) {
    rc = Load(id);
  } else if (*fetch) {
    rc = Fetch(id);
  } else if (*remove) {
    rc = Delete(id);
  } else if (*publish) {
    rc = Publish(id, name);
  } else if (*published) {
    rc = Published();
  }
  std::fflush(stdout);
  engine::Engine::Shutdown();
  if (scratch) {
    std::error_code ec;
    fs::remove_all(*scratch, ec);
  }
  return rc;
}
