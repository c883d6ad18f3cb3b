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
//   wallet DIR earn|spend CURRENCY N [--source S]
//   wallet DIR grant ITEM N [--source S]
//   wallet DIR show               per currency "soft 250 earned=250 bought=0 spent=0", then
//                                 one line per item: section, id, count and counters
//   progression DIR add-xp N      prints "level A -> B, xp X"
//   equip DIR PART... [--content-dir DIR]
//                                 owns and fits sled parts of one tier as the garage does: the
//                                 tier's sled becomes the current one, its other slots keep
//                                 their parts (common ones on a new tier); prints "sled tier T"
//                                 and one "part TYPE ID" line per slot
// The wallet and progression commands work offline on the sections as start-up loads them
// (without the start equipment), with analytics collection on.
//   nations --content-dir DIR     reads the nation and region tables: "nations N regions M" and
//                                 one line per nation; exit 1 and the error on a bad table
//   dailydash DIR move DATE       moves the daily dash to DATE (YYYY-MM-DD), then saves
//   mods DIR cards MOD N | list [--content-dir DIR]
//                                 N cards of a mod earned as a chest grants them (a mod without
//                                 a level reaches level 1); one "mod ID level L cards C/N
//                                 equipped yes|no" line per mod held, in catalogue order
//   profile DIR nation ID [REGION] [--content-dir DIR]
//                                 the profile's nation (and region) as the nation popup stores
//                                 it; prints "nation ID region ID|none"; exit 1 on an unknown id

#include <CLI/CLI.hpp>

#include "foundation/promise/Value.h"
#include "foundation/util/CliExit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/SledEquipment.h"
#include "garage/mods/ModItemManager.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/promise/PromiseFactory.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/WebRequest.h"
#include "net/endpoints/CoreEndpoints.h"
#include "net/endpoints/UserDataEndpoints.h"
#include "platform/analytics/AnalyticsSink.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataRun.h"
#include "foundation/remote/GameABTests.h"
#include "platform/signin/LocalSignInProvider.h"
#include "userdata/PlayerLevels.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/DailyDash.h"
#include "userdata/sections/Deliveries.h"
#include "userdata/sections/ModsUserData.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/WalletCurrencies.h"
#include "userdata/sections/WalletGeneralItems.h"
#include "userdata/sections/WalletRiderGear.h"
#include "userdata/sections/WalletSnowmobileDecals.h"
#include "userdata/sections/WalletSnowmobileParts.h"
#include "userdata/UserDataUploader.h"
#include "userdata/Wallet.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/Onboarding.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "foundation/json/JsonUtil.h"

namespace {

namespace fs = std::filesystem;
using Listener = UserDataManager::Listener;

// Frames until done() holds, waiting on the sockets between them.
bool Pump(const std::function<bool()>& done, int maxFrames = 6000) {
  // The condition is tested before each frame, so a promise that has already settled costs no
  // frame. The loop gives up after maxFrames, so callers that care read the result or check what
  // their callbacks stored.
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    engine::Engine::StepFrame();
    ZarnNet::WebRequest::WaitForNetwork(5);
  }
  // The last frame may have been the one that settled things, so the condition is tested once
  // more. done can therefore run several times after it first holds and should only look at state,
  // not change it.
  return done();
}

// Waits for every section file the command asked to write: the first failure's section and
// reason, or none when they all landed.
std::optional<std::string> FailedWrite() {
  // The result is the first failure in section order, and later ones are not reported. The wait
  // comes first because a write that is still pending has neither landed nor been rejected, so its
  // state says nothing yet.
  const auto& sections = PlayerData().allUserData();
  Pump([&] {
    return std::none_of(sections.begin(), sections.end(),
                        [](auto* s) { return s->fileWritten().State() == Tessolt::DeferredState::Pending; });
  });
  for (auto* s : sections)
    if (s->fileWritten().State() == Tessolt::DeferredState::Rejected)
      return s->GetUserDataId() + " was not saved: " + s->fileWriteError();
  return std::nullopt;
}

// Lets every queued file write land.
void Settle() { engine::Engine::StepFrames(4); }

// The commands are free functions with no object of their own to tie a callback to, so the
// promises they start are listened to through the global host.
Listener Host() { return Listener(Tessolt::PromiseFactory::GlobalHost()); }

// A credential file that does not read stops the command: it would work on another player's
// sections.
struct DamagedCredential : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Has three outcomes: false when the folder holds no credential file, true once the credential is
// set on Net(), and DamagedCredential when the file is there but fails to load. main catches the
// exception, so callers need not handle it. Call this before loading sections, because it decides
// whose sections the command works on.
bool LoadCredential() {
  if (!fs::exists(GamePaths::credential().unsafePath())) return false;
  bool settled = false;
  std::string failure;
  // Both outcomes set settled, so the wait below ends on either. The failure text is kept and
  // thrown only after the pump, outside the promise callback.
  ZarnNet::Credential::Load(Host(), GamePaths::credential())
      .Fail([&](const Tessolt::Value& reason) {
        failure = Tessolt::ValueText(reason);
        settled = true;
      })
      .Done([&](const std::shared_ptr<ZarnNet::Credential>& c) {
        ZarnNet::Net().credential = c;
        settled = true;
      });
  Pump([&] { return settled; });
  if (!failure.empty()) throw DamagedCredential(failure);
  return ZarnNet::Net().credential != nullptr;
}

// Reads every section file without asking the backend.
void LoadLocally() {
  // Counts down one per section as its file is read. FinishLoading is a second pass after that
  // wait, so that no section finishes while another's file is still being read. Keep the two loops
  // apart.
  int remaining = static_cast<int>(PlayerData().allUserData().size());
  for (auto* s : PlayerData().allUserData()) s->LoadLocal(Host()).Done([&] { --remaining; });
  Pump([&] { return remaining == 0; });
  for (auto* s : PlayerData().allUserData()) s->FinishLoading();
  // This path does not go through PlayerData().DownloadAll(), so the flag that marks everything as
  // loaded is set by hand.
  PlayerData().didLoadAll = true;
}

// The result is Pump's: true only when the download promise resolved within the frame limit. Sync
// and Init stop on false, before they save or upload anything.
bool DownloadAll() {
  bool done = false;
  PlayerData().DownloadAll().Done([&] { done = true; });
  return Pump([&] { return done; });
}

// Does not call LoadCredential, so Net() has no credential and the sections are handled as signed
// out. Every section is saved, changed or not, so that each one gets its file. main then checks
// that the writes landed.
int Init() {
  if (!DownloadAll()) return 1;
  for (auto* s : PlayerData().allUserData()) s->Save();
  Settle();
  return 0;
}

// The result of LoadCredential is ignored on purpose, since both a signed-in and a signed-out
// folder can be dumped. It still has to run first, because it selects the player whose section
// files LoadLocally reads.
int Dump() {
  LoadCredential();
  LoadLocally();
  for (auto* s : PlayerData().allUserData()) {
    std::printf("%s %s %s savedTime=%lld syncedTime=%lld %s\n", s->GetUserDataId().c_str(),
                s->isPublic() ? "public" : "private", s->isLoaded ? "loaded" : "unloaded",
                static_cast<long long>(s->savedTime), static_cast<long long>(s->syncedTime),
                s->savedValue ? s->savedValue->c_str() : "null");
  }
  return 0;
}

// Works in three stages: find the local provider's key, log in and store the credential, then
// compare with the account's data on the server. It returns 0 only when the account's data could
// be read, and 1 with a printed reason otherwise. Sync calls it after the signed-out sections are
// in memory, which the new-account branch relies on.
int SignIn(const std::string& player, const std::string& keyFile, const std::string& dir) {
  std::optional<platform::SignInKey> key;
  try {
    // Find has two ways to fail: it throws when something is wrong with the key, and returns
    // nothing when there is no key. Each gets its own message, and both end the command before any
    // request is sent.
    key = platform::SignInKey::Find(keyFile, dir);
  } catch (const std::exception& e) {
    std::cerr << "glimra-userdata: " << e.what() << "\n";
    return 1;
  }
  if (!key) {
    std::cerr << "glimra-userdata: " << platform::SignInKey::MissingText(dir) << "\n";
    return 1;
  }
  const platform::LocalSignInProvider provider(*key);
  std::shared_ptr<ZarnNet::API::LoginResponse> login;
  std::string failure;
  // The player id doubles as the display name. The sign-in token is made by the local provider for
  // the Google Play provider name and the same player, so the id in the request and the one in the
  // token must stay equal.
  ZarnNet::API::LoginGooglePlay::SendRequest(Host(), [&](ZarnNet::API::LoginGooglePlayRequest& r) {
    r.playerId = player;
    r.name = player;
    r.timeZone = "UTC";
    r.signInToken = provider.SignIn(platform::SignInProviders::kGooglePlay, player);
  }).Fail([&](const Tessolt::Value& reason) {
      failure = ZarnNet::Glimra::UserData::FailureText(reason);
    }).Done([&](const std::shared_ptr<ZarnNet::API::LoginResponse>& r) { login = r; });
  // Ends on a login or on a failure text. If neither came within the frame limit, failure is still
  // empty and the message below says "no answer".
  Pump([&] { return login || !failure.empty(); });
  if (!login) {
    std::cerr << "glimra-userdata: sign-in failed: " << (failure.empty() ? "no answer" : failure) << "\n";
    return 1;
  }
  // The credential is built from the login answer and its write has settled before Net() takes it,
  // so that the next run finds the file and LoadCredential returns true instead of signing in
  // again.
  auto credential = std::make_shared<ZarnNet::Credential>(*login);
  bool saved = false;
  credential->Save(GamePaths::credential()).Finally([&] { saved = true; });
  Pump([&] { return saved; });

  // From here on requests are made as this player. The download below must come after this line,
  // because it asks for this account's data.
  ZarnNet::Net().credential = credential;
  // The account's data decides: none on the server is a new account, which takes over what
  // was played signed out and uploads all of it; an existing account's data replaces it.
  std::shared_ptr<ZarnNet::API::GetUserDataUpdatesResponse> answer;
  // The text is shared with the login step. It has to be empty here, or the wait below would end
  // at once without an answer.
  failure.clear();
  PlayerData()
      .ForceDownloadAll()
      .Fail([&](const Tessolt::Value& reason) { failure = ZarnNet::Glimra::UserData::FailureText(reason); })
      .Done([&](const auto& a) { answer = a; });
  Pump([&] { return answer || !failure.empty(); });
  if (!answer) {
    std::cerr << "glimra-userdata: could not read the account's data: " << failure << "\n";
    return 1;
  }
  // No fields means a new account. The sections in memory still hold what was played signed out,
  // as Sync loaded them before signing in, so the upload below sends that data. Only the files on
  // disk have to move to the player's folder.
  if (answer->fields.empty()) {
    const fs::path local = GamePaths::notLoggedInSavePath().unsafePath();
    const fs::path mine = GamePaths::GetUserSavePath(credential->userId).unsafePath();
    std::error_code ec;
    // The whole signed-out folder is renamed when the player has no folder yet. If the player's
    // folder exists but has no Data in it, only Data moves. If it has a Data folder already,
    // nothing moves, so existing files are not replaced.
    if (fs::exists(local, ec) && !fs::exists(mine, ec)) {
      // The overload with an error code is used so that a failed move is reported below rather
      // than thrown. The upload still goes ahead, since it works from memory and not from these
      // files.
      fs::rename(local, mine, ec);
    } else if (fs::exists(local / "Data", ec) && !fs::exists(mine / "Data", ec)) {
      fs::rename(local / "Data", mine / "Data", ec);
    }
    if (ec) std::cerr << "glimra-userdata: could not move " << local << ": " << ec.message() << "\n";
    PlayerData().UploadUserData();
    return 0;
  }
  // An existing account wins over the signed-out play: its fields are adopted into the sections,
  // and the signed-out folder is left where it is.
  PlayerData().AdoptAccountData(*answer);
  return 0;
}

// The order is credential, download, sign-in when needed, optional record replacement, upload,
// pull. The replacement comes after sign-in, because adopting an account's data could otherwise
// overwrite it, and before the upload so that it goes up in the same run.
int Sync(const std::string& dir, const std::string& player, const std::string& keyFile, const std::string& setId,
         const std::string& setJson) {
  // Remembered before anything else runs, because SignIn sets a credential later. The answer also
  // decides whose sections DownloadAll works on.
  const bool hadCredential = LoadCredential();
  if (!DownloadAll()) return 1;
  if (!hadCredential) {
    if (int rc = SignIn(player, keyFile, dir); rc != 0) return rc;
  }
  if (!setId.empty()) {
    auto* section = PlayerData().Find(setId);
    if (!section) {
      std::cerr << "glimra-userdata: no section " << setId << "\n";
      return 1;
    }
    // A text the section cannot read makes SetRecordText throw. The command then ends before Save
    // and before the upload, so the refused record is neither written nor sent. A sign-in made
    // earlier in this run stays in place.
    try {
      section->SetRecordText(setJson);
    } catch (const std::exception& e) {
      std::cerr << "glimra-userdata: " << setId << " does not read " << setJson << ": " << e.what() << "\n";
      return 1;
    }
    section->Save();
  }
  PlayerData().UploadUserData();
  auto& uploader = PlayerData().userDataUploader();
  // The count is taken before pumping, because the wait below ends only when the queue is empty
  // and the number could no longer be read from it.
  const size_t queued = uploader.fieldsToUpload().size();
  const bool sent = queued > 0;
  // Both conditions are needed: the queue must be empty and no request may be under way. With
  // nothing queued the wait is skipped altogether.
  if (sent && !Pump([&] { return !uploader.isUploading() && uploader.fieldsToUpload().empty(); })) return 1;
  // The count is all or nothing. With 5 sections queued and a last batch of 5, uploaded is 5. With
  // 5 queued and a last batch of 3, it is 0, and the command ends with exit code 1.
  const size_t uploaded = sent && uploader.lastBatchSize == queued ? queued : 0;

  bool pulled = false;
  std::string failure;
  PlayerData()
      .Pull()
      .Fail([&](const Tessolt::Value& reason) {
        failure = ZarnNet::Glimra::UserData::FailureText(reason);
        pulled = true;
      })
      .Done([&] { pulled = true; });
  Pump([&] { return pulled; });
  // Runs before the failure is looked at, so file writes that were queued earlier get their frames
  // even when the pull failed.
  Settle();
  if (!failure.empty()) {
    std::cerr << "glimra-userdata: pull failed: " << failure << "\n";
    return 1;
  }
  std::printf("uploaded %zu adopted %lld outOfDate %zu timestamp %lld\n", uploaded,
              static_cast<long long>(PlayerData().adoptedCount()), uploader.lastOutOfDateKeys.size(),
              static_cast<long long>(PlayerData().timestamp));
  // Having nothing to upload is a success. Exit code 1 is kept for a run that had queued sections
  // but counted none of them as uploaded.
  return sent && uploaded == 0 ? 1 : 0;
}

// The server time from the backend; false when it did not answer.
bool FetchServerTime() {
  // The response itself is not read here. Success is judged by whether TimeUtil has a server time
  // after the request, and the failure text only serves the message.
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

// Needed before a command looks up chest kinds or mods. It is refused in three cases: the load did
// not settle in time, it failed with a text, or it resolved but left no chest kinds. Chest and
// ModsCommand both call it before they read the sections.
bool LoadModsCatalogue() {
  bool settled = false;
  std::string failure;
  ModItems()
      .Load(Host())
      .Fail([&](const Tessolt::Value& reason) {
        failure = ZarnNet::Glimra::UserData::FailureText(reason);
        settled = true;
      })
      .Done([&](const auto&) { settled = true; });
  Pump([&] { return settled; });
  if (!settled || !failure.empty() || ModItems().modChests.empty()) {
    std::cerr << "glimra-userdata: the mods tables did not load" << (failure.empty() ? std::string() : ": " + failure)
              << "\n";
    return false;
  }
  return true;
}

// The tests run from the strongest state to the weakest, so their order matters: a chest that can
// be opened is "ready" whatever its type, and only then do victory chests and timed chests part
// ways.
std::string ChestState(const std::shared_ptr<ModChestInstance>& chest) {
  const bool victory = ModChestRules::isVictoryChest(chest);
  // Without a server time a countdown cannot be judged. An ordinary chest whose unlockTime is 0
  // ticks was not started and is surely "idle". A started one, or a victory chest, is "unknown".
  // This is what a list without --backend shows.
  if (!ModChestRules::ServerTime()) return !victory && chest->unlockTime.Ticks() == 0 ? "idle" : "unknown";
  if (ModChestRules::canBeOpened(chest)) return "ready";
  if (victory) return ModChestRules::isVictoryChestEnabled(chest) ? "collecting" : "waiting";
  return ModChestRules::isBeingUnlocked(chest) ? "counting" : "idle";
}

// Empty slots are printed too, so the number at the start of a line is the slot's index and can be
// passed to the start action as it is.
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

// The catalogue is loaded before the sections, so the chest kinds are known when the mods section
// finishes loading. The backend is asked only when an address was given: gain and list work
// without it, while start refuses further down.
int Chest(const std::string& action, const std::string& arg, bool withBackend) {
  if (!LoadModsCatalogue()) return 1;
  LoadCredential();
  LoadLocally();
  if (withBackend && !FetchServerTime()) return 1;
  auto& mods = PlayerData().mods.data;
  if (!mods.hasLoaded()) {
    std::cerr << "glimra-userdata: the mods section did not load\n";
    return 1;
  }
  // This refers to the section's own list and is not a copy, so the listing at the end shows the
  // slots as the action left them.
  ModChestSlots& slots = *mods.modChestInstances;
  int rc = 0;
  if (action == "gain") {
    const auto kind = ModItems().GetModChestData(arg);
    if (!kind) {
      std::cerr << "glimra-userdata: no chest kind " << arg << "\n";
      return 1;
    }
    // Checked here because a full set of slots must end the command with a message and exit code
    // 1, before GainChest is called.
    if (mods.GetNumFreeChestSlots() == 0) {
      std::cerr << "glimra-userdata: no free chest slot\n";
      return 1;
    }
    mods.GainChest(kind->ID);
  } else if (action == "start") {
    char* end = nullptr;
    // The whole text must be a number: "2" passes, while "2x" leaves end on the x and is refused.
    // The range tests come before slots[slot] in the condition, so an index that is negative or
    // too large is not used. An empty slot is refused with the same message.
    const long slot = std::strtol(arg.c_str(), &end, 10);
    if (arg.empty() || *end != '\0' || slot < 0 || static_cast<size_t>(slot) >= slots.size() || !slots[slot]) {
      std::cerr << "glimra-userdata: no chest in slot " << arg << "\n";
      return 1;
    }
    if (!withBackend) {
      std::cerr << "glimra-userdata: starting a countdown needs the server time (--backend URL)\n";
      return 1;
    }
    // A refused start sets the exit code but does not return, so the slots are still listed and
    // the caller can see the state that prevented it.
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

// Start-up's part of the offline commands: remote values, the level table, every section file,
// then the wallet. False (with the reason printed) when the level table is refused.
bool LoadOffline() {
  // A signed-in folder's sections are the player's, not the signed-out ones.
  LoadCredential();
  // The tool reports as the game does once consent is resolved.
  platform::AnalyticsSink::SetCollectionEnabled(true);
  Analytics::run().areFirebaseAnalyticsInitialized = true;
  // The remote values are fetched before the level table and the sections are loaded. Keep this
  // order, so that whatever reads those values while loading finds them set.
  GameABTests::InitializeRemoteConfig();
  GameABTests::FetchRemoteConfigNow();
  bool settled = false;
  std::string failure;
  PlayerLevels::Load(Host())
      .Fail([&](const Tessolt::Value& reason) {
        failure = ZarnNet::Glimra::UserData::FailureText(reason);
        settled = true;
      })
      .Done([&] { settled = true; });
  Pump([&] { return settled; });
  // An empty failure text together with settled still false means that the frame limit was
  // reached. It gets its own message, since there is no reason to print.
  if (!failure.empty() || !settled) {
    std::cerr << "glimra-userdata: " << (failure.empty() ? "the level table did not load" : failure) << "\n";
    return false;
  }
  // The sled parts before the sections: the equipment's sleds add up their parts as they load.
  // Without them the wallet still works; the sleds then say which parts they miss.
  bool partsSettled = false;
  BikeUpgrades().Load(Host()).Finally([&] { partsSettled = true; });
  Pump([&] { return partsSettled; });
  LoadLocally();
  bool loaded = false;
  // The wallet comes last because it works on the section data that LoadLocally has just read. Its
  // result is the function's result, so a caller that gets true may use PlayerData().wallet().
  Wallet::Load().Done([&] { loaded = true; });
  Pump([&] { return loaded; });
  return loaded;
}

using CurrencyRef =
    ZarnNet::Glimra::UserData::WalletCurrencies::Currency ZarnNet::Glimra::UserData::WalletCurrencies::*;

// Returns a pointer to member, so that one name can select the same currency in any
// WalletCurrencies object. Names match exactly, including case. A new currency must be added here,
// in both method maps of WalletCommand, in its show list and in its error text.
std::optional<CurrencyRef> CurrencyNamed(const std::string& name) {
  using C = ZarnNet::Glimra::UserData::WalletCurrencies;
  if (name == "soft") return &C::soft;
  if (name == "hard") return &C::hard;
  if (name == "rewind") return &C::rewind;
  if (name == "nitro") return &C::nitro;
  if (name == "modCoins") return &C::modCoins;
  return std::nullopt;
}

// Exit code 2 stands for a bad argument and 1 for a failure while working. The verb, the amount
// and the currency name are checked before LoadOffline, so a mistyped command does not load or
// change a section.
int WalletCommand(const std::vector<std::string>& args, const std::optional<std::string>& source) {
  if (args.empty()) {
    std::cerr << "glimra-userdata: wallet needs earn, spend, grant or show\n";
    return 2;
  }
  const std::string& verb = args[0];
  // show stands alone, and the other verbs take a name and an amount: "earn soft 50" is 3
  // arguments. The index accesses to args[1] and args[2] below rely on this count.
  const size_t want = verb == "show" ? 1 : 3;
  if (args.size() != want || (verb != "show" && verb != "earn" && verb != "spend" && verb != "grant")) {
    std::cerr << "glimra-userdata: wallet earn|spend CURRENCY N, grant ITEM N or show\n";
    return 2;
  }
  int64_t amount = 0;
  if (want == 3) {
    try {
      size_t used = 0;
      // stoll stops at the first character that is not part of the number, so used is compared
      // with the length: "12x" gives used 2 against length 3 and is refused. A number too large
      // for the type throws as well, and all these cases end in the same message. Zero is
      // accepted.
      amount = std::stoll(args[2], &used);
      if (used != args[2].size() || amount < 0) throw std::invalid_argument("negative");
    } catch (const std::exception&) {
      std::cerr << "glimra-userdata: not a count: " << args[2] << "\n";
      return 2;
    }
  }
  std::optional<CurrencyRef> currency;
  // Only these two verbs name a currency. For grant, args[1] is an item id, which is passed to the
  // wallet as it stands, so currency stays empty and the check after loading is skipped.
  if (verb == "earn" || verb == "spend") {
    currency = CurrencyNamed(args[1]);
    if (!currency) {
      std::cerr << "glimra-userdata: no currency " << args[1] << " (soft, hard, rewind, nitro, modCoins)\n";
      return 2;
    }
  }
  if (!LoadOffline()) return 1;
  Wallet& wallet = PlayerData().wallet();
  // A counter its reader would refuse is not written: the tool says so instead.
  if (currency) {
    // Only the counter that is about to grow is tested: earned for earn, spent for spend. The
    // other counters of the currency are not changed by this command.
    const auto& c = PlayerData().walletCurrencies.data.*(*currency);
    const int64_t counter = verb == "earn" ? c.earned : c.spent;
    if (!Wallet::CounterTakes(counter, amount)) {
      std::cerr << "glimra-userdata: " << args[1] << " " << (verb == "earn" ? "earned" : "spent") << " " << counter
                << " cannot take " << amount << ": a counter stays within ±" << ZarnNet::Glimra::UserData::maxCounter
                << "\n";
      return 1;
    }
  }
  if (verb == "earn") {
    using W = Wallet;
    // at() finds every name that gets here, because CurrencyNamed accepted it and the keys are the
    // same five. Keep the two in step, or at() throws.
    const std::map<std::string, void (W::*)(int64_t, const W::Source&, const std::string&)> earn = {
        {"soft", &W::EarnSoft},
        {"hard", &W::EarnHard},
        {"rewind", &W::EarnRewind},
        {"nitro", &W::EarnNitro},
        {"modCoins", &W::EarnModCoins}};
    (wallet.*earn.at(args[1]))(amount, source, "");
  } else if (verb == "spend") {
    using W = Wallet;
    // The spending methods take only an amount, so a --source given with spend has no effect.
    const std::map<std::string, void (W::*)(int64_t)> spend = {{"soft", &W::SpendSoft},
                                                               {"hard", &W::SpendHard},
                                                               {"rewind", &W::SpendRewind},
                                                               {"nitro", &W::SpendNitro},
                                                               {"modCoins", &W::SpendModCoins}};
    (wallet.*spend.at(args[1]))(amount);
  } else if (verb == "grant") {
    // The total is read before and after, because EarnItems returns nothing that this code could
    // test. The grant counts as refused only if the amount was positive, the total did not move
    // and the counter could not take the amount. A grant of 0 leaves the total alone and is no
    // error.
    const int64_t before = wallet.TotalItemsEverGottenIgnoringSpent(args[1]);
    wallet.EarnItems(args[1], amount, source.value_or("glimra-userdata"), true, "");
    if (amount > 0 && wallet.TotalItemsEverGottenIgnoringSpent(args[1]) == before &&
        !Wallet::CounterTakes(before, amount)) {
      std::cerr << "glimra-userdata: " << args[1] << " cannot take " << amount << ": a counter stays within ±"
                << ZarnNet::Glimra::UserData::maxCounter << "\n";
      return 1;
    }
  } else {
    const auto& c = PlayerData().walletCurrencies.data;
    // The fixed list sets the print order and holds only names that CurrencyNamed knows, which is
    // why its result is dereferenced without a check.
    for (const char* name : {"soft", "hard", "rewind", "nitro", "modCoins"}) {
      const auto& v = c.*(*CurrencyNamed(name));
      std::printf("%s %lld earned=%lld bought=%lld spent=%lld\n", name, static_cast<long long>(v.amount()),
                  static_cast<long long>(v.earned), static_cast<long long>(v.bought), static_cast<long long>(v.spent));
    }
    // One helper prints any of the item sections, since they share the WalletItems base. Only
    // items with a stored entry get a line, and the section name comes first so that the lines can
    // be told apart.
    auto items = [](const char* section, const ZarnNet::Glimra::UserData::WalletItems& s) {
      for (const auto& [id, item] : s.items) {
        std::printf("%s %s %lld earned=%lld bought=%lld spent=%lld\n", section, id.c_str(),
                    static_cast<long long>(item.count()), static_cast<long long>(item.earned),
                    static_cast<long long>(item.bought), static_cast<long long>(item.spent));
      }
    };
    items("WalletGeneralItems", PlayerData().walletGeneralItems.data);
    items("WalletSnowmobileDecals", PlayerData().walletSnowmobileDecals.data);
    items("WalletSnowmobileParts", PlayerData().walletSnowmobileParts.data);
    items("WalletRiderGear", PlayerData().walletRiderGear.data);
  }
  Settle();
  return 0;
}

// Stands in for the garage's fitting until its screens exist: tests and fixtures race a sled a
// player would have bought and upgraded.
int EquipCommand(const std::vector<std::string>& ids) {
  // Ids and tiers are checked before the player's sections are loaded, so a wrong part leaves the
  // data folder's sections untouched. Reading and parsing errors are gathered in one list, and any
  // entry stops the command, with the first one shown.
  std::vector<std::string> errors;
  const auto files = GarageContent::ReadFolder(engine::Application::ContentPath(), &errors);
  for (const auto& e : GarageContent::Load(files)) errors.push_back(e);
  if (!errors.empty()) {
    std::cerr << "glimra-userdata: the sled catalogue did not load: " << errors.front() << "\n";
    return 1;
  }
  std::vector<const BikePart*> parts;
  for (const std::string& id : ids) {
    const BikePart* part = BikeUpgrades().GetBikePart(id);
    if (!part) {
      std::cerr << "glimra-userdata: no sled part " << id << "\n";
      return 2;
    }
    parts.push_back(part);
  }
  for (const BikePart* part : parts) {
    // Each part is compared with the first one, whose tier decides the sled. front() exists
    // because the command line requires at least one PART.
    if (part->tier != parts.front()->tier) {
      std::cerr << "glimra-userdata: " << part->id << " is of tier " << part->tier << ", not " << parts.front()->tier
                << " (one sled at a time)\n";
      return 2;
    }
  }
  if (!LoadOffline()) return 1;
  const int32_t tier = parts.front()->tier;
  auto& equipment = PlayerData().equipment;
  const auto* stored = equipment.data.FindBike(tier);
  // This is a copy, so the stored sled stays as it is until SetCurrentBike. A stored sled is
  // reused only if it has an entry for every part type. One that is missing or incomplete is
  // replaced by a basic sled of the tier.
  ZarnNet::Glimra::UserData::Equipment::Bike bike =
      stored && stored->bikePartsIds.size() == static_cast<size_t>(ZarnNet::Glimra::UserData::Equipment::kPartTypeCount)
          ? *stored
          : BikeTools::CreateBasic(tier);
  // The part's type is the slot. If two given ids share a type, the later one wins, and the
  // earlier one is neither fitted nor added to the wallet.
  for (const BikePart* part : parts) bike.bikePartsIds[static_cast<int32_t>(part->type)] = part->id;
  // The sled's figures follow from its parts, so they must be worked out again after the slots
  // change and before the sled is stored.
  BikeTools::ReCalculateStats(bike);
  Wallet& wallet = PlayerData().wallet();
  // Goes over every slot, not just the given parts, so the parts of a basic sled become owned too.
  // Items already owned are skipped, so running the same command again does not raise the
  // counters.
  for (const auto& [slot, id] : bike.bikePartsIds)
    if (!wallet.OwnsItem(id)) wallet.EarnItems(id, 1, "glimra-userdata", false, "");
  // Fitting takes two steps: the sled itself is stored, then its tier is marked as the equipped
  // one. The section is saved after both, so the file holds them together.
  EquipmentTools::SetCurrentBike(equipment.data, bike);
  equipment.data.storedEquippedBikeTier = tier;
  equipment.Save();
  Settle();
  std::printf("sled tier %d\n", tier);
  for (const auto& [slot, id] : bike.bikePartsIds)
    std::printf("part %s %s\n",
                std::string(ZarnNet::Glimra::UserData::EquipmentPartTypeName(slot).value_or("?")).c_str(), id.c_str());
  return 0;
}

int ProgressionCommand(const std::vector<std::string>& args) {
  // -1 marks every kind of bad input: a wrong verb, a wrong argument count, trailing characters,
  // or a number that does not parse. One test below covers them all, together with negative
  // numbers, while 0 passes.
  int64_t xp = -1;
  if (args.size() == 2 && args[0] == "add-xp") {
    try {
      size_t used = 0;
      xp = std::stoll(args[1], &used);
      if (used != args[1].size()) xp = -1;
    } catch (const std::exception&) {
      xp = -1;
    }
  }
  if (xp < 0) {
    std::cerr << "glimra-userdata: progression add-xp N (N at least 0)\n";
    return 2;
  }
  if (!LoadOffline()) return 1;
  auto& progression = PlayerData().playerProgression;
  const auto result = progression.data.AddXp(xp, false);
  progression.Save();
  Settle();
  std::printf("level %d -> %d, xp %lld\n", result.levelBefore, result.levelAfter,
              static_cast<long long>(result.levelXpAfter));
  return 0;
}

// Failure shows only in error, which is left alone on success. An empty file gives an empty vector
// and no error, so callers must test error and not the size. Binary mode keeps line endings as
// they are in the file.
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
  // The second table is read only if the first was, so the message names the first file that could
  // not be opened.
  const auto regions =
      error.empty() ? ReadBytes(fs::path(contentDir) / UserNation::regionsPath, error) : std::vector<uint8_t>();
  if (!error.empty()) {
    std::cerr << "glimra-userdata: " << error << "\n";
    return 1;
  }
  // BuildTable fills the tables that nations() returns below, or gives back an error text. The
  // counting and printing must therefore come after it.
  if (const auto built = UserNation::BuildTable(nations, regions); !built) {
    std::cerr << "glimra-userdata: " << built.error() << "\n";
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
  // The trailing %c is there to catch extra text: "2024-05-01" fills 3 fields, while "2024-05-01x"
  // fills 4 and is refused. The widths are upper limits, so "2024-5-1" is accepted too.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  // The month is checked before DaysInMonth is asked, so it gets a month from 1 to 12.
  // "2024-02-30" fails here, since February 2024 has 29 days.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > ZarnothUtils::DateTime::DaysInMonth(y, m)) return std::nullopt;
  return ZarnothUtils::DateTime(y, m, d);
}

// The date is checked before the sections are loaded, so a wrong one leaves the folder's sections
// alone. The printed key is worked out from the date, and the day count comes from the season that
// the move returned.
int DailyDashMove(const std::string& dateText) {
  const auto date = ParseDate(dateText);
  if (!date) {
    std::cerr << "glimra-userdata: not a date (YYYY-MM-DD): " << dateText << "\n";
    return 1;
  }
  LoadCredential();
  LoadLocally();
  auto& section = PlayerData().dailyDash;
  const auto& season = section.data.CreateAndMoveToSeason(*date);
  section.Save();
  Settle();
  std::printf("%s days %zu\n", ZarnNet::Glimra::UserData::DailyDash::SeasonKey(*date).c_str(), season.days.size());
  return 0;
}

// Running part deliveries in whole seconds; `shift` brings every arrival forward, as waiting would.
int DeliveriesCommand(const std::string& action, const std::string& arg) {
  // Stays 0 for list, which makes list and "shift 0" behave alike: the deliveries are printed, and
  // nothing is changed or saved.
  int64_t sooner = 0;
  if (action == "shift") {
    try {
      size_t used = 0;
      sooner = std::stoll(arg, &used);
      if (used != arg.size() || sooner < 0) throw std::invalid_argument("negative");
    } catch (const std::exception&) {
      std::cerr << "glimra-userdata: not a count of seconds: " << arg << "\n";
      return 2;
    }
    // Keeps the arrival date within the clock's range.
    if (sooner > int64_t{100} * 365 * 24 * 3600) {
      // The limit works out at 3,153,600,000 seconds. That does not fit in 32 bits, which is why
      // the product starts from a 64-bit value.
      std::cerr << "glimra-userdata: " << arg << " seconds is more than a hundred years\n";
      return 2;
    }
  }
  LoadCredential();
  LoadLocally();
  auto& section = PlayerData().deliveries;
  if (sooner > 0) {
    // Only the arrival date moves. deliveryTimeSpan keeps the full length of the delivery, so
    // after "shift 60" the printed span is the same as before while the arrival lies 60 seconds
    // earlier.
    for (auto& [id, shipment] : section.data.shipment)
      shipment.arrivalDate = shipment.arrivalDate - ZarnothUtils::TimeSpan::FromSeconds(static_cast<double>(sooner));
    section.Save();
  }
  for (const auto& [id, shipment] : section.data.shipment) {
    const auto left = section.data.TimeLeftUntilArrived(id);
    // Dividing ticks by the ticks per second drops the fraction, so 90.9 seconds left is printed
    // as 90.
    std::printf("delivery %s span %lld left %lld\n", id.c_str(),
                static_cast<long long>(shipment.deliveryTimeSpan.ticks / ZarnothUtils::TimeSpan::TicksPerSecond),
                static_cast<long long>(left.ticks / ZarnothUtils::TimeSpan::TicksPerSecond));
  }
  Settle();
  return 0;
}

// Relies on main having checked the arguments: for cards there are exactly two, and the second is
// 1 to 6 digits with a value above 0. That is why args[0], args[1] and stoi are used here without
// further tests.
int ModsCommand(const std::string& action, const std::vector<std::string>& args) {
  if (!LoadModsCatalogue()) return 1;
  LoadCredential();
  LoadLocally();
  auto& mods = PlayerData().mods.data;
  if (!mods.hasLoaded()) {
    std::cerr << "glimra-userdata: the mods section did not load\n";
    return 1;
  }
  if (action == "cards") {
    const auto mod = ModItems().GetModItem(args[0]);
    if (!mod) {
      std::cerr << "glimra-userdata: no mod " << args[0] << "\n";
      return 1;
    }
    ModItems().EarnModCard(mod->ID, std::stoi(args[1]), "glimra-userdata");
  }
  for (const auto& mod : ModItems().modItems) {
    // A mod counts as held when it has a level or at least one card, so one at level 0 with cards
    // is still printed. Empty entries in the catalogue are skipped.
    if (!mod || (mod->level() <= 0 && mod->currentCardCount() <= 0)) continue;
    std::printf("mod %s level %d cards %d/%d equipped %s\n", mod->ID.c_str(), mod->level(), mod->currentCardCount(),
                mod->cardsToUpgrade(), mod->IsEquipped() ? "yes" : "no");
  }
  Settle();
  return 0;
}

// Besides the promise's outcome, IsLoaded is asked as well, so a load that resolved without
// leaving a table is also reported as a failure.
bool LoadNationTable() {
  bool settled = false;
  std::string failure;
  UserNation::LoadNations(Host()).Then([&] { settled = true; }).Fail([&](const Tessolt::Value& reason) {
    failure = Tessolt::ValueText(reason);
    settled = true;
  });
  Pump([&] { return settled; });
  if (!settled || !failure.empty() || !UserNation::IsLoaded()) {
    std::cerr << "glimra-userdata: the nation tables did not load" << (failure.empty() ? std::string() : ": " + failure)
              << "\n";
    return false;
  }
  return true;
}

// Both ids are resolved before the sections are loaded, so an unknown id changes nothing. The
// profile gets the table's own nation and region objects, not just their ids.
int ProfileNation(const std::string& nationId, const std::string& regionId) {
  if (!LoadNationTable()) return 1;
  // The id is looked up in the map first, so GetNation is called only for ids that the table
  // holds.
  const auto nation = UserNation::nationsById().count(nationId) ? UserNation::GetNation(nationId) : nullptr;
  if (!nation) {
    std::cerr << "glimra-userdata: no nation " << nationId << "\n";
    return 1;
  }
  std::shared_ptr<UserRegion> region;
  if (!regionId.empty()) {
    // The search covers this nation's regions only, so a region that belongs to another nation is
    // refused.
    const auto it = nation->regionsById.find(regionId);
    if (it == nation->regionsById.end()) {
      std::cerr << "glimra-userdata: no region " << regionId << " in " << nationId << "\n";
      return 1;
    }
    region = it->second;
  }
  LoadCredential();
  LoadLocally();
  auto& section = PlayerData().profile;
  section.data.nation = nation;
  // Written even when no region was given. The pointer is then null, and a region stored earlier
  // is cleared instead of staying with the new nation.
  section.data.region = region;
  section.Save();
  Settle();
  std::printf("nation %s region %s\n", nation->id.c_str(), region ? region->id.c_str() : "none");
  return 0;
}

}  // namespace

// The onboarding record's fields as "PATH VALUE" lines ("mainOnboarding.hasSeenOtherModes false").
void PrintFlattened(const ZarnothUtils::Json& j, const std::string& path) {
  // Only objects are descended into. An array is printed on one line as JSON, an empty object
  // gives no line, and texts are printed without quotes. The top level has an empty path, which is
  // tested so that names do not start with a dot.
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it)
      PrintFlattened(it.value(), path.empty() ? it.key() : path + "." + it.key());
    return;
  }
  std::printf("%s %s\n", path.c_str(), j.is_string() ? j.get<std::string>().c_str() : j.dump().c_str());
}

// show; set PATH VALUE (a field of the record, its value as JSON or else a text); skip (every
// tutorial done and the first race behind, as a player who skipped the tutorials).
int OnboardingCommand(const std::string& action, const std::vector<std::string>& args) {
  // main has checked the argument count, so args[0] and args[1] exist for set and are not used by
  // the other actions.
  LoadCredential();
  LoadLocally();
  auto& section = PlayerData().onboarding;
  if (action == "show") {
    ZarnothUtils::Json j = section.data;
    PrintFlattened(j, "");
    return 0;
  }
  if (action == "skip") {
    Onboarding::OverlayOnboarding::SkipOnboarding();
    Settle();
    return 0;
  }
  // The change is made in a JSON copy of the record. The section's data is replaced only after
  // every check has passed, so a refused path or value leaves it as it was.
  ZarnothUtils::Json j = section.data;
  ZarnothUtils::Json* at = &j;
  std::string part;
  std::istringstream path(args[0]);
  // Goes down one field per dot: "mainOnboarding.hasSeenOtherModes" first moves at to the group
  // and then to its field. Existence is tested before the [] access, because on a writable JSON
  // object that access would add a missing field.
  while (std::getline(path, part, '.')) {
    if (!at->is_object() || !at->contains(part)) {
      std::cerr << "glimra-userdata: the onboarding record has no field " << args[0] << "\n";
      return 2;
    }
    at = &(*at)[part];
  }
  if (at->is_object()) {
    std::cerr << "glimra-userdata: " << args[0] << " is a group of fields, not one\n";
    return 2;
  }
  // With exceptions turned off, a text that is not JSON gives a discarded value instead of
  // throwing. It is then taken as plain text. A text field also takes the argument literally when
  // it parses as something else, so 42 is stored there as "42".
  ZarnothUtils::Json value = ZarnothUtils::Json::parse(args[1], nullptr, false);
  if (value.is_discarded() || (at->is_string() && !value.is_string())) value = args[1];
  // The new value must have the type of the old one: a field that holds false takes true but not
  // 1, and numbers must be whole. A field that is null shows no type, so it accepts any value.
  const bool fits = (at->is_boolean() && value.is_boolean()) ||
                    (at->is_number_integer() && value.is_number_integer()) || (at->is_string() && value.is_string()) ||
                    at->is_null();
  if (!fits) {
    std::cerr << "glimra-userdata: " << args[1] << " does not fit " << args[0] << " (" << at->dump() << ")\n";
    return 2;
  }
  *at = value;
  // at points into j, so j now carries the new value. The whole record is read back from it, and
  // the other fields return with the values they had.
  j.get_to(section.data);
  section.Save();
  Settle();
  return 0;
}

// The stored preferences: set KEY VALUE (a whole number is stored as one, else a text), delete KEY.
int PrefCommand(const std::string& action, const std::vector<std::string>& args) {
  if (action == "set") {
    const std::string& v = args[1];
    size_t used = 0;
    int number = 0;
    bool whole = false;
    try {
      // "42" is used up completely and counts as a number, while "42abc" stops after 2 of its 5
      // characters and stays a text. A number outside the range of int throws and is stored as
      // text too.
      number = std::stoi(v, &used);
      whole = used == v.size();
    } catch (const std::exception&) {}
    if (whole)
      engine::Preferences::SetInt(args[0], number);
    else
      engine::Preferences::SetString(args[0], v);
  } else {
    engine::Preferences::DeleteKey(args[0]);
  }
  // The preferences are saved and checked here, because main's final check with FailedWrite looks
  // only at the section files.
  if (!engine::Preferences::Save()) {
    std::cerr << "glimra-userdata: the preferences could not be written to " << engine::Preferences::FilePath() << "\n";
    return 1;
  }
  return 0;
}

// Runs in a fixed order: parse, check what the parser cannot, check and lock the folder, set
// paths, wire services, run one command, confirm the writes, shut down. The steps up to the lock
// can return directly. After the services are wired, results go through rc so that the shutdown is
// reached.
int main(int argc, char** argv) {
  CLI::App app{"glimra-userdata: a data folder's save sections"};
  // Exactly one subcommand runs. The shared dir, backend and contentDir variables and the if/else
  // chain that picks the command depend on this.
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
  // The option takes its two values together, so set is either empty or holds the section id and
  // the JSON text.
  sync->add_option("--set", set, "replace one record: ID JSON")->expected(2);
  std::string chestAction, chestArg, contentDir;
  auto* chest = app.add_subcommand("chest", "the held mod chests: gain KIND, start SLOT or list");
  chest->add_option("DIR", dir, "data folder")->required();
  chest->add_option("ACTION", chestAction, "gain, start or list")
      ->required()
      ->check(CLI::IsMember({"gain", "start", "list"}));
  chest->add_option("ARG", chestArg, "the chest kind (gain) or the slot (start)");
  chest->add_option("--backend", backend, "the backend's address, for the server time");
  chest->add_option("--content-dir", contentDir, "the content folder (the game's data/)");
  std::vector<std::string> walletArgs, progressionArgs;
  std::string source;
  auto* wallet = app.add_subcommand("wallet", "earn, spend, grant or show the wallet's counters (offline)");
  wallet->add_option("DIR", dir, "data folder")->required();
  wallet->add_option("ARGS", walletArgs, "earn|spend CURRENCY N, grant ITEM N, or show")->required();
  // The option itself is kept, because its count tells a --source that was left out from one that
  // was given. WalletCommand receives no value in the first case, and only then does grant use the
  // tool's own name.
  auto* sourceOption = wallet->add_option("--source", source, "the analytics source of an earning or grant");
  auto* progression = app.add_subcommand("progression", "add experience to the player's level (offline)");
  progression->add_option("DIR", dir, "data folder")->required();
  progression->add_option("ARGS", progressionArgs, "add-xp N")->required();
  std::string action, date;  // contentDir is shared with chest: one subcommand runs
  std::vector<std::string> equipParts;
  auto* equip = app.add_subcommand("equip", "own and fit sled parts of one tier as the garage does (offline)");
  equip->add_option("DIR", dir, "data folder")->required();
  equip->add_option("PART", equipParts, "sled part ids")->required();
  equip->add_option("--content-dir", contentDir, "the content folder (the game's data/)");
  auto* nations = app.add_subcommand("nations", "read the nation and region tables");
  nations->add_option("--content-dir", contentDir, "the folder holding Nations.csv and Regions.csv")->required();
  auto* dailydash = app.add_subcommand("dailydash", "change the daily dash section");
  dailydash->add_option("DIR", dir, "data folder")->required();
  dailydash->add_option("ACTION", action, "move")->required()->check(CLI::IsMember({"move"}));
  dailydash->add_option("DATE", date, "the day, YYYY-MM-DD")->required();
  std::string deliveriesAction, deliveriesArg;
  auto* deliveries = app.add_subcommand("deliveries", "the running part deliveries: list, or shift S seconds sooner");
  deliveries->add_option("DIR", dir, "data folder")->required();
  deliveries->add_option("ACTION", deliveriesAction, "list or shift")
      ->required()
      ->check(CLI::IsMember({"list", "shift"}));
  deliveries->add_option("S", deliveriesArg, "seconds (shift)");
  std::string modsAction;
  std::vector<std::string> modsArgs;
  auto* modsCommand = app.add_subcommand("mods", "the mods held: earn cards (cards MOD N) or list them");
  modsCommand->add_option("DIR", dir, "data folder")->required();
  modsCommand->add_option("ACTION", modsAction, "cards or list")->required()->check(CLI::IsMember({"cards", "list"}));
  modsCommand->add_option("ARGS", modsArgs, "the mod and the number of cards (cards)");
  modsCommand->add_option("--content-dir", contentDir, "the content folder (the game's data/)");
  std::string profileField;
  std::vector<std::string> profileArgs;
  auto* profile = app.add_subcommand("profile", "set the profile's nation: nation ID [REGION] (offline)");
  profile->add_option("DIR", dir, "data folder")->required();
  profile->add_option("FIELD", profileField, "nation")->required()->check(CLI::IsMember({"nation"}));
  profile->add_option("ARGS", profileArgs, "the nation id and optionally a region id")->required();
  profile->add_option("--content-dir", contentDir, "the content folder (the game's data/)");
  std::string onboardingAction, prefAction;
  std::vector<std::string> onboardingArgs, prefArgs;
  auto* onboarding = app.add_subcommand("onboarding", "the tutorial progress: show, set PATH VALUE or skip");
  onboarding->add_option("DIR", dir, "data folder")->required();
  onboarding->add_option("ACTION", onboardingAction, "show, set or skip")
      ->required()
      ->check(CLI::IsMember({"show", "set", "skip"}));
  onboarding->add_option("ARGS", onboardingArgs, "PATH VALUE (set)");
  auto* pref = app.add_subcommand("pref", "the stored preferences: set KEY VALUE or delete KEY");
  pref->add_option("DIR", dir, "data folder")->required();
  pref->add_option("ACTION", prefAction, "set or delete")->required()->check(CLI::IsMember({"set", "delete"}));
  pref->add_option("ARGS", prefArgs, "KEY VALUE (set) or KEY (delete)");
  GLIMRA_CLI_PARSE(app, argc, argv);
  // How many ARGS are valid depends on ACTION, which the option declarations do not express.
  // OnboardingCommand and PrefCommand index their arguments without testing, so a wrong count has
  // to stop here, before the folder is touched.
  if (*onboarding && onboardingArgs.size() != (onboardingAction == "set" ? 2u : 0u)) {
    std::cerr << "glimra-userdata: onboarding takes show, set PATH VALUE or skip\n";
    return glimra::cli::kUsage;
  }
  if (*pref && prefArgs.size() != (prefAction == "set" ? 2u : 1u)) {
    std::cerr << "glimra-userdata: pref takes set KEY VALUE or delete KEY\n";
    return glimra::cli::kUsage;
  }
  if (*profile && profileArgs.size() > 2) {
    std::cerr << "glimra-userdata: profile nation takes ID [REGION]\n";
    return glimra::cli::kUsage;
  }
  if (*modsCommand) {
    const bool cards = modsAction == "cards";
    // list needs no count and starts out as valid. cards becomes valid only with two arguments
    // whose second is digits alone. The limit of 6 digits keeps stoi within int, at most 999999,
    // and "0" is refused because the value must be above 0.
    bool counted = !cards;
    if (cards && modsArgs.size() == 2) {
      const std::string& n = modsArgs[1];
      counted = !n.empty() && n.size() <= 6 &&
                std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }) && std::stoi(n) > 0;
    }
    if (!counted || (!cards && !modsArgs.empty())) {
      std::cerr << "glimra-userdata: mods takes cards MOD N (N a whole number from 1) or list\n";
      return glimra::cli::kUsage;
    }
  }
  if (*deliveries && deliveriesAction == "shift" && deliveriesArg.empty()) {
    std::cerr << "glimra-userdata: deliveries shift needs S\n";
    return glimra::cli::kUsage;
  }
  if (*chest && chestAction != "list" && chestArg.empty()) {
    std::cerr << "glimra-userdata: chest " << chestAction << " needs " << (chestAction == "gain" ? "KIND" : "SLOT")
              << "\n";
    return glimra::cli::kUsage;
  }

  // Takes no data folder, so it has to leave before the folder check, the lock and the services,
  // all of which work with dir.
  if (*nations) return Nations(contentDir);

  // Reading a folder never makes it; every other command needs a folder it can write in.
  const bool readsOnly = *dump || (*chest && chestAction == "list") ||
                         (*wallet && walletArgs == std::vector<std::string>{"show"}) ||
                         (*deliveries && deliveriesAction == "list") || (*modsCommand && modsAction == "list") ||
                         (*onboarding && onboardingAction == "show");
  if (auto problem = readsOnly ? glimra::app::CheckExistingDataFolder(dir) : glimra::app::CheckDataFolder(dir)) {
    std::cerr << "glimra-userdata: " << *problem << "\n";
    return 1;
  }
  // Only commands that may write take the lock, and only after the folder check has passed.
  // Reading commands skip it and so do not wait for another process that holds the folder.
  if (auto problem = readsOnly ? std::nullopt : glimra::app::LockDataFolder(dir, glimra::app::kToolLockWaitSeconds)) {
    std::cerr << "glimra-userdata: " << *problem << "\n";
    return glimra::cli::kUsage;
  }
  // The paths and the backend address are set before the preferences are reloaded, the game paths
  // refreshed and the services wired, so that those steps see this folder. Absolute paths keep
  // them independent of the working directory.
  engine::Application::SetPersistentDataPath(fs::absolute(dir).string());
  engine::Application::SetTemporaryCachePath((fs::absolute(dir) / ".cache").string());
  engine::Application::SetBackendUrl(backend);
  engine::Preferences::Reload();
  if (!contentDir.empty()) engine::Application::SetContentPath(fs::absolute(contentDir).string());
  GamePaths::RefreshFixed();
  glimra::app::WireServices();

  // Starts as a failure, so only a command that ran and returned 0 can end the tool with success.
  int rc = 1;
  try {
    if (*init)
      rc = Init();
    else if (*dump)
      rc = Dump();
    else if (*wallet)
      rc = WalletCommand(walletArgs, sourceOption->count() ? std::optional<std::string>(source) : std::nullopt);
    else if (*progression)
      rc = ProgressionCommand(progressionArgs);
    else if (*equip)
      rc = EquipCommand(equipParts);
    else if (*sync)
      rc = Sync(dir, player, keyFile, set.empty() ? "" : set[0], set.size() > 1 ? set[1] : "");
    else if (*chest)
      rc = Chest(chestAction, chestArg, !backend.empty());
    else if (*dailydash)
      rc = DailyDashMove(date);
    else if (*deliveries)
      rc = DeliveriesCommand(deliveriesAction, deliveriesArg);
    else if (*modsCommand)
      rc = ModsCommand(modsAction, modsArgs);
    else if (*onboarding)
      rc = OnboardingCommand(onboardingAction, onboardingArgs);
    else if (*pref)
      rc = PrefCommand(prefAction, prefArgs);
    else if (*profile)
      rc = ProfileNation(profileArgs[0], profileArgs.size() > 1 ? profileArgs[1] : std::string());
  } catch (const DamagedCredential& e) {
    std::cerr << "glimra-userdata: " << e.what() << "\n";
    rc = 1;
  }
  // A command can return 0 while a file it queued was rejected, so success is confirmed here and
  // turned into exit code 1 if a write failed. After an earlier error this is skipped, as the
  // reason has already been printed. Reading commands are skipped too.
  if (rc == 0 && !readsOnly) {
    if (auto failure = FailedWrite()) {
      std::cerr << "glimra-userdata: " << *failure << "\n";
      rc = 1;
    }
  }
  // The printed results are flushed before the engine shuts down, so they are out whatever happens
  // during the shutdown.
  std::fflush(stdout);
  engine::Engine::Shutdown();
  return rc;
}
