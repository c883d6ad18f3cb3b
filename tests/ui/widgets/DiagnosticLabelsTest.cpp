// The diagnostic labels: the build number from the manifest or the build's own text, and both
// labels blank and hidden once started.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "engine/ui/Text.h"
#include "foundation/build/BuildInfo.h"
#include "ui/widgets/DiagnosticLabels.h"
#include "ui/widgets/TextUpdater.h"

namespace {

// Starts each test with a fresh engine and takes the manifest resource away afterwards, so a build
// number registered here cannot reach a later test.
class DiagnosticLabelsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override {
    engine::Resources::Unregister(BuildNumberLabel::kManifestResource);
    engine::Engine::Reset();
  }
};

TEST_F(DiagnosticLabelsTest, BuildNumberFromTheManifestOrTheBuildsText) {
  // Read from the build itself instead of being written out, so the test holds for any version.
  const std::string fallback = ZarnothUtils::BuildInfo::versionAndBuild();
  struct Case {
    const char* manifest;  // null: no resource
    std::string expected;
  };
  // A manifest counts only if it parses and has a build number that is not empty. Otherwise the
  // result is the same as with no manifest at all.
  const Case cases[] = {
      {nullptr, fallback},
      {R"({"buildNumber":"417","projectId":"x"})", "417"},
      {R"({"buildNumber":""})", fallback},
      {R"({"projectId":"x"})", fallback},
      {"not json", fallback},
  };
  for (const Case& c : cases) {
    // Removes the manifest of the previous case, and also makes sure that the first case, which
    // registers none, really starts without one.
    engine::Resources::Unregister(BuildNumberLabel::kManifestResource);
    if (c.manifest) {
      engine::Resources::RegisterData<std::string>(
          BuildNumberLabel::kManifestResource,
          [text = std::string(c.manifest)] { return std::make_shared<std::string>(text); });
    }
    EXPECT_EQ(BuildNumberLabel::buildVersion(), c.expected) << (c.manifest ? c.manifest : "none");
  }
}

TEST_F(DiagnosticLabelsTest, BothStartBlankAndHidden) {
  auto build = engine::CreateUIObject("Build");
  auto* buildLabel = build->AddComponent<engine::Text>();
  // Both labels begin with some text, so an empty label at the end shows that it was cleared and
  // not just never filled.
  buildLabel->SetText("template text");
  build->AddComponent<BuildNumberLabel>()->label = buildLabel;
  auto memory = engine::CreateUIObject("Memory");
  auto* memoryLabel = memory->AddComponent<engine::Text>();
  memoryLabel->SetText("template text");
  memory->AddComponent<MemoryUsageLabel>()->label = memoryLabel;
  engine::Engine::StepFrame();
  for (auto [go, label] : {std::pair{&*build, buildLabel}, std::pair{&*memory, memoryLabel}}) {
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(label->text(), "");
  }
}

TEST_F(DiagnosticLabelsTest, TextUpdaterWritesEveryLabelBelowIt) {
  auto root = engine::CreateUIObject("Root");
  auto* updater = root->AddComponent<TextUpdater>();
  auto* a = engine::CreateUIObject("A", &root->transform())->AddComponent<engine::Text>();
  auto hiddenObject = engine::CreateUIObject("B", &root->transform());
  auto* b = hiddenObject->AddComponent<engine::Text>();
  // Object B is hidden before the search, which must still find its label. Both labels then count
  // towards the two expected below.
  hiddenObject->SetActive(false);
  updater->FindTextComponents();
  ASSERT_EQ(updater->texts.size(), 2u);
  updater->newText = "same";
  // Setting the new text alone changes no label; this call writes it to the labels collected
  // before.
  updater->SetTexts();
  EXPECT_EQ(a->text(), "same");
  EXPECT_EQ(b->text(), "same");
}

}  // namespace
