// glimra-userdata: the save sections of a data folder, outside the game.
//   init DIR                      every section saved with its defaults (signed out)
//   dump DIR                      one line per section, from the signed-in folder when DIR
//                                 holds a credential
//   sync DIR --backend URL --player P [--set ID JSON]
//                                 signs in (the local provider) when DIR holds no credential,
//                                 optionally replaces one record, uploads, pulls
//   nations --content-dir DIR     reads the nation and region tables: "nations N regions M" and
//                                 one line per nation; exit 1 and the error on a bad table
//   dailydash DIR move DATE       moves the daily dash to DATE (YYYY-MM-DD), then saves

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "app/ServiceWiring.h"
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
#include "userdata/nations/UserNation.h"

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

std::vector<uint8_t> ReadBytes(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path.string();
    return {};
  }
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Nations(const std::string& contentDir) {
  std::string error;
  const auto nations = ReadBytes(fs::path(contentDir) / UserNation::nationsPath, error);
  const auto regions = error.empty() ? ReadBytes(fs::path(contentDir) / UserNation::regionsPath, error)
                                     : std::vector<uint8_t>();
  if (!error.empty() || !UserNation::BuildTable(nations, regions, error)) {
    std::cerr << "glimra-userdata: " << error << "\n";
    return 1;
  }
  size_t regionCount = 0;
  for (const auto& nation : UserNation::nations()) regionCount += nation->regions.size();
  std::printf("nations %zu regions %zu\n", UserNation::nations().size(), regionCount);
  for (const auto& nation : UserNation::nations()) std::printf("%s %s\n", nation->id.c_str(), nation->name.c_str());
  return 0;
}

std::optional<ZarnothUtils::DateTime> ParseDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > ZarnothUtils::DateTime::DaysInMonth(y, m)) return std::nullopt;
  return ZarnothUtils::DateTime(y, m, d);
}

int DailyDashMove(const std::string& dateText) {
  const auto date = ParseDate(dateText);
  if (!date) {
    std::cerr << "glimra-userdata: not a date (YYYY-MM-DD): " << dateText << "\n";
    return 1;
  }
  LoadCredential();
  LoadLocally();
  auto& section = UserDataManager::dailyDash;
  const auto& season = section.data.CreateAndMoveToSeason(*date);
  section.Save();
  Settle();
  std::printf("%s days %zu\n", ZarnNet::Glimra::UserData::DailyDash::SeasonKey(*date).c_str(), season.days.size());
  return 0;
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
  std::string contentDir, action, date;
  auto* nations = app.add_subcommand("nations", "read the nation and region tables");
  nations->add_option("--content-dir", contentDir, "the folder holding Nations.csv and Regions.csv")->required();
  auto* dailydash = app.add_subcommand("dailydash", "change the daily dash section");
  dailydash->add_option("DIR", dir, "data folder")->required();
  dailydash->add_option("ACTION", action, "move")->required()->check(CLI::IsMember({"move"}));
  dailydash->add_option("DATE", date, "the day, YYYY-MM-DD")->required();
  CLI11_PARSE(app, argc, argv);

  if (*nations) return Nations(contentDir);

  fs::create_directories(dir);
  engine::Application::SetPersistentDataPath(fs::absolute(dir).string());
  engine::Application::SetTemporaryCachePath((fs::absolute(dir) / ".cache").string());
  engine::Application::SetBackendUrl(backend);
  engine::Preferences::Reload();
  GamePaths::RefreshFixed();
  glimra::app::WireServices();

  int rc = 1;
  if (*init) rc = Init();
  else if (*dump) rc = Dump();
  else if (*sync) rc = Sync(dir, player, keyFile, set.empty() ? "" : set[0], set.size() > 1 ? set[1] : "");
  else if (*dailydash) rc = DailyDashMove(date);
  std::fflush(stdout);
  engine::Engine::Shutdown();
  return rc;
}
