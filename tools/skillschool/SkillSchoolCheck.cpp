/*
 * Checks the skill school's content against the terms, pictures, packs, catalogues and levels it
 * refers to, and returns the faults found as lines of text. Check loads the shared tables, looks
 * at the signs, then walks the skills and their tracks, using small lambdas that record a fault
 * and carry on, so one run can report many. The reading helpers throw, and Check turns their
 * exceptions into faults. Sign and marking kinds seen on the walk are collected and compared with
 * the full lists at the end, so that comparison has to come last.
 */
#include "SkillSchoolCheck.h"

#include <fstream>
#include <iterator>
#include <map>
#include <utility>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "level/TrackData.h"
#include "level/manager/LevelMetaJson.h"
#include "progression/challenges/TrackChallengeBlueprint.h"
#include "progression/skillschool/DrillyardSkill.h"
#include "race/replay/Replay.h"

namespace fs = std::filesystem;

namespace skillschool {
namespace {

// Prefix of most term keys looked up here. Where the rest of the key is also a plain char pointer,
// one side has to be made a std::string before they can be added.
constexpr const char* kTerms = "DrillyardChallenges/";
// Terms the screens and the race use whatever the skills hold.
const char* const kFixedTerms[] = {"First_Time_Tutorial",
                                   "Special_Wheelie_Come_Back",
                                   "Drillyard_Beat_Last_wheelie",
                                   "New_Record",
                                   "Completed",
                                   "Failed",
                                   "Must_Win_Race"};
const char* const kDecalSets[] = {"tier7_dryxbreaker_set", "tier7_dryxcarbon_set", "dryx_dilligence_set"};
// Drives both the check of SignData.json and the closing check that each kind is placed somewhere.
// A new kind is covered only once it is added here.
constexpr DrillyardSignType kSignKinds[] = {DrillyardSignType::LeanBack, DrillyardSignType::LeanForward,
                                            DrillyardSignType::Brake,    DrillyardSignType::Whip,
                                            DrillyardSignType::Scrub,    DrillyardSignType::wheelie};
using MarkingType = LevelTrackMarking::MarkingType;
constexpr std::pair<MarkingType, const char*> kMarkingKinds[] = {
    {MarkingType::green, "green"},    {MarkingType::LeanBack, "LeanBack"}, {MarkingType::LeanForward, "LeanForward"},
    {MarkingType::Brake, "Brake"},    {MarkingType::Whip, "Whip"},         {MarkingType::Scrub, "Scrub"},
    {MarkingType::Wheelie, "Wheelie"}};

// Reads the bytes unchanged, for level data as well as text, apart from a leading UTF-8 byte order
// mark. With position 0, rfind tests only the start of the text.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

// A parse error does not know its file, so the path is added. The error for an unreadable file
// already names it and passes straight through, as it is no JSON exception.
nlohmann::json ReadJson(const fs::path& path) {
  try {
    return nlohmann::json::parse(ReadText(path));
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(path.string() + ": " + e.what());
  }
}

// The cells of a catalogue table's column (its first of that name) below the two header lines.
void TableColumn(const fs::path& csv, const std::string& name, std::set<std::string>& ids) {
  // Cells are added to ids without clearing it, which lets Check gather two catalogues into one
  // set.
  std::istringstream in(ReadText(csv));
  std::string line;
  int column = -1;
  for (int n = 0; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (char c : line) {
      if (c == '"')
        quoted = !quoted;
      else if (c == ',' && !quoted)
        cells.push_back(std::exchange(cell, {}));
      else
        cell += c;
    }
    cells.push_back(cell);
    if (n == 0) {
      for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i] == name && column < 0) column = static_cast<int>(i);
      if (column < 0) throw std::runtime_error(csv.string() + ": no " + name + " column");
    } else if (n > 1 && static_cast<int>(cells.size()) > column && !cells[column].empty()) {
      ids.insert(cells[column]);
    }
  }
}

// What the checks need from a level file: the length that bounds signs and markings, and whether
// its first replay is a finished ride.
struct Course {
  float lapLength = 0;
  bool teacher = false;
};

}  // namespace

std::vector<std::string> Check(const fs::path& content) {
  std::vector<std::string> faults;
  const auto fault = [&](const std::string& text) { faults.push_back(text); };
  Replay::InstallLevelCodec();

  const auto skills = DrillyardSkills::Load((content / "Drillyard" / "Skills.json").string());
  // A failed load is recorded without stopping, so the signs are still checked when the skills
  // cannot be read.
  if (!skills) fault(skills.error());
  const auto signs = DryxSignData::Load((content / "Drillyard" / "SignData.json").string());
  if (!signs) fault(signs.error());

  nlohmann::json terms = nlohmann::json::object(), packs = nlohmann::json::object();
  std::set<std::string> walletIds, decalSets;
  // The first read that throws skips those after it and leaves their containers empty. The decal
  // set check below therefore runs only once some item ids have been read, so an unreadable
  // catalogue does not also report each set as missing.
  try {
    terms = ReadJson(content / "Localization" / "en.json");
    packs = ReadJson(content / "Drillyard" / "LevelPacks.json");
    TableColumn(content / "Customization - Sled Part Decals.csv", "Id", walletIds);
    TableColumn(content / "RiderGear - Decals.csv", "Id", walletIds);
    TableColumn(content / "Customization - Sled Part Decals.csv", "Set", decalSets);
    TableColumn(content / "RiderGear - Decals.csv", "Set", decalSets);
  } catch (const std::exception& e) {
    fault(e.what());
  }
  // The whole key, slashes included, is one top-level member of the language file. An empty string
  // counts as missing.
  const auto term = [&](const std::string& key, const std::string& where) {
    if (!terms.contains(key) || !terms.at(key).is_string() || terms.at(key).get<std::string>().empty())
      fault(where + ": no term \"" + key + "\"");
  };
  // Keys carry no extension. The error_code overload makes a path that cannot be examined count as
  // a missing picture instead of throwing.
  const auto picture = [&](const std::string& key, const std::string& where) {
    std::error_code ec;
    if (key.empty() || !fs::is_regular_file(content / (key + ".png"), ec))
      fault(where + ": no picture \"" + key + "\" (" + key + ".png)");
  };
  for (const char* key : kFixedTerms) term(std::string(kTerms) + key, "the skill school");
  // The teacher's sled and rider and the player's loan sled wear these.
  for (const char* set : kDecalSets)
    if (!walletIds.empty() && !decalSets.count(set))
      fault(std::string("the catalogues have no decal set \"") + set + "\"");
  term("Menus/DrillyardMenu/UnlockNeeded", "the skill school");

  if (signs) {
    picture(signs->defaultSprite, "SignData.json defaultSprite");
    for (DrillyardSignType kind : kSignKinds) {
      const std::string name = SignTypeName(kind);
      // Only the first entry for a kind is checked in each list. The flags also tell, after the
      // loops, whether there was one at all.
      bool sprite = false, text = false;
      for (const auto& e : signs->spriteToEnums)
        if (e.type == kind && !sprite) {
          sprite = true;
          picture(e.sprite.empty() ? signs->defaultSprite : e.sprite, "SignData.json sign " + name);
        }
      for (const auto& e : signs->textToEnums)
        if (e.type == kind && !text) {
          text = true;
          term(kTerms + e.localizationKey, "SignData.json sign " + name);
        }
      if (!sprite) fault("SignData.json: spriteToEnums has no " + name + " entry");
      if (!text) fault("SignData.json: textToEnums has no " + name + " entry");
    }
  }
  // Everything from here on needs the skills.
  if (!skills) return faults;

  std::map<std::string, std::vector<std::string>> packLevels;
  if (packs.contains("packs") && packs.at("packs").is_array())
    for (const auto& p : packs.at("packs"))
      if (p.is_object() && p.contains("id") && p.at("id").is_string() && p.contains("levels") &&
          p.at("levels").is_array()) {
        auto& levels = packLevels[p.at("id").get<std::string>()];
        // A level that is no string is kept as an empty name, so those after it hold their
        // positions for the comparison with the tracks.
        for (const auto& l : p.at("levels")) levels.push_back(l.is_string() ? l.get<std::string>() : "");
      }
  if (packLevels.empty()) fault("LevelPacks.json: no packs");

  std::map<std::string, Course> courses;
  // Each level that can be read is read once and shared by the tracks that name it. The returned
  // pointer stays valid as more are added, since a std::map does not move its elements. A failure
  // gives nullptr and is not remembered, so each track naming that level gets its own fault.
  const auto course = [&](const std::string& id, const std::string& where) -> const Course* {
    if (auto it = courses.find(id); it != courses.end()) return &it->second;
    try {
      const fs::path levels = content / "Levels";
      auto meta = std::make_shared<LevelMeta>(LevelMetaJson::Read(ReadJson(levels / "Meta" / (id + ".meta.glmx"))));
      const std::string bytes = ReadText(levels / "Data" / (id + ".data.glmx"));
      auto data = LevelDataFormat::Read(meta, std::vector<uint8_t>(bytes.begin(), bytes.end()));
      Course c;
      c.lapLength = data->trackData->lapLength();
      c.teacher = !data->replays.empty() && data->replays.front() && data->replays.front()->didFinish();
      return &(courses[id] = c);
    } catch (const std::exception& e) {
      fault(where + ": the level \"" + id + "\" cannot be read (" + e.what() + ")");
      return nullptr;
    }
  };

  std::set<DrillyardSignType> signKinds;
  std::set<LevelTrackMarking::MarkingType> markingKinds;
  std::set<std::string> skillIds;
  for (const DrillyardSkill& skill : skills->skills) {
    const std::string& id = skill.skillID;
    // A repeated skill is reported and still checked in full.
    if (!skillIds.insert(id).second) fault("skill " + id + ": listed twice");
    term(kTerms + skill.subTitle, "skill " + id + " subTitle");
    term("CSV/" + skill.rewardLocalizationKey, "skill " + id + " rewardLocalizationKey");
    // A downloadable asset: a file of the content's bundles.
    picture("Bundles/" + skill.assetRefSprite, "skill " + id + " assetRefSprite");
    for (const std::string& item : skill.rewardKey)
      if (!walletIds.count(item)) fault("skill " + id + ": the reward \"" + item + "\" is no catalogue item");
    if (skill.tracksInfo.empty()) fault("skill " + id + ": no tracks");

    const auto pack = packLevels.find(skill.levelPack);
    if (pack == packLevels.end()) fault("skill " + id + ": no pack \"" + skill.levelPack + "\" in LevelPacks.json");
    // Track i must be the pack's level i, and messages count from 1. With pack A, B and tracks A,
    // C, the second track reports that the pack holds "B" at 2, not "C".
    for (size_t i = 0; i < skill.tracksInfo.size(); ++i) {
      const auto& track = skill.tracksInfo[i];
      const std::string where = "skill " + id + " track " + track.trackInfoID;
      if (pack != packLevels.end() && (i >= pack->second.size() || pack->second[i] != track.levelID))
        fault(where + ": pack " + skill.levelPack + " holds " +
              (i < pack->second.size() ? "\"" + pack->second[i] + "\"" : "no level") + " at " + std::to_string(i + 1) +
              ", not \"" + track.levelID + "\"");
      term(kTerms + track.teacherTextKey, where + " teacherTextKey");
      term(kTerms + track.descriptionKey, where + " descriptionKey");
      // Skill s1 with track t2 needs DrillyardChallenges/s1_t2_teacher_win and the same key ending
      // in lose.
      for (const char* end : {"win", "lose"})
        term(std::string(kTerms) + id + "_" + track.trackInfoID + "_teacher_" + end, where);
      if (track.challengeBlueprints.empty()) fault(where + ": no challenge");
      for (const auto& blueprint : track.challengeBlueprints) {
        if (!blueprint) continue;
        // This key is looked up as it stands, without the prefix the other track texts get.
        term(blueprint->descriptionLocalizationKey, where + " challenge");
        for (const std::string& why : WhyNoRaceCompletes(*blueprint))
          fault(where + ": a challenge never completes: " + why);
      }
      // For an unreadable level c is null: the checks against the lap length are left out, but its
      // signs and markings still count towards the kinds seen.
      const Course* c = course(track.levelID, where);
      if (c && !c->teacher) fault(where + ": the level \"" + track.levelID + "\" holds no finished teacher ride");
      for (const auto& s : track.signPlacements) {
        signKinds.insert(s.signType);
        // Both ends belong to the course, so a sign at 0 or exactly at the lap length passes.
        if (c && (s.xPosition < 0 || s.xPosition > c->lapLength))
          fault(where + ": a " + SignTypeName(s.signType) + " sign at " + std::to_string(s.xPosition) +
                " m lies off the course");
      }
      for (const auto& m : track.trackMarkingPositions) {
        markingKinds.insert(m.appearance);
        // The negated comparison rejects an empty marking, such as 5 to 5, and also a NaN end,
        // which start >= end would let through.
        if (!(m.start < m.end) || m.start < 0 || (c && m.end > c->lapLength))
          fault(where + ": a marking from " + std::to_string(m.start) + " to " + std::to_string(m.end) +
                " m does not lie on the course");
      }
    }
    // The loop over the tracks finds missing and differing levels. Surplus ones at the end of the
    // pack show only here.
    if (pack != packLevels.end() && pack->second.size() > skill.tracksInfo.size())
      fault("skill " + id + ": pack " + skill.levelPack + " holds more levels than the skill has tracks");
  }
  // A kind needs to appear just once in all the skills together, not once in each.
  for (DrillyardSignType kind : kSignKinds)
    if (!signKinds.count(kind)) fault(std::string("Skills.json: no track places a ") + SignTypeName(kind) + " sign");
  for (const auto& [kind, name] : kMarkingKinds)
    if (!markingKinds.count(kind)) fault(std::string("Skills.json: no track lays a ") + name + " marking");
  return faults;
}

}  // namespace skillschool
