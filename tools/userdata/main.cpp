// glimra-userdata: the save sections of a data folder, outside the game.
//   init DIR                      every section saved with its defaults (signed out)
//   dump DIR                      one line per section, from the signed-in folder when DIR
//                                 holds a credential
//   sync DIR --backend URL --player P [--set ID JSON]
//                                 signs in (the local provider) when DIR holds no credential,
//                                 optionally replaces one record, uploads, pulls
//   chest DIR gain KIND | start SLOT | list [--backend URL] [--content-dir DIR]
//                                 the held mod chests: a chest into the first free slot, a
//                                 countdown started (needs the backend's server time), one line
//                                 per slot; a signed-in folder's change goes up with the next sync

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "app/ServiceWiring.h"
#include "foundation/time/TimeUtil.h"
#include "garage/mods/ModItemManager.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/promise/PromiseFactory.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/WebRequest.h"
#include "net/endpoints/CoreEndpoints.h"
#include "net/endpoints/UserDataEndpoints.h"
#include "platform/signin/LocalSignInProvider.h"
#include "userdata/UserDataManager.h"

namespace {

namespace fs = std::filesystem;
using Listener = UserDataManager::Listener;

// Frames until done() holds, waiting on the sockets between them.
bool Pump(const std::function<bool()>& done, int maxFrames = 6000) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    engine::Engine::StepFrame();
    ZarnNet::WebRequest::WaitForNetwork(5);
  }
  return done();
}

// Lets every queued file write land.
void Settle() { engine::Engine::StepFrames(4); }

Listener Host() { return Listener(Tessolt::PromiseFactory::GlobalHost()); }

bool LoadCredential() {
  if (!fs::exists(GamePaths::credential().unsafePath())) return false;
  bool settled = false;
  ZarnNet::Credential::Load(Host(), GamePaths::credential())
      .Fail([&](const Tessolt::Value&) { settled = true; })
      .Done([&](const std::shared_ptr<ZarnNet::Credential>& c) {
        ZarnNet::GlobalSettings::credential = c;
        settled = true;
      });
  Pump([&] { return settled; });
  return ZarnNet::GlobalSettings::credential != nullptr;
}

// Reads every section file without asking the backend.
void LoadLocally() {
  int remaining = static_cast<int>(UserDataManager::allUserData().size());
  for (auto* s : UserDataManager::allUserData()) s->LoadLocal(Host()).Done([&] { --remaining; });
  Pump([&] { return remaining == 0; });
  for (auto* s : UserDataManager::allUserData()) s->FinishLoading();
  UserDataManager::didLoadAll = true;
}

bool DownloadAll() {
  bool done = false;
  UserDataManager::DownloadAll().Done([&] { done = true; });
  return Pump([&] { return done; });
}

int Init() {
  if (!DownloadAll()) return 1;
  for (auto* s : UserDataManager::allUserData()) s->Save();
  Settle();
  return 0;
}

int Dump() {
  LoadCredential();
  LoadLocally();
  for (auto* s : UserDataManager::allUserData()) {
    std::printf("%s %s %s savedTime=%lld syncedTime=%lld %s\n", s->GetUserDataId().c_str(),
                s->isPublic() ? "public" : "private", s->isLoaded ? "loaded" : "unloaded",
                static_cast<long long>(s->savedTime), static_cast<long long>(s->syncedTime),
                s->savedValue ? s->savedValue->c_str() : "null");
  }
  return 0;
}

int SignIn(const std::string& player, const std::string& keyFile, const std::string& dir) {
  std::optional<platform::SignInKey> key;
  try {
    key = keyFile.empty() ? platform::SignInKey::FromSettings(dir) : platform::SignInKey::FromFile(keyFile);
  } catch (const std::exception& e) {
    std::cerr << "glimra-userdata: " << e.what() << "\n";
    return 1;
  }
  if (!key) {
    std::cerr << "glimra-userdata: no sign-in key (--signin-key-file or $" << platform::SignInKey::kEnvironmentVariable
              << ")\n";
    return 1;
  }
  const platform::LocalSignInProvider provider(*key);
  std::shared_ptr<ZarnNet::API::LoginResponse> login;
  std::string failure;
  ZarnNet::API::LoginGooglePlay::SendRequest(Host(), [&](ZarnNet::API::LoginGooglePlayRequest& r) {
    r.playerId = player;
    r.name = player;
    r.timeZone = "UTC";
    r.signInToken = provider.SignIn(platform::SignInProviders::kGooglePlay, player);
  })
      .Fail([&](const Tessolt::Value& reason) { failure = ZarnNet::Glimra::UserData::FailureText(reason); })
      .Done([&](const std::shared_ptr<ZarnNet::API::LoginResponse>& r) { login = r; });
  Pump([&] { return login || !failure.empty(); });
  if (!login) {
    std::cerr << "glimra-userdata: sign-in failed: " << (failure.empty() ? "no answer" : failure) << "\n";
    return 1;
  }
  auto credential = std::make_shared<ZarnNet::Credential>(*login);
  bool saved = false;
  credential->Save(GamePaths::credential()).Finally([&] { saved = true; });
  Pump([&] { return saved; });

  ZarnNet::GlobalSettings::credential = credential;
  // The account's data decides: none on the server is a new account, which takes over what
  // was played signed out and uploads all of it; an existing account's data replaces it.
  std::shared_ptr<ZarnNet::API::GetUserDataUpdatesResponse> answer;
  failure.clear();
  UserDataManager::ForceDownloadAll()
      .Fail([&](const Tessolt::Value& reason) { failure = ZarnNet::Glimra::UserData::FailureText(reason); })
      .Done([&](const auto& a) { answer = a; });
  Pump([&] { return answer || !failure.empty(); });
  if (!answer) {
    std::cerr << "glimra-userdata: could not read the account's data: " << failure << "\n";
    return 1;
  }
  if (answer->fields.empty()) {
    const fs::path local = GamePaths::notLoggedInSavePath().unsafePath();
    const fs::path mine = GamePaths::GetUserSavePath(credential->userId).unsafePath();
    std::error_code ec;
    if (fs::exists(local, ec) && !fs::exists(mine, ec)) {
      fs::rename(local, mine, ec);
    } else if (fs::exists(local / "Data", ec) && !fs::exists(mine / "Data", ec)) {
      fs::rename(local / "Data", mine / "Data", ec);
    }
    if (ec) std::cerr << "glimra-userdata: could not move " << local << ": " << ec.message() << "\n";
    UserDataManager::UploadUserData();
    return 0;
  }
  UserDataManager::AdoptAccountData(*answer);
  return 0;
}

int Sync(const std::string& dir, const std::string& player, const std::string& keyFile, const std::string& setId,
         const std::string& setJson) {
  const bool hadCredential = LoadCredential();
  if (!DownloadAll()) return 1;
  if (!hadCredential) {
    if (int rc = SignIn(player, keyFile, dir); rc != 0) return rc;
  }
  if (!setId.empty()) {
    auto* section = UserDataManager::Find(setId);
    if (!section) {
      std::cerr << "glimra-userdata: no section " << setId << "\n";
      return 1;
    }
    try {
      section->SetRecordText(setJson);
    } catch (const std::exception& e) {
      std::cerr << "glimra-userdata: " << setId << " does not read " << setJson << ": " << e.what() << "\n";
      return 1;
    }
    section->Save();
  }
  UserDataManager::UploadUserData();
  auto& uploader = UserDataManager::userDataUploader();
  const size_t queued = uploader.fieldsToUpload().size();
  const bool sent = queued > 0;
  if (sent && !Pump([&] { return !uploader.isUploading() && uploader.fieldsToUpload().empty(); })) return 1;
  const size_t uploaded = sent && uploader.lastBatchSize == queued ? queued : 0;

  bool pulled = false;
  std::string failure;
  UserDataManager::Pull()
      .Fail([&](const Tessolt::Value& reason) {
        failure = ZarnNet::Glimra::UserData::FailureText(reason);
        pulled = true;
      })
      .Done([&] { pulled = true; });
  Pump([&] { return pulled; });
  Settle();
  if (!failure.empty()) {
    std::cerr << "glimra-userdata: pull failed: " << failure << "\n";
    return 1;
  }
  std::printf("uploaded %zu adopted %lld outOfDate %zu timestamp %lld\n", uploaded,
              static_cast<long long>(ZarnNet::Glimra::UserData::MyUserDataBlobBase::adoptedCount),
              uploader.lastOutOfDateKeys.size(), static_cast<long long>(UserDataManager::timestamp));
  return sent && uploaded == 0 ? 1 : 0;
}


// The server time from the backend; false when it did not answer.
bool FetchServerTime() {
  bool settled = false;
  std::string failure;
  ZarnNet::API::GetServerTime::SendRequest(Host())
      .Fail([&](const Tessolt::Value& reason) {
        failure = ZarnNet::Glimra::UserData::FailureText(reason);
        settled = true;
      })
      .Done([&](const auto&) { settled = true; });
  Pump([&] { return settled; });
  if (!ZarnothUtils::TimeUtil::hasServerTime()) {
    std::cerr << "glimra-userdata: no server time from the backend"
              << (failure.empty() ? std::string() : ": " + failure) << "\n";
    return false;
  }
  return true;
}

bool LoadModsCatalogue() {
  bool settled = false;
  std::string failure;
  ModItemManager::Load(Host())
      .Fail([&](const Tessolt::Value& reason) {
        failure = ZarnNet::Glimra::UserData::FailureText(reason);
        settled = true;
      })
      .Done([&](const auto&) { settled = true; });
  Pump([&] { return settled; });
  if (!settled || !failure.empty() || ModItemManager::modChests.empty()) {
    std::cerr << "glimra-userdata: the mods tables did not load"
              << (failure.empty() ? std::string() : ": " + failure) << "\n";
    return false;
  }
  return true;
}

std::string ChestState(const std::shared_ptr<ModChestInstance>& chest) {
  const bool victory = ModChestRules::isVictoryChest(chest);
  if (!ModChestRules::ServerTime()) return !victory && chest->unlockTime.Ticks() == 0 ? "idle" : "unknown";
  if (ModChestRules::canBeOpened(chest)) return "ready";
  if (victory) return ModChestRules::isVictoryChestEnabled(chest) ? "collecting" : "waiting";
  return ModChestRules::isBeingUnlocked(chest) ? "counting" : "idle";
}

void ListChests(const ModChestSlots& slots) {
  for (size_t i = 0; i < slots.size(); ++i) {
    const auto& chest = slots[i];
    if (!chest) {
      std::printf("%zu empty\n", i);
      continue;
    }
    std::printf("%zu %s state=%s unlockTime=%s keys=%d/%d cost=%d time=%s\n", i, chest->ID.c_str(),
                ChestState(chest).c_str(), chest->unlockTime.ToRoundTripString().c_str(), chest->ownedKeys,
                chest->requiredKeysToOpen, ModChestRules::GetGoldCostToUnlock(chest),
                ModChestRules::GetTimeToUnlockText(chest).c_str());
  }
}

int Chest(const std::string& action, const std::string& arg, bool withBackend) {
  if (!LoadModsCatalogue()) return 1;
  LoadCredential();
  LoadLocally();
  if (withBackend && !FetchServerTime()) return 1;
  auto& mods = UserDataManager::mods.data;
  if (!mods.hasLoaded()) {
    std::cerr << "glimra-userdata: the mods section did not load\n";
    return 1;
  }
  ModChestSlots& slots = *mods.modChestInstances;
  int rc = 0;
  if (action == "gain") {
    const auto kind = ModItemManager::GetModChestData(arg);
    if (!kind) {
      std::cerr << "glimra-userdata: no chest kind " << arg << "\n";
      return 1;
    }
    if (mods.GetNumFreeChestSlots() == 0) {
      std::cerr << "glimra-userdata: no free chest slot\n";
      return 1;
    }
    mods.GainChest(kind->ID);
  } else if (action == "start") {
    char* end = nullptr;
    const long slot = std::strtol(arg.c_str(), &end, 10);
    if (arg.empty() || *end != '\0' || slot < 0 || static_cast<size_t>(slot) >= slots.size() || !slots[slot]) {
      std::cerr << "glimra-userdata: no chest in slot " << arg << "\n";
      return 1;
    }
    if (!withBackend) {
      std::cerr << "glimra-userdata: starting a countdown needs the server time (--backend URL)\n";
      return 1;
    }
    if (!ModChestRules::StartUnlocking(slots[slot])) {
      std::cerr << "glimra-userdata: the chest in slot " << slot << " cannot start its countdown\n";
      rc = 1;
    }
  } else if (action != "list") {
    std::cerr << "glimra-userdata: chest takes gain KIND, start SLOT or list\n";
    return 1;
  }
  ListChests(slots);
  Settle();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"glimra-userdata: a data folder's save sections"};
  app.require_subcommand(1);
  std::string dir, backend, player, keyFile, setId, setJson;
  auto* init = app.add_subcommand("init", "save every section with its defaults (signed out)");
  init->add_option("DIR", dir, "data folder")->required();
  auto* dump = app.add_subcommand("dump", "print one line per section in list order");
  dump->add_option("DIR", dir, "data folder")->required();
  auto* sync = app.add_subcommand("sync", "sign in when needed, upload and pull");
  sync->add_option("DIR", dir, "data folder")->required();
  sync->add_option("--backend", backend, "the backend's address")->required();
  sync->add_option("--player", player, "the local provider's player id")->required();
  sync->add_option("--signin-key-file", keyFile, "the local sign-in provider's key");
  std::vector<std::string> set;
  sync->add_option("--set", set, "replace one record: ID JSON")->expected(2);
  std::string chestAction, chestArg, contentDir;
  auto* chest = app.add_subcommand("chest", "the held mod chests: gain KIND, start SLOT or list");
  chest->add_option("DIR", dir, "data folder")->required();
  chest->add_option("ACTION", chestAction, "gain, start or list")->required()->check(CLI::IsMember({"gain", "start", "list"}));
  chest->add_option("ARG", chestArg, "the chest kind (gain) or the slot (start)");
  chest->add_option("--backend", backend, "the backend's address, for the server time");
  chest->add_option("--content-dir", contentDir, "the content folder (the game's data/)");
  CLI11_PARSE(app, argc, argv);
  if (*chest && chestAction != "list" && chestArg.empty()) {
    std::cerr << "glimra-userdata: chest " << chestAction << " needs " << (chestAction == "gain" ? "KIND" : "SLOT") << "\n";
    return 1;
  }

  fs::create_directories(dir);
  engine::Application::SetPersistentDataPath(fs::absolute(dir).string());
  engine::Application::SetTemporaryCachePath((fs::absolute(dir) / ".cache").string());
  engine::Application::SetBackendUrl(backend);
  engine::Preferences::Reload();
  if (!contentDir.empty()) engine::Application::SetContentPath(fs::absolute(contentDir).string());
  GamePaths::RefreshFixed();
  glimra::app::WireServices();

  int rc = 1;
  if (*init) rc = Init();
  else if (*dump) rc = Dump();
  else if (*sync) rc = Sync(dir, player, keyFile, set.empty() ? "" : set[0], set.size() > 1 ? set[1] : "");
  else if (*chest) rc = Chest(chestAction, chestArg, !backend.empty());
  std::fflush(stdout);
  engine::Engine::Shutdown();
  return rc;
}
