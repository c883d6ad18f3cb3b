// glimra-levelgen LEVELS_DIR [--sources DIR] [--props FILE]: reads DIR/index.json (default
// LEVELS_DIR/src) and every source it lists, writes LEVELS_DIR/Meta/<id>.meta.glmx,
// LEVELS_DIR/Data/<id>.data.glmx and LEVELS_DIR/levels.json. Sources name their props as the prop
// registry does (default LEVELS_DIR/../Props/props.json). The backend's career levels are built
// the same way from their own source folder into a folder of the build.
// The data files carry the track caches the level builder would make (heights and background
// profile of the track with its extents, one sample every Level::vertexSpacing), so building a
// built-in level reads them instead of sampling the track again. A level whose track is unchanged
// keeps the ghosts its data file holds. A folder of the sources with an index.json of its own (the
// skill school's courses) is a set of levels built alongside and listed in the same levels.json.
// With --drafts, the shipped track drafts instead: every source DIR/drafts.json lists becomes
// LEVELS_DIR/Drafts/<id> (a data file as the built-in levels' own) and a record of
// LEVELS_DIR/Drafts/manifest, in the list's order.
#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/json/JsonFile.h"
#include "level/LevelDataFormat.h"
#include "level/TrackProp.h"
#include "level/builder/Level.h"
#include "level/manager/LevelMetaJson.h"
#include "level/manager/LevelSource.h"
#include "menus/editor/drafts/DraftMeta.h"
#include "race/replay/Replay.h"

namespace fs = std::filesystem;

namespace {
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// JSON files of the game: UTF-8 with a byte-order mark, tab indents, "\n" line ends.
std::vector<uint8_t> JsonFileBytes(const nlohmann::ordered_json& j) {
  return ZarnothUtils::JsonFile::TextToFileBytes(j.dump(1, '\t') + "\n");
}

// The height and background samples of the track as the builder lays it out: with its start
// and end extents. The file keeps the track itself without them, as every level file does.
void AddBuildCaches(TrackData& track) {
  TrackData laidOut(track);
  laidOut.AddExtents();
  laidOut.BuildCache(Level::vertexSpacing);
  track.cachedHeightsStep = laidOut.cachedHeightsStep;
  track.cachedHeights = std::move(laidOut.cachedHeights);
  track.cachedBackgroundHeights = std::move(laidOut.cachedBackgroundHeights);
}
// The ghosts live in the data file next to the track (glimra-ghostgen records them): a level
// whose track is unchanged keeps them; one whose track changed drops them, as they were raced on
// the old one.
void KeepGhosts(const fs::path& dataPath, const std::string& id, LevelData& data) {
  std::error_code ec;
  if (!fs::exists(dataPath, ec)) return;
  std::ifstream in(dataPath, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::shared_ptr<LevelData> old;
  try {
    old = LevelDataFormat::Read(data.meta, bytes);
  } catch (const std::exception& e) {
    std::cerr << "glimra-levelgen: " << id << ": the old data file could not be read (" << e.what()
              << "), its ghosts are dropped: record them again with glimra-ghostgen\n";
    return;
  }
  if (!old || old->replays.empty()) return;
  std::vector<LevelReplayRef> ghosts = std::move(old->replays);
  old->replays.clear();
  if (LevelDataFormat::Write(*old) != LevelDataFormat::Write(data)) {
    std::cerr << "glimra-levelgen: " << id << ": the track changed, its " << ghosts.size()
              << " ghosts are dropped: record them again with glimra-ghostgen\n";
    return;
  }
  data.replays = std::move(ghosts);
}

// Builds every level the set's index.json lists and appends its id to the list.
void BuildSet(const fs::path& root, const fs::path& sources, const TrackPropList& props, nlohmann::ordered_json& list) {
  std::ifstream indexFile(sources / "index.json");
  if (!indexFile) throw std::runtime_error("cannot read " + (sources / "index.json").string());
  const auto index = nlohmann::json::parse(indexFile);
  for (const auto& idJson : index.at("levels")) {
    const std::string id = idJson.get<std::string>();
    for (const auto& listed : list["levels"])
      if (listed.get<std::string>() == id) throw std::runtime_error(id + ": listed twice");
    auto data = LevelSource::FromFile((sources / (id + ".json")).string(), &props);
    if (!data->meta->id || *data->meta->id != id) throw std::runtime_error(id + ": the id inside differs");
    AddBuildCaches(*data->trackData);
    const fs::path dataPath = root / "Data" / (id + ".data.glmx");
    KeepGhosts(dataPath, id, *data);
    WriteBytes(dataPath, LevelDataFormat::Write(*data));
    WriteBytes(root / "Meta" / (id + ".meta.glmx"), JsonFileBytes(LevelMetaJson::Write(*data->meta)));
    list["levels"].push_back(id);
    const auto& t = *data->trackData;
    std::printf("%-22s %7.1f units, %d lap(s), %zu prop(s) a lap\n", id.c_str(),
                t.lapLength() * static_cast<float>(t.laps), t.laps, t.trackProps.size());
  }
}
// The shipped drafts: data files named by their ids and the drafts manifest.
void BuildDrafts(const fs::path& root, const fs::path& sources, const TrackPropList& props) {
  std::ifstream listFile(sources / "drafts.json");
  if (!listFile) throw std::runtime_error("cannot read " + (sources / "drafts.json").string());
  const auto list = nlohmann::json::parse(listFile);
  std::vector<LevelEditor::DraftMeta> records;
  for (const auto& entry : list.at("drafts")) {
    const std::string id = entry.at("id").get<std::string>();
    if (!LevelEditor::IsSafeDraftFilename(id)) throw std::runtime_error(id + ": no draft file name");
    auto data = LevelSource::FromFile((sources / (id + ".json")).string(), &props);
    if (!data->meta->id || *data->meta->id != id) throw std::runtime_error(id + ": the id inside differs");
    AddBuildCaches(*data->trackData);
    WriteBytes(root / "Drafts" / id, LevelDataFormat::Write(*data));
    LevelEditor::DraftMeta record;
    record.id = id;
    record.name = data->meta->name.value_or(id);
    record.environment = data->meta->environment;
    record.environmentVariation = data->meta->environmentVariation;
    record.targetSnowmobileTier = data->meta->targetSnowmobileTier;
    record.filename = id;
    const auto created = LevelEditor::ParseDraftDate(entry.at("created").get<std::string>());
    if (!created) throw std::runtime_error(id + ": \"created\" is no date");
    record.created = *created;
    records.push_back(std::move(record));
    std::printf("%-22s draft\n", id.c_str());
  }
  const std::string manifest = LevelEditor::WriteDraftManifest(records);
  WriteBytes(root / "Drafts" / "manifest", std::vector<uint8_t>(manifest.begin(), manifest.end()));
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Writes the built-in levels' metas, data files (with their track caches) and levels.json\n"
      "from LEVELS_DIR/src/index.json and the sources it lists.",
      "glimra-levelgen"};
  std::string levelsDir, sourcesDir, propsFile;
  app.add_option("LEVELS_DIR", levelsDir, "the levels folder, e.g. data/Levels")->required();
  app.add_option("--sources", sourcesDir, "the sources folder (default LEVELS_DIR/src)");
  app.add_option("--props", propsFile, "the prop registry (default LEVELS_DIR/../Props/props.json)");
  bool drafts = false;
  app.add_flag("--drafts", drafts,
               "the shipped track drafts from DIR/drafts.json (default LEVELS_DIR/src/drafts) into LEVELS_DIR/Drafts");
  GLIMRA_CLI_PARSE(app, argc, argv);
  const fs::path root = levelsDir;
  try {
    Replay::InstallLevelCodec();
    const fs::path sources = sourcesDir.empty() ? root / (drafts ? "src/drafts" : "src") : fs::path(sourcesDir);
    const fs::path propsPath = propsFile.empty() ? root / ".." / "Props" / "props.json" : fs::path(propsFile);
    std::ifstream propsFile(propsPath);
    if (!propsFile) throw std::runtime_error("cannot read " + propsPath.string());
    const TrackPropList props = TrackPropList::FromJson(nlohmann::json::parse(propsFile));
    if (drafts) {
      BuildDrafts(root, sources, props);
      return 0;
    }
    nlohmann::ordered_json list;
    list["levels"] = nlohmann::ordered_json::array();
    std::vector<fs::path> sets{sources};
    if (sourcesDir.empty()) {
      std::vector<fs::path> nested;
      for (const auto& entry : fs::directory_iterator(sources))
        if (entry.is_directory() && fs::exists(entry.path() / "index.json")) nested.push_back(entry.path());
      std::sort(nested.begin(), nested.end());
      sets.insert(sets.end(), nested.begin(), nested.end());
    }
    for (const fs::path& set : sets) BuildSet(root, set, props, list);
    WriteBytes(root / "levels.json", JsonFileBytes(list));
  } catch (const std::exception& e) {
    std::cerr << "glimra-levelgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
