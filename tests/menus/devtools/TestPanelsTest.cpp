// The screenshot scene's test components: the prototype's parts wrap and its buttons follow the
// part, the engine sound panel's pending loop gives way to a deceleration, and the bone
// inspector's reports.
#include <gtest/gtest.h>

#include <memory>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "menus/devtools/TestPanels.h"

using namespace engine;

namespace {

// Exercises three test components by calling their click handlers directly and reading their
// public fields, the audio source or the log. The handlers act at once, but some work waits for an
// engine step: the prototype has made its buttons after the first one, and the audio panel moves
// on to its next clip there. The engine is reset around each test, which clears the objects the
// tests create and never destroy themselves.
class TestPanels : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

// The component belongs to the new object, which hangs under the parent, so the returned pointer
// is good only while that object lives.
Button* TemplateButton(Transform& parent, const char* name) {
  auto go = CreateUIObject(name, &parent);
  return go->AddComponent<Button>();
}

TEST_F(TestPanels, ThePrototypeWrapsThroughItsPartsAndShowsOnlyThePartsButtons) {
  auto root = CreateUIObject("prototype");
  auto decals = CreateUIObject("decals", &root->transform());
  auto* p = root->AddComponent<CustomizePrototype>();
  CustomizePrototype::Part plain{.name = "Hood",
                                 .partMaterial = std::make_shared<Material>("Glimra/Unlit"),
                                 .colors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)},
                                 .textures = {},
                                 .textureColors = {}};
  CustomizePrototype::Part decal{.name = "Seat",
                                 .partMaterial = std::make_shared<Material>("Glimra/Unlit"),
                                 .colors = {Color(1, 1, 0, 1)},
                                 .textures = {std::make_shared<Texture2D>(2, 2)},
                                 .textureColors = {Color(0, 1, 1, 1), Color(1, 0, 1, 1)}};
  // The parts are copied into the list, but the materials are shared pointers. The local plain and
  // decal therefore see the colours that the handlers set on the copies.
  p->parts = {plain, decal};
  p->decalRoot = decals;
  p->colorButtonTemplate = TemplateButton(root->transform(), "Color");
  p->textureButtonTemplate = TemplateButton(decals->transform(), "Texture");
  p->textureColorButtonTemplate = TemplateButton(decals->transform(), "TextureColor");
  // The buttons are made from the templates during this frame, so the templates and parts must be
  // in place before it. One set serves both parts: 3 colours against 1 gives 3 buttons, 0 texture
  // colours against 2 gives 2.
  Engine::StepFrame();
  ASSERT_EQ(p->colorButtons.size(), 3u) << "as many as the part with most";
  ASSERT_EQ(p->textureColorButtons.size(), 2u);
  EXPECT_FALSE(p->colorButtonTemplate) << "the templates go";
  EXPECT_FALSE(decals->activeSelf()) << "the first part has no decals";

  p->OnClickPrevious();
  EXPECT_EQ(p->currentPartIndex, 1) << "back from the first is the last";
  EXPECT_TRUE(decals->activeSelf());
  EXPECT_TRUE(p->colorButtons[0]->gameObject().activeSelf());
  // Buttons beyond the part's colours are hidden and not destroyed, because the hood needs all
  // three again.
  EXPECT_FALSE(p->colorButtons[1]->gameObject().activeSelf()) << "one colour on the seat";
  // The button's place in the list picks the colour: index 1 is the seat's second texture colour,
  // and it goes to the decal colour, not to the material's main colour.
  p->OnClickTextureColor(*p->textureColorButtons[1]);
  EXPECT_EQ(decal.partMaterial->GetColor("_DecalColor"), Color(1, 0, 1, 1));
  // Next from index 1 of two parts wraps to 0, the counterpart of the step back above.
  p->OnClickNext();
  EXPECT_EQ(p->currentPartIndex, 0);
  p->OnClickColor(*p->colorButtons[2]);
  EXPECT_EQ(plain.partMaterial->GetColor("_Color"), Color(0, 0, 1, 1));
}

TEST_F(TestPanels, ADecelerationReplacesTheLoadLoopAndItsPendingStepDoesNothing) {
  auto go = GameObject::Create("audio");
  auto* panel = go->AddComponent<TestAudioPanel>();
  panel->sourceA = go->AddComponent<audio::AudioSource>();
  // One clip in each list leaves no doubt which one is played.
  panel->load_high = {"high"};
  panel->decel = {"decel"};
  panel->idle_loop = "idle";
  panel->OnClickLoadHigh();
  EXPECT_EQ(panel->engineState, TestAudioPanel::EngineState::LoadHigh);
  EXPECT_EQ(panel->sourceA->clip, "high");
  EXPECT_EQ(panel->playCounter, 1);
  panel->OnClickLoadHigh();
  EXPECT_EQ(panel->playCounter, 1) << "already looping";
  panel->OnClickDecelerate();
  EXPECT_EQ(panel->sourceA->clip, "decel") << "at once";
  // The load loop left the counter at 1 and the deceleration takes it to 3. The idle loop then
  // makes it 4, so a load step that still ran would show as a wrong count or as the clip "high".
  EXPECT_EQ(panel->playCounter, 3);
  // The state is already Idle while the deceleration clip is still set; the idle clip itself
  // follows a frame later.
  EXPECT_EQ(panel->engineState, TestAudioPanel::EngineState::Idle);
  // Unknown clips have no length: the idle loop follows on the next frame, never the load loop.
  Engine::StepFrame();
  EXPECT_EQ(panel->sourceA->clip, "idle");
  EXPECT_EQ(panel->playCounter, 4);
}

TEST_F(TestPanels, TheBoneInspectorReportsMissingMeshesCountsAndNames) {
  auto* inspector = GameObject::Create("inspector")->AddComponent<SkinnedMeshBoneInspector>();
  LogCapture log;
  // Neither mesh is set yet, so both calls must report the missing reference and return without
  // touching a bone.
  inspector->CompareBones();
  inspector->ListBonesA();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Make sure we have mesh references: meshA and meshB"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Make sure we have a mesh reference: "));

  // The handle from Create is dropped at once; the engine keeps the object, so the transform's
  // address stays usable until the reset.
  auto bone = [](const char* name) { return &GameObject::Create(name)->transform(); };
  auto* a = GameObject::Create("torso")->AddComponent<SkinnedMeshRenderer>();
  auto* b = GameObject::Create("pants")->AddComponent<SkinnedMeshRenderer>();
  a->SetBones({bone("hip"), bone("spine")});
  b->SetBones({bone("hip")});
  inspector->meshA = a;
  inspector->meshB = b;
  // Earlier entries are cleared so that the next checks can only match what the next calls write.
  log.Clear();
  inspector->CompareBones();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "mismatching bone count between torso and pants"));
  // With equal counts the bones are compared place by place: hip with hip, then spine with neck,
  // which gives a single mismatch.
  b->SetBones({bone("hip"), bone("neck")});
  log.Clear();
  inspector->CompareBones();
  inspector->ListBonesA();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "mismatching bones, A: spine, B: neck, partName: torso"));
  // One entry is the mismatch and the other the bone list, which is also logged as an error.
  EXPECT_EQ(log.Count(LogLevel::Error), 2) << "hip matches";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "hip, spine, "));
}

}  // namespace
