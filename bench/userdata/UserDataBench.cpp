// The save sections: the start-up load of all 33 section files (about 300 KB in all), and a
// save of a 150 KB record whose text did not change (what every unchanged save costs).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/FreshUserData.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/files/GamePaths.h"
#include "foundation/json/JsonUtil.h"
#include "shared/TempDir.h"
#include "userdata/MyUserDataBlob.inl"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/ZoneProgress.h"
#include "userdata/sections/RecordJson.h"

namespace {

namespace fs = std::filesystem;
namespace UD = ZarnNet::Glimra::UserData;

// A section text of about `bytes`: the record's own members plus a table of track entries the
// least records do not read yet (the reader still parses all of it).
std::string SectionText(size_t bytes, int index) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["zoneNumber"] = index + 1;
  auto& rows = j["trackProgress"] = nlohmann::ordered_json::array();
  while (j.dump().size() < bytes)
    rows.push_back({{"levelId", "track-" + std::to_string(rows.size())},
                    {"bestTime", 61.25 + rows.size()},
                    {"stars", rows.size() % 4},
                    {"won", rows.size() % 2 == 0}});
  return j.dump();
}

void WriteSectionFiles(size_t totalBytes) {
  const auto& all = PlayerData().allUserData();
  const size_t each = totalBytes / all.size();
  int i = 0;
  for (auto* s : all) {
    nlohmann::ordered_json file = {{"savedValue", SectionText(each, i++)}, {"syncedTime", 5}, {"savedTime", 9}};
    const std::string path = s->savePath().unsafePath();
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << file.dump(1, '\t');
  }
}

void BM_LoadAllSectionFiles(benchmark::State& state) {
  testkit::TempDir dir("udbench");
  engine::Application::SetPersistentDataPath(dir.string());
  GamePaths::RefreshFixed();
  engine::Engine::Reset();
  WriteSectionFiles(300 * 1024);
  size_t bytes = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    if (e.is_regular_file()) bytes += e.file_size();
  for (auto _ : state) {
    glimra::testkit::FreshUserData();
    bool done = false;
    PlayerData().DownloadAll().Done([&] { done = true; });
    engine::Engine::StepUntil([&] { return done; }, 600);
    if (!done || !PlayerData().careerZoneProgress[5].isLoaded) state.SkipWithError("the load did not finish");
  }
  state.counters["fileBytes"] = static_cast<double>(bytes);
  glimra::testkit::FreshUserData();
  engine::Engine::Reset();
}
BENCHMARK(BM_LoadAllSectionFiles)->Unit(benchmark::kMillisecond);

struct BigRecord : UD::IUserData {
  static constexpr std::string_view kTypeName = "BigRecord";
  std::vector<std::string> entries;
};
USERDATA_RECORD_JSON(BigRecord, entries)

void BM_UnchangedSave150KB(benchmark::State& state) {
  testkit::TempDir dir("udbench");
  engine::Application::SetPersistentDataPath(dir.string());
  GamePaths::RefreshFixed();
  engine::Engine::Reset();
  glimra::testkit::FreshUserData();
  UD::MyUserDataBlob<BigRecord> section;
  for (int i = 0; ZarnothUtils::JsonUtil::Serialize(section.data).size() < 150 * 1024; ++i)
    section.data.entries.push_back("entry-" + std::to_string(i) + std::string(40, 'x'));
  section.isLoaded = true;
  PlayerData().didLoadAll = true;
  section.Save();  // the first save writes; every later one finds the same text
  const int64_t saved = section.savedTime;
  for (auto _ : state) {
    section.Save();
    if (section.savedTime != saved) state.SkipWithError("an unchanged save changed the section");
  }
  state.counters["textBytes"] = static_cast<double>(section.savedValue->size());
  engine::Engine::Reset();
  glimra::testkit::FreshUserData();
}
BENCHMARK(BM_UnchangedSave150KB)->Unit(benchmark::kMicrosecond);

}  // namespace
