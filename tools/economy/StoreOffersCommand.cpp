// `glimra-economy store week|windows|offers|update`: the store's twelve-week clock and the offers a
// player has, on a content folder (--content-dir) at a server time (--now; the local zone is TZ's).
//
//   store week T...            "W Day" per time: its week of the rotation and weekday
//   store windows NAME         the offer's windows, "window week W Day HH:MM -> week W Day HH:MM",
//                              then "in window, left H:MM:SS" or "not in window"
//   store offers --facts F     "SECTION<TAB>NAME<TAB>PRICE<TAB>END" per offer a player with the
//   store offers --data-dir D  facts (JSON of the segment facts' names) or the data folder's own
//                              may have now (END "-" when not set); the daily deals are picked
//                              as the game picks them when none are current
//   store update D             the data folder's current offers brought up to date and saved,
//                              then listed as `offers` lists them
//   store value TEXT           "value soft S hard H": what a reward (its text form) would cost
//                              bought piece by piece, owned items counted
//   store generate D --seed N  "KEY<TAB>PRICE<TAB>PERCENT" per generated cosmetic offer for the
//                              data folder's player
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>

#include "app/StartupChecks.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/SharedRandom.h"
#include "garage/GarageContent.h"
#include "progression/ProgressionObjects.h"
#include "progression/store/StoreRandomOfferManager.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/StoreManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

#include "Commands.h"

namespace economy {
namespace {

namespace fs = std::filesystem;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;

const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string WeekAndDay(const DateTime& t) {
  return fmt::format("{} {}", StoreManager::GetWeekCalculation(t), kWeekdays[static_cast<int>(t.DayOfWeek())]);
}

std::string Simple(const DateTime& t) { return "week " + WeekAndDay(t) + " " + t.ToString("HH:mm"); }

std::string Utc(const DateTime& t) {
  return t == DateTime::MinValue() ? "-" : t.ToUniversalTime().ToString("yyyy-MM-ddTHH:mm:ss") + "Z";
}

std::string Left(TimeSpan span) {
  const int64_t seconds = span.ticks / TimeSpan::TicksPerSecond;
  return fmt::format("{}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// The catalogue, its windows and the reward tables of the content folder; false (said) when the
// layout cannot be read.
bool LoadCatalogue(const std::string& dir) {
  Progression().store = {};
  const auto graphics = ReadFile(dir + "/" + StoreManager::kGraphicsFile);
  const auto layout = ReadFile(dir + "/" + StoreManager::kLayoutFile);
  if (!layout) {
    std::cerr << "glimra-economy: " << dir << "/" << StoreManager::kLayoutFile << " cannot be read\n";
    return false;
  }
  std::vector<std::string> problems;
  engine::LogCapture quiet;  // `store check` reports the tables' problems
  const auto loaded = StoreManager::LoadFromBytes(graphics ? &*graphics : nullptr, *layout, &problems);
  if (!loaded) {
    std::cerr << "glimra-economy: " << StoreManager::kLayoutFile << ": " << loaded.error() << "\n";
    return false;
  }
  LoadRewardTables(dir, problems);
  StoreManager::InitAllTimeSpans();
  return true;
}

// The tool has no backend: the given time, or the device's, is the server's.
void SetClock(const Context& context) { TimeUtil::UpdateServerTime(context.Now()); }

int Week(const std::vector<std::string>& times) {
  for (const std::string& text : times) {
    const auto t = DateTime::TryParseRoundTrip(text);
    if (!t) {
      std::cerr << "glimra-economy: not an ISO 8601 time: " << text << "\n";
      return 2;
    }
    std::cout << WeekAndDay(t->ToUniversalTime()) << "\n";
  }
  return 0;
}

int Windows(const std::string& name, const Context& context) {
  if (!LoadCatalogue(context.contentDir)) return 1;
  SetClock(context);
  StoreManager::OfferPtr offer;
  for (const auto& o : StoreManager::GetAllStoreOffers())
    if (o->offerName == name) offer = o;
  if (!offer) {
    std::cerr << "glimra-economy: no offer named " << name << "\n";
    return 1;
  }
  const auto& spans = StoreManager::GetCachedOfferTimeSpans(*offer);
  for (const auto& span : spans)
    std::cout << "window " << Simple(span.startTime) << " -> " << Simple(span.endTime) << "\n";
  const DateTime reference = StoreManager::GetLocalOrServerTimeBasedOnOffer(*offer, StoreManager::serverTimeLocal(),
                                                                            StoreManager::serverTime());
  const DateTime c = StoreManager::GetSimpleDateTime(reference);
  for (const auto& span : spans)
    if (span.IsDateTimeWithinTimeSpan(c)) {
      std::cout << "in window, left " << Left(span.GetTimeLeft(c)) << "\n";
      return 0;
    }
  std::cout << "not in window\n";
  return 0;
}

// Segment facts from JSON under the facts' own names; the rest as a fresh player's.
std::optional<StoreManager::SegmentationData> ReadFacts(const std::string& path) {
  const auto bytes = ReadFile(path);
  const auto j = bytes ? nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false) : nlohmann::json();
  if (!j.is_object()) {
    std::cerr << "glimra-economy: " << path << " is not a JSON object\n";
    return std::nullopt;
  }
  StoreManager::SegmentationData f;
  f.serverTime = StoreManager::serverTime();
  f.serverTimeLocal = StoreManager::serverTimeLocal();
  std::map<std::string, int32_t*> ints = {{"level", &f.level},
                                          {"versusTrophies", &f.versusTrophies},
                                          {"highestUnlockedZone", &f.highestUnlockedZone},
                                          {"tracksCompletedInHighestZone", &f.tracksCompletedInHighestZone},
                                          {"tracksLeftToCompleteInHighestZone", &f.tracksLeftToCompleteInHighestZone},
                                          {"tracksCompletedInZone1", &f.tracksCompletedInZone1},
                                          {"versusRank", &f.versusRank},
                                          {"versusWinningStreak", &f.versusWinningStreak},
                                          {"versusLosingStreak", &f.versusLosingStreak},
                                          {"careerWinningStreak", &f.careerWinningStreak},
                                          {"careerLosingStreak", &f.careerLosingStreak},
                                          {"daysSinceLastLogin", &f.daysSinceLastLogin},
                                          {"loginStreak", &f.loginStreak},
                                          {"bestOwnedBikeTier", &f.bestOwnedBikeTier}};
  std::map<std::string, bool*> flags = {{"isSpender", &f.isSpender},
                                        {"isActive", &f.isActive},
                                        {"isIdle", &f.isIdle},
                                        {"isInactive", &f.isInactive},
                                        {"isStuck", &f.isStuck}};
  for (const auto& [key, value] : j.items()) {
    if (auto i = ints.find(key); i != ints.end() && value.is_number_integer()) {
      *i->second = value.get<int32_t>();
    } else if (auto b = flags.find(key); b != flags.end() && value.is_boolean()) {
      *b->second = value.get<bool>();
    } else if (key == "bestOwnedPartRarityForBestBike" && value.is_string()) {
      f.bestOwnedPartRarityForBestBike = StoreManager::GetBikePartRarity(value.get<std::string>());
    } else if (key == "userNation" && value.is_string()) {
      std::string nation = value.get<std::string>();
      for (char& ch : nation) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      f.userNation = nation == "GB" ? "UK" : nation;
    } else {
      std::cerr << "glimra-economy: " << path << ": unknown fact or wrong type: " << key << "\n";
      return std::nullopt;
    }
  }
  return f;
}

void List(std::vector<StoreManager::OfferPtr> offers) {
  StoreManager::InitializeOffersEndTime(StoreManager::serverTime(), StoreManager::serverTimeLocal(), offers);
  for (const auto& o : offers)
    std::cout << o->section << "\t" << o->offerName << "\t" << o->price.ToString() << "\t" << Utc(o->endTime) << "\n";
}

std::vector<StoreManager::OfferPtr> Copies(const std::vector<StoreManager::OfferPtr>& offers) {
  std::vector<StoreManager::OfferPtr> out;
  for (const auto& o : offers) out.push_back(std::make_shared<StoreOffer>(*o));
  return out;
}

// Opens the data folder, loads its sections and the content's catalogue, sets the clock.
int OpenPlayer(const std::string& dir, bool existing, const Context& context) {
  if (auto problem = existing ? glimra::app::CheckExistingDataFolder(dir) : glimra::app::CheckDataFolder(dir)) {
    std::cerr << "glimra-economy: " << *problem << "\n";
    return 1;
  }
  if (auto problem = existing ? std::nullopt : glimra::app::LockDataFolder(dir, glimra::app::kToolLockWaitSeconds)) {
    std::cerr << "glimra-economy: " << *problem << "\n";
    return 2;
  }
  OpenDataFolder(dir);
  if (!LoadSections()) {
    std::cerr << "glimra-economy: the data folder's sections did not load\n";
    return 1;
  }
  SetClock(context);
  return LoadCatalogue(context.contentDir) ? 0 : 1;
}

int Finish(int rc) {
  engine::Engine::StepFrames(4);  // deferred saves land
  std::fflush(stdout);
  engine::Engine::Shutdown();
  return rc;
}

int Offers(const std::string& factsPath, const std::string& dataDir, const Context& context) {
  if (factsPath.empty() == dataDir.empty()) {
    std::cerr << "glimra-economy store offers: give --facts F or --data-dir D\n";
    return 2;
  }
  if (!dataDir.empty()) {
    if (int rc = OpenPlayer(dataDir, true, context)) return Finish(rc);
    List(Copies(StoreManager::GetAllSegmentedOffers(StoreManager::GetSegmentationMetricsData())));
    return Finish(0);
  }
  // A player of only these facts: a fresh data folder of its own takes the daily-deal pick.
  const fs::path scratch = fs::temp_directory_path() / fmt::format("glimra-economy-{}", ::getpid());
  int rc = OpenPlayer(scratch.string(), false, context);
  if (rc == 0) {
    if (auto facts = ReadFacts(factsPath))
      List(Copies(StoreManager::GetAllSegmentedOffers(*facts)));
    else
      rc = 2;
  }
  rc = Finish(rc);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return rc;
}

int Update(const std::string& dataDir, const Context& context) {
  if (int rc = OpenPlayer(dataDir, false, context)) return Finish(rc);
  StoreManager::UpdateStoreOffers(StoreManager::GetSegmentationMetricsData());
  List(Copies(PlayerData().storeInfo.data.currentStoreOffers));
  return Finish(0);
}

// The garage catalogues of the content folder, as start-up reads them; false (said) on a problem.
bool LoadGarage(const std::string& dir) {
  engine::LogCapture quiet;
  const auto problems = GarageContent::Load(GarageContent::ReadFolder(dir));
  for (const auto& p : problems) std::cerr << "glimra-economy: " << p << "\n";
  return problems.empty();
}

int Value(const std::string& text, const Context& context) {
  const auto reward = Reward::Parse(text);
  if (!reward) {
    std::cerr << "glimra-economy: " << reward.error() << "\n";
    return 1;
  }
  if (!LoadGarage(context.contentDir)) return 1;
  const Price value = StoreManager::GetPriceValueForReward(&*reward, false);
  std::cout << "value soft " << value.soft << " hard " << value.hard << "\n";
  return 0;
}

int Generate(const std::string& dataDir, int32_t seed, const Context& context) {
  if (int rc = OpenPlayer(dataDir, false, context)) return Finish(rc);
  if (!LoadGarage(context.contentDir)) return Finish(1);
  ZarnothUtils::SharedRandomScope random(seed);
  for (const StoreOffer& o : StoreRandomOfferManager::GenerateRandomOffers())
    std::cout << o.rewardKey << "\t" << o.price.ToString() << "\t" << o.percentageOff << "\n";
  return Finish(0);
}

}  // namespace

void AddStoreOfferCommands(CLI::App& store, Context& context) {
  store.fallthrough();
  auto times = std::make_shared<std::vector<std::string>>();
  CLI::App* week = store.add_subcommand("week", "each time's week of the twelve-week rotation and weekday");
  week->add_option("T", *times, "ISO 8601 times")->required();
  week->callback([&context, times] { context.exitCode = Week(*times); });

  auto name = std::make_shared<std::string>();
  CLI::App* windows = store.add_subcommand("windows", "an offer's time windows and whether --now is in one");
  windows->add_option("NAME", *name, "the offer's name")->required();
  windows->fallthrough();
  windows->callback([&context, name] { context.exitCode = Windows(*name, context); });

  auto facts = std::make_shared<std::string>(), data = std::make_shared<std::string>();
  CLI::App* offers = store.add_subcommand("offers", "the offers a player may have now");
  offers->add_option("--facts", *facts, "the player's segment facts, JSON");
  offers->add_option("--data-dir", *data, "a data folder: its player's facts");
  offers->fallthrough();
  offers->callback([&context, facts, data] { context.exitCode = Offers(*facts, *data, context); });

  auto dir = std::make_shared<std::string>();
  CLI::App* update = store.add_subcommand("update", "a data folder's current offers brought up to date, saved");
  update->add_option("D", *dir, "the data folder")->required();
  update->fallthrough();
  update->callback([&context, dir] { context.exitCode = Update(*dir, context); });

  auto reward = std::make_shared<std::string>();
  CLI::App* value = store.add_subcommand("value", "what a reward would cost bought piece by piece");
  value->add_option("TEXT", *reward, "the reward's text form, e.g. soft=800&nitro=10")->required();
  value->fallthrough();
  value->callback([&context, reward] { context.exitCode = Value(*reward, context); });

  auto generateDir = std::make_shared<std::string>();
  auto seed = std::make_shared<int32_t>(0);
  CLI::App* generate = store.add_subcommand("generate", "the store's generated cosmetic offers for a player");
  generate->add_option("D", *generateDir, "the data folder")->required();
  generate->add_option("--seed", *seed, "the random seed");
  generate->fallthrough();
  generate->callback([&context, generateDir, seed] { context.exitCode = Generate(*generateDir, *seed, context); });
}

}  // namespace economy
