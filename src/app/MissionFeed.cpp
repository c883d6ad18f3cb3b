/*
 * Parses a text line into a call name and key=value fields, then runs the matching row of a table
 * built in the constructor, which forwards the fields to the shared mission manager. What a race
 * would otherwise supply is held in members: a level object with blank metadata, a player whose
 * state each call sets anew, and a race event. Problems reach the caller as text: Run returns its
 * own messages for unknown names and malformed fields, and turns exceptions from the field readers
 * or the manager into their message.
 */
#include "app/MissionFeed.h"

#include <sstream>
#include <stdexcept>

#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "progression/missions/MissionManager.h"

namespace glimra::app {

namespace {

// Looked up on each use, so the table's rows hold no reference to the manager between calls.
MissionManager& m() { return MissionManager::instance(); }

// The match is exact, case included: "career" gives nullopt, which Run reports. "Unknown" is a
// valid name and is not the same as an unrecognised one.
std::optional<GameModeType> ModeNamed(const std::string& name) {
  static const std::map<std::string, GameModeType> modes = {
      {"Unknown", GameModeType::Unknown},         {"Career", GameModeType::Career},
      {"Versus", GameModeType::Versus},           {"Event", GameModeType::Event},
      {"Leaderboard", GameModeType::Leaderboard}, {"Drillyard", GameModeType::Drillyard},
      {"League", GameModeType::League},           {"DailyDash", GameModeType::DailyDash}};
  if (auto it = modes.find(name); it != modes.end()) return it->second;
  return std::nullopt;
}

// Exact match as for modes. The rows that read raceType throw on nullopt before they reach the
// manager.
std::optional<MissionRaceType> RaceTypeNamed(const std::string& name) {
  static const std::map<std::string, MissionRaceType> types = {
      {"Unknown", MissionRaceType::Unknown},           {"Qualify", MissionRaceType::Qualify},
      {"Championship", MissionRaceType::Championship}, {"Jam", MissionRaceType::Jam},
      {"TeamJam", MissionRaceType::TeamJam},           {"Duel", MissionRaceType::Duel},
      {"DailyDash", MissionRaceType::DailyDash},       {"Any", MissionRaceType::Any}};
  if (auto it = types.find(name); it != types.end()) return it->second;
  return std::nullopt;
}

}  // namespace

// The fields of one line with typed readers. An absent key gives the fallback, while a numeric
// field that is present but unreadable throws, so a bad value never passes for the default. The
// numeric readers therefore belong inside Run's try block.
struct MissionFeed::FeedLine {
  std::map<std::string, std::string> fields;
  std::string Text(const std::string& key, const std::string& fallback = "") const {
    auto it = fields.find(key);
    return it == fields.end() ? fallback : it->second;
  }
  float Number(const std::string& key, float fallback = 0) const {
    auto it = fields.find(key);
    if (it == fields.end()) return fallback;
    size_t used = 0;
    // stof stops at the first character it cannot use and reports how many it took: "1.5s" gives
    // 1.5 with used 3 against a size of 4, so the next line throws. Text with no leading number,
    // or an empty value, makes stof itself throw.
    const float value = std::stof(it->second, &used);
    if (used != it->second.size()) throw std::invalid_argument(key + " is not a number: " + it->second);
    return value;
  }
  int32_t Int(const std::string& key, int32_t fallback = 0) const {
    // The value passes through float and the cast drops the fraction: "2.9" gives 2 and "-1.5"
    // gives -1.
    return static_cast<int32_t>(Number(key, static_cast<float>(fallback)));
  }
  // Flags are numbers: "1" is true, "0" or an absent key is false, and the word "true" throws.
  bool Flag(const std::string& key) const { return Number(key, 0) != 0; }
};

MissionFeed::MissionFeed() {
  levelObject_ = engine::GameObject::Create("FedLevel");
  // The object must outlive scene loads, because level_ is a plain pointer to its component and
  // would dangle if a scene change destroyed it.
  engine::DontDestroyOnLoad(*levelObject_);
  level_ = levelObject_->AddComponent<Level>();
  // The rows that pass *level_ hand the manager a level with an empty LevelMeta rather than no
  // level data.
  level_->levelData = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  // Each key must equal the first word of a line. A row reads only its own fields, so absent
  // numbers mostly arrive as 0 and keys it does not read are ignored. For example, "OnLap lap=2
  // totalLaps=3 trackId=T7" becomes OnLap(2, 3, "T7", Career). The rows capture this, so they are
  // valid only as long as this feed.
  calls_ = {
      {"OnAirTime", [this](const FeedLine& l, GameModeType mode,
                           const std::string& t) { m().OnAirTime(l.Number("seconds"), t, mode, player_); }},
      {"OnAirTimeCompleted",
       [this](const FeedLine& l, GameModeType mode, const std::string& t) {
         m().OnAirTimeCompleted(l.Number("seconds"), t, mode, player_);
       }},
      {"OnWaterTime", [this](const FeedLine& l, GameModeType mode,
                             const std::string& t) { m().OnWaterTime(l.Number("seconds"), t, mode, player_); }},
      {"OnWaterTimeCompleted",
       [this](const FeedLine& l, GameModeType mode, const std::string& t) {
         m().OnWaterTimeCompleted(l.Number("seconds"), t, mode, player_);
       }},
      {"OnWaterSubmerge", [this](const FeedLine& l, GameModeType mode,
                                 const std::string& t) { m().OnWaterSubmerge(l.Number("depth"), t, mode, player_); }},
      {"OnWheelie",
       [this](const FeedLine& l, GameModeType mode, const std::string&) {
         // Takes the level in place of a track id, so a trackId on the line has no effect here,
         // nor for OnNosie, OnWhip and OnScrub.
         m().OnWheelie(l.Number("time"), l.Number("deltaTime"), *level_, mode);
       }},
      {"OnNosie", [this](const FeedLine& l, GameModeType mode,
                         const std::string&) { m().OnNosie(l.Number("time"), l.Number("deltaTime"), *level_, mode); }},
      {"OnWhip", [this](const FeedLine& l, GameModeType mode,
                        const std::string&) { m().OnWhip(l.Number("time"), l.Number("deltaTime"), *level_, mode); }},
      {"OnScrub", [this](const FeedLine& l, GameModeType mode,
                         const std::string&) { m().OnScrub(l.Number("time"), l.Number("deltaTime"), *level_, mode); }},
      {"OnWheelieCompleted", [this](const FeedLine& l, GameModeType mode,
                                    const std::string& t) { m().OnWheelieCompleted(l.Number("seconds"), t, mode); }},
      {"OnNosieCompleted", [this](const FeedLine& l, GameModeType mode,
                                  const std::string& t) { m().OnNosieCompleted(l.Number("seconds"), t, mode); }},
      {"OnWhipCompleted", [this](const FeedLine& l, GameModeType mode,
                                 const std::string& t) { m().OnWhipCompleted(l.Number("seconds"), t, mode); }},
      {"OnScrubCompleted", [this](const FeedLine& l, GameModeType mode,
                                  const std::string& t) { m().OnScrubCompleted(l.Number("seconds"), t, mode); }},
      {"OnPerfectLandingCompleted",
       [this](const FeedLine&, GameModeType mode, const std::string& t) { m().OnPerfectLandingCompleted(t, mode); }},
      {"OnNitroCompleted",
       [this](const FeedLine&, GameModeType mode, const std::string& t) { m().OnNitroCompleted(t, mode); }},
      {"OnBackflipCompleted",
       [this](const FeedLine&, GameModeType mode, const std::string& t) { m().OnBackflipCompleted(t, mode); }},
      {"OnFrontflipCompleted",
       [this](const FeedLine&, GameModeType mode, const std::string& t) { m().OnFrontflipCompleted(t, mode); }},
      {"OnDoubleBackflipCompleted",
       [this](const FeedLine&, GameModeType mode, const std::string& t) { m().OnDoubleBackflipCompleted(t, mode); }},
      {"OnTripleBackflipCompleted",
       [this](const FeedLine&, GameModeType mode, const std::string& t) { m().OnTripleBackflipCompleted(t, mode); }},
      {"OnDoubleFrontflipCompleted",
       [this](const FeedLine&, GameModeType mode, const std::string& t) { m().OnDoubleFrontflipCompleted(t, mode); }},
      {"OnTripleFrontflipCompleted",
       [this](const FeedLine&, GameModeType mode, const std::string& t) { m().OnTripleFrontflipCompleted(t, mode); }},
      {"OnLap", [this](const FeedLine& l, GameModeType mode,
                       const std::string& t) { m().OnLap(l.Int("lap"), l.Int("totalLaps"), t, mode); }},
      {"OnCrash", [this](const FeedLine&, GameModeType mode, const std::string& t) { m().OnCrash(t, mode); }},
      {"OnCrashAfterFinishLine",
       [this](const FeedLine&, GameModeType mode, const std::string& t) { m().OnCrashAfterFinishLine(t, mode); }},
      {"OnCrossFinishLine",
       [this](const FeedLine&, GameModeType mode, const std::string& t) { m().OnCrossFinishLine(player_, t, mode); }},
      {"OnCrossFinishLineCareerMode",
       [this](const FeedLine& l, GameModeType mode, const std::string& t) {
         m().OnCrossFinishLineCareerMode(player_, t, mode, l.Number("bestEnemyFinishTime"));
       }},
      {"OnRankChanged",
       [this](const FeedLine& l, GameModeType mode, const std::string& t) {
         m().OnRankChanged(t, l.Int("oldRank"), l.Int("newRank"), mode);
       }},
      {"OnFinishTimesCollected",
       [this](const FeedLine& l, GameModeType mode, const std::string& t) {
         m().OnFinishTimesCollected(l.Number("playerFinishTime"), l.Number("bestEnemyTime"), t, mode);
       }},
      {"OnFinishRace",
       [this](const FeedLine& l, GameModeType mode, const std::string& t) {
         // An absent raceType counts as Qualify, so the throw below is reached only when the line
         // gives a name the table lacks, and the message quotes that name.
         const auto type = RaceTypeNamed(l.Text("raceType", "Qualify"));
         if (!type) throw std::invalid_argument("unknown raceType " + l.Text("raceType"));
         // An absent placement is passed as -1, which keeps it apart from a given 0. The false
         // before it is fixed and cannot be set from the line.
         m().OnFinishRace(t, mode, l.Flag("won"), l.Number("raceTime"), *type, false, l.Int("placement", -1));
       }},
      {"OnAbortCurrentRace",
       [this](const FeedLine& l, GameModeType mode, const std::string& t) {
         const auto type = RaceTypeNamed(l.Text("raceType", "Qualify"));
         if (!type) throw std::invalid_argument("unknown raceType " + l.Text("raceType"));
         m().OnAbortCurrentRace(t, mode, l.Number("raceTime"), *type, l.Flag("dueToRestart"));
       }},
      {"OnFinishDuelMatch", [this](const FeedLine& l, GameModeType,
                                   const std::string&) { m().OnFinishDuelMatch(l.Flag("won"), l.Number("raceTime")); }},
      {"OnFinishChampionshipRace",
       [this](const FeedLine& l, GameModeType, const std::string&) { m().OnFinishChampionshipRace(l.Flag("won")); }},
      {"OnFinishAllChampionshipTracks",
       [this](const FeedLine&, GameModeType, const std::string&) { m().OnFinishAllChampionshipTracks(); }},
      {"OnEventRaceWon",
       [this](const FeedLine&, GameModeType mode, const std::string&) { m().OnEventRaceWon(event_, mode); }},
      {"OnCompletedTrackChallenge",
       [this](const FeedLine&, GameModeType, const std::string&) { m().OnCompletedTrackChallenge(); }},
      {"OnScheduledUpdate", [this](const FeedLine&, GameModeType, const std::string&) { m().OnScheduledUpdate(); }},
      {"OnPartBoxOpened", [this](const FeedLine&, GameModeType, const std::string&) { m().OnPartBoxOpened(); }},
  };
}

MissionFeed::~MissionFeed() {
  // The object is kept across scene loads, so the feed has to destroy it itself.
  if (levelObject_) engine::Destroy(levelObject_);
}

// nullopt covers both a call that ran and a line that was skipped. The call name, the shape of the
// fields and the mode are checked in that order, before the player's state or the manager is
// touched.
std::optional<std::string> MissionFeed::Run(const std::string& raw) {
  std::string text = raw;
  // Lines split at '\n' from text with Windows line ends still carry the '\r'.
  if (!text.empty() && text.back() == '\r') text.pop_back();
  std::istringstream words(text);
  std::string call;
  // Extraction fails on a blank line. '#' marks a comment only at the start of the first word: in
  // "OnCrash # note" the "#" is read as a field and refused.
  if (!(words >> call) || call[0] == '#') return std::nullopt;
  const auto it = calls_.find(call);
  if (it == calls_.end()) return "unknown call " + call;
  FeedLine line;
  for (std::string word; words >> word;) {
    const size_t eq = word.find('=');
    // The first '=' splits the word: "a=b=c" gives key "a" with value "b=c", and "=5" is refused.
    // "lap=" is accepted with an empty value and fails only when read as a number. Values cannot
    // contain spaces.
    if (eq == std::string::npos || eq == 0) return "expected key=value, got " + word;
    // A repeated key keeps its last value.
    line.fields[word.substr(0, eq)] = word.substr(eq + 1);
  }
  // Resolved for every call, so a bad mode is refused even where the row ignores it.
  const auto mode = ModeNamed(line.Text("mode", "Career"));
  if (!mode) return "unknown mode " + line.Text("mode");
  try {
    // All three are written before the call, because the manager receives player_ itself. Absent
    // fields go back to their defaults, so nothing carries over from the previous line.
    player_.ragdolling = line.Flag("ragdolling");
    player_.sinceRespawn = line.Number("timeSinceRespawn", 1000);
    player_.angle = line.Number("bikeAngle", 0);
    it->second(line, *mode, line.Text("trackId"));
  } catch (const std::exception& e) {
    // Also reached when the manager throws. Nothing it changed before that is rolled back here.
    return std::string(e.what());
  }
  return std::nullopt;
}

}  // namespace glimra::app
