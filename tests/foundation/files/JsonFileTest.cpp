// JSON files: save and load round trip, and the failures.
#include "core/GameObject.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/FilesFixture.h"
#include "foundation/json/JsonFile.h"
#include "foundation/promise/PromiseFactory.h"

using namespace ZarnothUtils;

namespace {

// The equality operator lets the test compare a whole optional value, present or absent, in one
// check.
struct Meta {
  std::string name;
  int laps = 0;
  bool operator==(const Meta&) const = default;
};
// Both conversion functions must stay in the namespace of Meta, because the JSON library finds
// them through the argument's type.
void to_json(Json& j, const Meta& m) { j = Json{{"name", m.name}, {"laps", m.laps}}; }
void from_json(const Json& j, Meta& m) {
  m.name = j.at("name").get<std::string>();
  m.laps = j.at("laps").get<int>();
}

}  // namespace

using JsonFileTest = FilesTest;

TEST_F(JsonFileTest, SaveAndLoadRoundTripAndFailures) {
  Path file = Path(root + "/data/meta").WithFileName("m.json");
  bool saved = false;
  FileUtil::SaveJsonFile(file, Meta{"Hill", 3}).Done([&] { saved = true; });
  engine::Engine::StepUntil([&] { return saved; }, 10);
  ASSERT_TRUE(saved);
  std::string text = ReadText(file.unsafePath());
  // The file starts with a UTF-8 byte order mark, is indented with tabs and has no final newline.
  // Keys keep the order to_json gives them; sorted keys would put "laps" first.
  EXPECT_EQ(text, "\xEF\xBB\xBF{\n\t\"name\": \"Hill\",\n\t\"laps\": 3\n}");

  WriteText(root + "/data/meta/bad.json", "{\"name\": ");
  // Valid JSON behind a byte order mark, so it gets past the parser and fails only at the
  // conversion, with a message of its own.
  WriteText(root + "/data/meta/null.json", "\xEF\xBB\xBFnull");
  WriteText(root + "/data/meta/wrong.json", "{\"name\": 5, \"laps\": 1}");
  auto host = engine::GameObject::Create("host");
  engine::Handle<engine::Component> listener(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  struct Case {
    std::string file;
    std::optional<Meta> value;
    std::string failure;  // the start of the rejection text
  } cases[] = {{"m.json", Meta{"Hill", 3}, ""},
               {"bad.json", std::nullopt, "[json.exception.parse_error"},
               {"null.json", std::nullopt, "Failed to convert json to object"},
               {"wrong.json", std::nullopt, "[json.exception.type_error"},
               {"none.json", std::nullopt, "Cannot open file: file not found: file://"}};
  // Sized up front so that each callback can fill its own slot by index, whatever order the loads
  // finish in.
  std::vector<std::optional<Meta>> values(std::size(cases));
  std::vector<std::string> failures(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto p = FileUtil::LoadJsonFile<Meta>(listener, Path(root + "/data/meta").WithFileName(cases[i].file));
    p.Done([&values, i](const Meta& m) { values[i] = m; });
    p.Fail([&failures, i](const Tessolt::Value& v) { failures[i] = std::any_cast<std::string>(v); });
  }
  // A load that has not settled after three frames fails the checks below: its value stays unset
  // or its failure text stays empty.
  engine::Engine::StepFrames(3);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(values[i], cases[i].value) << cases[i].file;
    EXPECT_EQ(failures[i].rfind(cases[i].failure, 0), 0u) << cases[i].file << ": " << failures[i];
  }
}
