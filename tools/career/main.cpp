// glimra-career: the career's content and rules outside the game.
//
//   generate [--data-dir DIR] [--check]   writes DIR's OpponentsPower.json and the two career
//       reward tables from DIR/Career/src (default DIR: the shipped data); --check compares
//       instead and exits 1 naming each file that differs
//   pay Z T PREV PLACE [--content-dir DIR]   what a finished race on zone Z, track number T pays
//       with previous best placement PREV (-1 never placed) and placement PLACE (0 first):
//       "soft S" and one line per other currency or item the reward holds
//   win D Z T PLACE [--content-dir DIR]   records a finish on data folder D (offline) as the career
//       mode does: the pay granted, the progress updated, the next track or zone unlocked at the
//       first win, the sections saved; prints "won yes|no", "reward soft S [ITEM...]" and
//       "unlocked Z K|none" (K the track number)
//   packs [--content-dir DIR] [--server-dir S]   per zone its track pack and how many level ids it
//       lists: shipped (DIR/zones_level_ids_bundled.json) or published (S/zones_level_ids.json);
//       "PACK none" and exit 1 when neither lists it
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Generate.h"
#include "core/Engine.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/mods/ModItemManager.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "foundation/files/GamePaths.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "userdata/PlayerLevels.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "app/ServiceWiring.h"
#include "core/Application.h"
#include "foundation/util/CliExit.h"
#include "progression/career/CareerCSVManager.h"
#include "progression/career/CareerManager.h"
#include "progression/career/CareerTrackDataManager.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives nullopt, which callers can tell apart from a file that is
// merely empty.
std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The whole set is generated before the first write, so a bad source leaves the folder as it was.
int Generate(const std::string& dataDir, bool check) {
  std::vector<glimra::career::GeneratedFile> files;
  try {
    files = glimra::career::GenerateAll(dataDir);
  } catch (const std::exception& e) {
    std::cerr << "glimra-career: " << e.what() << "\n";
    return glimra::cli::kFailed;
  }
  int result = glimra::cli::kDone;
  for (const auto& file : files) {
    const fs::path path = fs::path(dataDir) / file.relativePath;
    if (check) {
      // An empty optional never equals a string, so a missing file counts as different. The loop
      // carries on afterwards so that one run names each stale file.
      if (ReadText(path) != file.text) {
        std::cerr << "glimra-career: " << path.string() << " is not what its source generates\n";
        result = glimra::cli::kFailed;
      }
      continue;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << file.text;
    // Closed before the test below, because buffered text may only reach the disk, and fail, at
    // this point.
    out.close();
    // Stops at the first failed write; files written earlier in the loop keep their new text.
    if (!out) {
      std::cerr << "glimra-career: cannot write " << path.string() << "\n";
      return glimra::cli::kFailed;
    }
  }
  return result;
}

// The shipped track lists and reward tables of a content folder, read as start-up reads them.
void LoadContent(const std::string& contentDir) {
  // A missing pack list is passed over silently, while a missing reward table below is reported.
  // Neither stops the command.
  if (auto text = ReadText(fs::path(contentDir) / "zones_level_ids_bundled.json"))
    CareerTrackDataManager::SetBundled(CareerTrackDataManager::ParsePackMap(*text, "zones_level_ids_bundled.json"));
  for (auto [name, table] :
       {std::pair{CareerCSVManager::careerFirstTimeRewardsFileName, &CareerManager::zoneRewardsFirstTime},
        std::pair{CareerCSVManager::careerRepeatableRewardsFileName, &CareerManager::zoneRewardsRepeated}}) {
    if (auto text = ReadText(fs::path(contentDir) / name))
      table() = CareerCSVManager::ReadRewardTable(*text, name);
    else
      std::cerr << "glimra-career: no " << name << " in " << contentDir << "\n";
  }
}

// Changes no player data: the previous placement comes from the command line, where Win takes it
// from the saved progress.
int Pay(const std::string& contentDir, int zone, int track, int previous, int placement) {
  engine::Application::SetContentPath(contentDir);
  glimra::app::WireServices();
  LoadContent(contentDir);
  const Reward reward = CareerManager::GetReward(zone, track, previous, placement);
  // The soft line is printed even at 0, so the output has at least this line; the other currencies
  // appear only when they are not 0.
  std::cout << "soft " << reward.soft << "\n";
  for (const auto& [name, amount] :
       {std::pair{"hard", reward.hard}, std::pair{"xp", reward.xp}, std::pair{"rewind", reward.rewind},
        std::pair{"nitro", reward.nitro}, std::pair{"mod_coin", reward.modCoin}})
    if (amount != 0) std::cout << name << " " << amount << "\n";
  for (const auto& [id, count] : reward.itemRewards) std::cout << "item " << id << " " << count << "\n";
  return glimra::cli::kDone;
}

// Runs frames until the condition holds or the limit is reached, and returns whether it holds. The
// condition is tested before each frame, so one that is already true costs none, and once more at
// the end, so it must be harmless to call repeatedly.
bool Pump(const std::function<bool()>& done, int maxFrames = 600) {
  for (int i = 0; i < maxFrames && !done(); ++i) engine::Engine::StepFrame();
  return done();
}

// Loads a player's data step by step, each step pumped before the next begins, then applies one
// race result and saves it. The order matters: the reward and the unlock are worked out from the
// progress as it stood before this race, so both are read before UpdateProgress runs.
int Win(const std::string& dataDir, const std::string& contentDir, int zone, int track, int placement) {
  using ZarnNet::Glimra::UserData::Career;
  engine::Application::SetContentPath(contentDir);
  engine::Application::SetPersistentDataPath(fs::absolute(dataDir).string());
  glimra::app::WireServices();
  GameABTests::InitializeRemoteConfig();
  GameABTests::FetchRemoteConfigNow();
  const UserDataManager::Listener host(Tessolt::PromiseFactory::GlobalHost());
  // Shared by several loads below. It has to be false again before each one, or Pump would return
  // at once on the previous load's result.
  bool settled = false;
  // A signed-in folder's sections are the player's: the win goes there and up with the next sync.
  if (fs::exists(GamePaths::credential().unsafePath())) {
    std::string failure;
    ZarnNet::Credential::Load(host, GamePaths::credential())
        .Fail([&](const Tessolt::Value& reason) {
          failure = Tessolt::ValueText(reason);
          settled = true;
        })
        .Done([&](const std::shared_ptr<ZarnNet::Credential>& c) {
          // Set before the sections are loaded further down, so they load with the player's
          // credential already in place.
          ZarnNet::Net().credential = c;
          settled = true;
        });
    Pump([&] { return settled; });
    if (!failure.empty()) {
      std::cerr << "glimra-career: the folder's credential is damaged: " << failure << "\n";
      return glimra::cli::kFailed;
    }
    settled = false;
  }
  // Finally also runs when the load fails, so a failure here ends the wait without ending the
  // command.
  PlayerLevels::Load(host).Finally([&] { settled = true; });
  Pump([&] { return settled; });
  // The sled parts before the sections: the equipment's sleds add up their parts as they load.
  settled = false;
  BikeUpgrades().Load(host).Finally([&] { settled = true; });
  Pump([&] { return settled; });
  int remaining = static_cast<int>(PlayerData().allUserData().size());
  // Only a successful load counts down. One failed section therefore keeps the count above 0, Pump
  // uses up its 600 frames, and the command gives up before changing anything.
  for (auto* s : PlayerData().allUserData()) s->LoadLocal(host).Done([&] { --remaining; });
  if (!Pump([&] { return remaining == 0; })) {
    std::cerr << "glimra-career: the sections of " << dataDir << " did not load\n";
    return glimra::cli::kFailed;
  }
  // A separate pass, so that no section finishes before the local data of all the others is in.
  for (auto* s : PlayerData().allUserData()) s->FinishLoading();
  PlayerData().didLoadAll = true;
  bool loaded = false;
  Wallet::Load().Done([&] { loaded = true; });
  Pump([&] { return loaded; });
  settled = false;
  CareerTrackDataManager::InitLevelIdsSavedOnDisk(host).Finally([&] { settled = true; });
  Pump([&] { return settled; });
  settled = false;
  bool tables = false;
  // Held in a variable to attach both handlers. settled ends the wait either way, and tables tells
  // success from failure.
  auto tableLoad = CareerCSVManager::LoadCareerSheetInformation(host);
  tableLoad.Fail([&] { settled = true; });
  tableLoad.Done([&] {
    tables = true;
    settled = true;
  });
  Pump([&] { return settled; });
  // Only a warning: the finish is still recorded and can still unlock the next track.
  if (!tables) std::cerr << "glimra-career: the reward tables did not load; the race pays nothing\n";

  auto& data = PlayerData();
  // Zone numbers start at 1 and the array at 0; the command line's range of 1 to 6 keeps the index
  // within 0 to 5.
  auto& zoneSection = data.careerZoneProgress[static_cast<size_t>(zone - 1)];
  if (const auto ids = CareerTrackDataManager::GetCachedLevelIds(zone))
    CareerTrackDataManager::InitZoneProgress(zone, *ids);
  // Progress is looked up by index, so track number 1 is index 0. A track without an entry ends
  // the command before any pay is granted or saved.
  auto* progress = data.career.data.GetTrackProgress(zone, track - 1);
  if (!progress) {
    std::cerr << "glimra-career: zone " << zone << " has no track " << track << "\n";
    return glimra::cli::kFailed;
  }
  // Read before UpdateProgress is given this win; taken afterwards, a first win could pass for a
  // repeat and unlock nothing.
  const bool wasWon = progress->won;
  const bool won = Career::DidWinByPlacement(placement);
  // The placement passed in is the stored one from before this race, which is why the reward is
  // worked out ahead of the update.
  const Reward reward =
      CareerManager::GetReward(zone, track, data.career.data.GetTrackPlacement(zone, track - 1), placement);
  data.wallet().EarnReward(&reward, std::string("career_race"), false);
  for (const auto& [id, count] : reward.itemRewards)
    if (count > 0 && ModItems().IsModChestId(id)) progress->hasClaimedModChest = true;
  // The index comes first and the zone second here, the reverse of GetTrackProgress and
  // GetTrackPlacement above.
  data.career.data.UpdateProgress(track - 1, zone, placement, 0, won, false);
  std::string unlocked = "none";
  if (won && !wasWon) {
    const int32_t tracks = CareerManager::GetZoneNumTracks(zone);
    // In a zone of 10 tracks, winning track 4 opens track 5 and winning track 10 opens track 1 of
    // the next zone. The last track of the highest zone opens nothing, and "none" stays.
    if (track < tracks) {
      // No "- 1" here: the number of the track just won is also the index of the one after it.
      if (auto* next = zoneSection.data.GetTrackProgress(track)) next->isUnlocked = true;
      unlocked = std::to_string(zone) + " " + std::to_string(track + 1);
    } else if (zone < CareerManager::currentMaxZoneNumber) {
      data.wallet().UnlockZone(zone + 1, std::string("finished_last_career_track"));
      unlocked = std::to_string(zone + 1) + " 1";
    }
  }
  data.career.Save();
  zoneSection.Save();
  bool saved = false;
  // The wallet save finishes over later frames, so it is pumped before the result is printed and
  // the process ends.
  Wallet::SaveNow().Finally([&] { saved = true; });
  Pump([&] { return saved; });
  engine::Engine::StepFrames(4);
  std::cout << "won " << (won ? "yes" : "no") << "\n";
  std::cout << "reward soft " << reward.soft;
  // Items are listed by id alone; Pay prints their counts as well.
  for (const auto& [id, count] : reward.itemRewards) std::cout << " " << id;
  std::cout << "\n";
  std::cout << "unlocked " << unlocked << "\n";
  return glimra::cli::kDone;
}

int Packs(const std::string& contentDir, const std::string& serverDir) {
  engine::Application::SetContentPath(contentDir);
  CareerTrackDataManager::PackMap bundled, published;
  if (auto text = ReadText(fs::path(contentDir) / "zones_level_ids_bundled.json"))
    bundled = CareerTrackDataManager::ParsePackMap(*text, "zones_level_ids_bundled.json");
  // Without a server folder the published map stays empty and only the shipped lists are
  // consulted.
  if (!serverDir.empty()) {
    if (auto text = ReadText(fs::path(serverDir) / "zones_level_ids.json"))
      published = CareerTrackDataManager::ParsePackMap(*text, "zones_level_ids.json");
    else
      std::cerr << "glimra-career: no zones_level_ids.json in " << serverDir << "\n";
  }
  int result = glimra::cli::kDone;
  for (int zone = 1; zone <= CareerManager::currentMaxZoneNumber; ++zone) {
    const std::string pack = CareerTrackDataManager::GetOriginalTrackPack(zone);
    // The shipped list wins when both maps name the pack. A pack listed with no ids still counts
    // as found and prints 0.
    const auto* list =
        bundled.count(pack) ? &bundled.at(pack) : (published.count(pack) ? &published.at(pack) : nullptr);
    if (list) {
      std::cout << pack << " " << list->size() << "\n";
    } else {
      std::cout << pack << " none\n";
      // The loop goes on, so the output covers each zone even when the exit code is already
      // settled.
      result = glimra::cli::kFailed;
    }
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"glimra-career: the career's content and rules"};
  // Exactly one subcommand per run, which is what lets the subcommands below share their
  // variables.
  app.require_subcommand(1);
  std::string dataDir = GLIMRA_SHIPPED_DATA_DIR;
  bool check = false;
  CLI::App* generate = app.add_subcommand("generate", "write (or --check) the generated career content");
  generate->add_option("--data-dir", dataDir, "the data folder")->capture_default_str();
  generate->add_flag("--check", check, "compare instead of writing");

  std::string contentDir = GLIMRA_SHIPPED_DATA_DIR;
  // zone, track and placement are bound by both pay and win, and contentDir by packs too; only the
  // chosen subcommand fills them in.
  int zone = 0, track = 0, previous = -1, placement = 0;
  CLI::App* pay = app.add_subcommand("pay", "what a finished career race pays");
  pay->add_option("zone", zone, "zone number")->required()->check(CLI::Range(1, 6));
  pay->add_option("track", track, "track number from 1")->required()->check(CLI::Range(1, 31));
  pay->add_option("previous", previous, "previous best placement, -1 when never placed")
      ->required()
      ->check(CLI::Range(-1, 100));
  pay->add_option("placement", placement, "placement from 0")->required()->check(CLI::Range(0, 100));
  pay->add_option("--content-dir", contentDir, "the data folder")->capture_default_str();

  std::string winDataDir;
  CLI::App* win = app.add_subcommand("win", "record a career finish on a data folder");
  win->add_option("data", winDataDir, "the data folder")->required();
  win->add_option("zone", zone, "zone number")->required()->check(CLI::Range(1, 6));
  // Matches the generator, which accepts at most 30 tracks per zone.
  win->add_option("track", track, "track number from 1")->required()->check(CLI::Range(1, 30));
  win->add_option("placement", placement, "placement from 0")->required()->check(CLI::Range(0, 100));
  win->add_option("--content-dir", contentDir, "the data folder")->capture_default_str();

  std::string serverDir;
  CLI::App* packs = app.add_subcommand("packs", "each zone's track pack and its number of tracks");
  packs->add_option("--content-dir", contentDir, "the data folder")->capture_default_str();
  packs->add_option("--server-dir", serverDir, "a folder published with glimra-server --publish-career");
  GLIMRA_CLI_PARSE(app, argc, argv);

  if (generate->parsed()) return Generate(dataDir, check);
  if (pay->parsed()) return Pay(contentDir, zone, track, previous, placement);
  if (win->parsed()) return Win(winDataDir, contentDir, zone, track, placement);
  if (packs->parsed()) return Packs(contentDir, serverDir);
  // A fallback only: a command line without a subcommand is already turned away during parsing.
  return glimra::cli::kUsage;
}
