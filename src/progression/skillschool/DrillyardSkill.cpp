/*
 * Reads two JSON assets, the drill yard skills and the sign data, into typed structures and
 * answers lookups on them. Load passes through LoadAsset, which reads the file with a size limit
 * and hands the JSON to Parse. Parse walks it with one Fields object per JSON object, and the
 * first broken rule throws an error that carries the path of the value. LoadAsset turns that into
 * a logged failure, so a caller of Load gets a complete asset or none, while a direct caller of
 * Parse has to handle the exception. The name tables serve both parsing and the name lookups.
 */
#include "progression/skillschool/DrillyardSkill.h"

#include <array>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"

using nlohmann::json;
using MarkingType = LevelTrackMarking::MarkingType;
using SenseType = LevelTrackMarking::SenseType;
using DifficultyLevel = DrillyardSkill::TrackInfo::DifficultyLevel;
using WhipEnabled = DrillyardSkill::WhipEnabled;

namespace {

// 16 << 20 is 16,777,216 bytes. The error text in ReadAsset repeats the limit in words, so change
// both together.
constexpr std::streamoff kMaxAssetBytes = 16 << 20;

// A small table searched from the front, so the first matching row wins. Names are compared
// exactly, including upper and lower case.
template <class E>
using Names = std::vector<std::pair<const char*, E>>;

// Built on the first call, so the sign lookups also work while other files are still setting up
// their static objects. Note the lower-case "wheelie": the marking table spells it "Wheelie", and
// neither accepts the other's form.
const Names<DrillyardSignType>& SignNames() {
  static const Names<DrillyardSignType> n{
      {"LeanBack", DrillyardSignType::LeanBack}, {"LeanForward", DrillyardSignType::LeanForward},
      {"Brake", DrillyardSignType::Brake},       {"Whip", DrillyardSignType::Whip},
      {"Scrub", DrillyardSignType::Scrub},       {"wheelie", DrillyardSignType::wheelie}};
  return n;
}
// Lists the marking names an asset may use. A marking type without a row here is rejected as an
// unknown value when read.
const Names<MarkingType> kMarkingNames{
    {"green", MarkingType::green},    {"LeanBack", MarkingType::LeanBack}, {"LeanForward", MarkingType::LeanForward},
    {"Brake", MarkingType::Brake},    {"Whip", MarkingType::Whip},         {"Scrub", MarkingType::Scrub},
    {"Wheelie", MarkingType::Wheelie}};
const Names<SenseType> kSenseNames{{"None", SenseType::None},
                                   {"LeanBack", SenseType::LeanBack},
                                   {"LeanForward", SenseType::LeanForward},
                                   {"Brake", SenseType::Brake}};
const Names<DifficultyLevel> kDifficultyNames{{"Basic", DifficultyLevel::Basic},
                                              {"Intermediate", DifficultyLevel::Intermediate},
                                              {"Advanced", DifficultyLevel::Advanced}};
const Names<WhipEnabled> kWhipNames{
    {"No", WhipEnabled::No}, {"WhipOnly", WhipEnabled::WhipOnly}, {"ScrubAndWhip", WhipEnabled::ScrubAndWhip}};
const Names<BikePartRarity> kRarityNames{{"Common", BikePartRarity::Common},
                                         {"Rare", BikePartRarity::Rare},
                                         {"Epic", BikePartRarity::Epic},
                                         {"Legendary", BikePartRarity::Legendary}};

template <class E>
const char* NameOf(const Names<E>& names, E value) {
  // A value without a row gives "?" and not null, so the result can always be printed. The
  // pointers lead to string literals and stay valid.
  for (const auto& [n, v] : names)
    if (v == value) return n;
  return "?";
}

// Marked noreturn so that a function with a result, such as Enum, may end in a call to it without
// a return statement.
[[noreturn]] void Reject(const std::string& path, const std::string& message) { throw BlueprintError{path, message}; }

// One object of the asset: its keys read one by one, an unknown key rejected once all are read.
class Fields {
 public:
  // Only a reference to the JSON is kept, so the JSON must outlive this object. The path argument
  // has been moved from, which is why the check uses path_.
  Fields(const json& j, std::string path) : j_(j), path_(std::move(path)) {
    if (!j_.is_object()) Reject(path_, "must be an object");
  }
  std::string At(const std::string& key) const { return path_ + "." + key; }
  // Notes the key as known even when it is absent, which Done relies on. The pointer leads into
  // the JSON itself. A key holding JSON null is not treated as missing: it is returned, and the
  // typed readers then reject it.
  const json* Find(const std::string& key) {
    read_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  // Required means present, not filled: an empty text passes, which is why ParseSkill tests
  // skillID again.
  std::string Text(const std::string& key, bool required = false) {
    const json* v = Find(key);
    if (!v) {
      if (required) Reject(At(key), "missing");
      return {};
    }
    if (!v->is_string()) Reject(At(key), "must be a text");
    return v->get<std::string>();
  }
  // An absent key means false, but 0, 1 or "true" in quotes is rejected and not converted.
  bool Bool(const std::string& key) {
    const json* v = Find(key);
    if (!v) return false;
    if (!v->is_boolean()) Reject(At(key), "must be true or false");
    return v->get<bool>();
  }
  float Float(const std::string& key) {
    const json* v = Find(key);
    if (!v) return 0;
    if (!v->is_number()) Reject(At(key), "must be a number");
    const double d = v->get<double>();
    // Written as a negated range so that a NaN fails too. The bounds themselves are allowed, and
    // they keep the value well within what a float can hold. Whole numbers are accepted as well.
    if (!(d >= -1e9 && d <= 1e9)) Reject(At(key), "out of range");
    return static_cast<float>(d);
  }
  int32_t Int(const std::string& key, int32_t fallback) {
    const json* v = Find(key);
    if (!v) return fallback;
    // A value written as 1.0 is a floating-point number in JSON and is rejected even though it is
    // whole.
    if (!v->is_number_integer()) Reject(At(key), "must be a whole number");
    // Read at 64 bits first, so that 3000000000 is caught by the range test and does not wrap when
    // narrowed to 32 bits.
    const int64_t n = v->get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
      Reject(At(key), "out of range");
    return static_cast<int32_t>(n);
  }
  // The fallback applies only when the key is absent. A misspelt name is rejected, so a typing
  // error cannot silently become the default.
  template <class E>
  E Enum(const std::string& key, E fallback, const Names<E>& names, bool required = false) {
    const json* v = Find(key);
    if (!v) {
      if (required) Reject(At(key), "missing");
      return fallback;
    }
    if (!v->is_string()) Reject(At(key), "must be a name");
    const std::string name = v->get<std::string>();
    for (const auto& [n, e] : names)
      if (name == n) return e;
    Reject(At(key), "unknown value \"" + name + "\"");
  }
  // The list under key (none: empty), each element read by `each` with its path.
  template <class F>
  void List(const std::string& key, F each) {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_array()) Reject(At(key), "must be a list");
    // The index goes into the path, which builds up through nested lists, for example
    // asset.skills[2].tracksInfo[0], so an error points at the exact element.
    for (size_t i = 0; i < v->size(); ++i) each((*v)[i], fmt::format("{}[{}]", At(key), i));
  }
  // Must come after every reader of the object, because a key not yet asked for counts as unknown.
  // This is what catches a misspelt optional key, which would otherwise just take its default.
  void Done() const {
    for (const auto& [k, v] : j_.items())
      if (!read_.count(k)) Reject(At(k), "unknown field");
  }

 private:
  const json& j_;
  std::string path_;
  std::set<std::string> read_;
};

DrillyardSkill::BikeInfo ParseBike(const json& j, const std::string& path) {
  Fields f(j, path);
  DrillyardSkill::BikeInfo b;
  b.anyBike = f.Bool("anyBike");
  b.bikeTier = f.Int("bikeTier", 1);
  // The tier must lie from 1 to 64, both included. An absent key gives tier 1 and passes.
  if (b.bikeTier < 1 || b.bikeTier > 64) Reject(f.At("bikeTier"), "must be a tier from 1");
  b.rarity = f.Enum("rarity", BikePartRarity::Common, kRarityNames);
  f.Done();
  return b;
}

DrillyardSkill::TrackInfo ParseTrack(const json& j, const std::string& path) {
  Fields f(j, path);
  DrillyardSkill::TrackInfo t;
  t.trackInfoID = f.Text("trackInfoID", true);
  t.levelID = f.Text("levelID");
  t.difficultyLevel = f.Enum("difficultyLevel", DifficultyLevel::Basic, kDifficultyNames);
  // Without the key the field stays as TrackInfo sets it up. An empty object is different: it
  // gives a forced bike of tier 1, Common, with anyBike false.
  if (const json* b = f.Find("forcedBike")) t.forcedBike = ParseBike(*b, f.At("forcedBike"));
  t.teacherTextKey = f.Text("teacherTextKey");
  t.descriptionKey = f.Text("descriptionKey");
  t.whipEnabled = f.Enum("whipEnabled", WhipEnabled::No, kWhipNames);
  f.List("challengeBlueprints",
         [&](const json& e, const std::string& p) { t.challengeBlueprints.push_back(ParseBlueprint(e, p)); });
  f.List("signPlacements", [&](const json& e, const std::string& p) {
    // Each element gets its own Fields and its own Done, so an unknown key inside a sign is
    // reported with that sign's index.
    Fields s(e, p);
    DrillyardSkill::SignPlacement sp;
    // The type is required, so LeanBack only fills the parameter and is never used as a default.
    sp.signType = s.Enum("signType", DrillyardSignType::LeanBack, SignNames(), true);
    sp.xPosition = s.Float("xPosition");
    s.Done();
    t.signPlacements.push_back(sp);
  });
  f.List("trackMarkingPositions", [&](const json& e, const std::string& p) {
    Fields m(e, p);
    TrackMarkingInfo info;
    info.appearance = m.Enum("appearance", MarkingType::green, kMarkingNames, true);
    info.sense = m.Enum("sense", SenseType::None, kSenseNames);
    info.start = m.Float("start");
    info.end = m.Float("end");
    // Equal ends are allowed, so a marking with neither key passes as 0 to 0. One with start 5 and
    // no end is rejected, since the missing end reads as 0.
    if (info.end < info.start) Reject(p, "ends before it starts");
    m.Done();
    t.trackMarkingPositions.push_back(info);
  });
  t.showHUDSigns = f.Bool("showHUDSigns");
  f.Done();
  return t;
}

DrillyardSkill ParseSkill(const json& j, const std::string& path) {
  Fields f(j, path);
  DrillyardSkill s;
  s.skillID = f.Text("skillID", true);
  if (s.skillID.empty()) Reject(f.At("skillID"), "must not be empty");
  s.title = f.Text("title");
  s.subTitle = f.Text("subTitle");
  s.assetRefSprite = f.Text("assetRefSprite");
  s.videoUrl = f.Text("videoUrl");
  s.lowQualityVideoUrl = f.Text("lowQualityVideoUrl");
  s.levelPack = f.Text("levelPack");
  f.List("rewardKey", [&](const json& e, const std::string& p) {
    if (!e.is_string()) Reject(p, "must be a text");
    s.rewardKey.push_back(e.get<std::string>());
  });
  s.rewardLocalizationKey = f.Text("rewardLocalizationKey");
  s.markingTile = f.Text("markingTile");
  // Declared per skill, so two skills may use the same track ID but one skill may not use it
  // twice. FindTrack returns the first match and depends on this.
  std::set<std::string> ids;
  f.List("tracksInfo", [&](const json& e, const std::string& p) {
    DrillyardSkill::TrackInfo t = ParseTrack(e, p);
    // The check has to come before the move below, which leaves t's texts unspecified.
    if (!ids.insert(t.trackInfoID).second) Reject(p + ".trackInfoID", "\"" + t.trackInfoID + "\" twice");
    s.tracksInfo.push_back(std::move(t));
  });
  s.lockable = f.Bool("lockable");
  s.showHUDSigns = f.Bool("showHUDSigns");
  f.Done();
  return s;
}

// The file's JSON, or a problem text.
std::optional<json> ReadAsset(const std::string& file, std::string& problem) {
  // Opened at the end so that tellg gives the size before anything is read, and in binary so that
  // this counts the real bytes.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    problem = "cannot be read";
    return std::nullopt;
  }
  // A file of exactly the limit is still accepted.
  if (in.tellg() > kMaxAssetBytes) {
    problem = "larger than the 16 MB an asset may hold";
    return std::nullopt;
  }
  // Without going back to the start, the copy below would begin at the end of the file and read
  // nothing.
  in.seekg(0);
  std::ostringstream text;
  text << in.rdbuf();
  return ZarnothUtils::ReadContentJson(file, text.str());
}

template <class T>
engine::Result<T> LoadAsset(const std::string& file, const char* what) {
  // Two texts, because the errors differ: problem lacks the file name and gets it added below,
  // while message is already complete. An unreadable file called a.json gives "a.json: cannot be
  // read (no skills)".
  std::string problem, message;
  try {
    // Parse runs inside the try block, so its rule errors are handled like read errors. When
    // ReadAsset returns nothing it has filled problem, and control drops to the message below.
    // Exceptions of other types, such as a failed allocation, pass on to the caller.
    if (auto j = ReadAsset(file, problem)) return T::Parse(*j);
  } catch (const BlueprintError& e) {
    problem = e.what();
  } catch (const json::exception& e) {
    problem = e.what();
  } catch (const ZarnothUtils::FormatError& e) {
    // Malformed JSON: the text names the file, the line and the column.
    message = fmt::format("{} (no {})", e.what(), what);
  }
  if (message.empty()) message = fmt::format("{}: {} (no {})", file, problem, what);
  engine::Log::Error(message);
  return engine::Failure{message};
}

}  // namespace

std::optional<DrillyardSignType> SignTypeOfMarking(MarkingType type) {
  const int v = static_cast<int>(type);
  // Marking values 7 to 12 correspond to sign values 0 to 5, so 9 becomes 2. This holds only while
  // both enums keep the same order, so inserting or renumbering a value in either one needs a
  // change here. Other markings have no sign.
  if (v < 7 || v > 12) return std::nullopt;
  return static_cast<DrillyardSignType>(v - 7);
}

const char* SignTypeName(DrillyardSignType type) { return NameOf(SignNames(), type); }

// The reverse of SignTypeName, with the same exact spelling; an unknown name gives no value and
// raises no error.
std::optional<DrillyardSignType> SignTypeFromName(std::string_view name) {
  for (const auto& [n, v] : SignNames())
    if (name == n) return v;
  return std::nullopt;
}

const char* DifficultyLevelName(DifficultyLevel level) { return NameOf(kDifficultyNames, level); }
const char* WhipEnabledName(WhipEnabled value) { return NameOf(kWhipNames, value); }

// The pointer leads into tracksInfo, so it is valid only until that list changes or the skill is
// destroyed. An unknown ID gives null.
const DrillyardSkill::TrackInfo* DrillyardSkill::FindTrack(std::string_view id) const {
  for (const TrackInfo& t : tracksInfo)
    if (t.trackInfoID == id) return &t;
  return nullptr;
}

// Compares addresses and not IDs, so the track must be the element itself: a copy gives 0.
// Positions count from 1, which leaves 0 free to mean that the track is not in this skill.
int32_t DrillyardSkill::TrackIndex(const TrackInfo& track) const {
  for (size_t i = 0; i < tracksInfo.size(); ++i)
    if (&tracksInfo[i] == &track) return static_cast<int32_t>(i) + 1;
  return 0;
}

// As with tracks, the result points into the list and is null when no skill has the ID. Parse
// refuses duplicates, so in a parsed asset at most one skill can match.
const DrillyardSkill* DrillyardSkills::Find(std::string_view skillID) const {
  for (const DrillyardSkill& s : skills)
    if (s.skillID == skillID) return &s;
  return nullptr;
}

DrillyardSkills DrillyardSkills::Parse(const json& j) {
  Fields f(j, "asset");
  DrillyardSkills out;
  std::set<std::string> ids;
  // List treats a missing key as an empty list, so presence is tested first. An empty list that is
  // present is accepted and gives an asset without skills.
  if (!f.Find("skills")) Reject(f.At("skills"), "missing");
  f.List("skills", [&](const json& e, const std::string& p) {
    DrillyardSkill s = ParseSkill(e, p);
    if (!ids.insert(s.skillID).second) Reject(p + ".skillID", "\"" + s.skillID + "\" twice");
    out.skills.push_back(std::move(s));
  });
  f.Done();
  return out;
}

engine::Result<DrillyardSkills> DrillyardSkills::Load(const std::string& file) {
  return LoadAsset<DrillyardSkills>(file, "skills");
}

const std::string& DryxSignData::GetSprite(DrillyardSignType kind) const {
  // The first row for the type decides. An empty sprite in that row falls back to the default just
  // as a missing row does. The reference leads to a member of this object, so it must not outlive
  // the object or a change to its lists.
  for (const SpriteToEnum& e : spriteToEnums)
    if (e.type == kind) return e.sprite.empty() ? defaultSprite : e.sprite;
  return defaultSprite;
}

// Returns a copy, since there is no stored text to refer to when no row matches. A row without a
// key also gives an empty text, so the two cases look alike to the caller.
std::string DryxSignData::GetLocalizationKey(DrillyardSignType kind) const {
  for (const TextToEnum& e : textToEnums)
    if (e.type == kind) return e.localizationKey;
  return {};
}

DryxSignData DryxSignData::Parse(const json& j) {
  Fields f(j, "asset");
  DryxSignData d;
  // Both lists map a text (a sprite's name or a term) to a sign type.
  auto list = [&f]<class Entry>(const char* name, const char* key, std::string Entry::*text, std::vector<Entry>& out) {
    f.List(name, [&](const json& e, const std::string& p) {
      Fields s(e, p);
      Entry entry;
      // The member pointer chooses which text field of the entry to fill, so one lambda serves
      // both entry types. The text may be absent and is then empty, whereas the type is required.
      entry.*text = s.Text(key);
      entry.type = s.Enum("type", DrillyardSignType::LeanBack, SignNames(), true);
      s.Done();
      out.push_back(std::move(entry));
    });
  };
  list("spriteToEnums", "sprite", &SpriteToEnum::sprite, d.spriteToEnums);
  list("textToEnums", "localizationKey", &TextToEnum::localizationKey, d.textToEnums);
  // Optional: without it GetSprite returns an empty name for any type that has no sprite of its
  // own.
  d.defaultSprite = f.Text("defaultSprite");
  f.Done();
  return d;
}

// The second argument appears only in the error text, as in "(no sign data)".
engine::Result<DryxSignData> DryxSignData::Load(const std::string& file) {
  return LoadAsset<DryxSignData>(file, "sign data");
}
