/*
 * Runs four developer panels that share no state with one another. The customisation panel clones
 * its template buttons once at start, and a colour or texture click then writes to the material of
 * the currently selected part. The recorder stores one hash per frame until paused, after which a
 * clamped playback time can be moved along the recording. The bone inspector reads two meshes and
 * logs what it finds. The sound panel chains clips: each one played on its source schedules a
 * follow-up, which Update starts once the clip's length has run out, if the engine state still
 * fits.
 */
#include "menus/devtools/TestPanels.h"

#include <algorithm>
#include <memory>

#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "race/presentation/audio/Audio.h"

namespace {

// A button like the template, beside it under the same parent.
engine::Handle<engine::Button> CopyOf(engine::Button& templateButton, size_t index) {
  engine::GameObject& t = templateButton.gameObject();
  engine::Handle<engine::GameObject> go =
      engine::CreateUIObject(t.name + std::to_string(index), t.transform().parent());
  // Only anchors, size and position are carried over, so the copy has none of the template's
  // graphics or children. Copies line up to the right, one template width apart: at x 10 and width
  // 80, index 0 lands on the template's own spot and index 2 at 170.
  if (const auto* from = engine::AsRect(t); from) {
    engine::RectTransform* to = engine::AsRect(*go);
    to->SetAnchors(from->anchorMin(), from->anchorMax());
    to->SetSizeDelta(from->sizeDelta());
    to->SetAnchoredPosition(from->anchoredPosition() +
                            engine::Vector2{static_cast<float>(index) * from->sizeDelta().x, 0});
  }
  // Paint and Refresh look this Image up again to colour the button or give it a sprite.
  go->AddComponent<engine::Image>();
  return go->AddComponent<engine::Button>();
}

void Paint(const engine::Handle<engine::Button>& button, engine::Color color) {
  if (auto* image = button ? button->gameObject().GetComponent<engine::Image>() : nullptr) image->color = color;
}

// Matches by address, not by content, so the item must be the very object a handle points to. An
// empty handle never matches, and -1 means not found.
template <class T>
int IndexOf(const std::vector<engine::Handle<T>>& list, const T& item) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Get() == &item) return static_cast<int>(i);
  return -1;
}

}  // namespace

void CustomizePrototype::Start() {
  size_t colours = 0, textures = 0, textureColours = 0;
  // The rows are sized for the part with the most entries, so one set of buttons serves all parts.
  // With parts of 3 and 5 colours, 5 buttons are made and Refresh hides the last two for the first
  // part.
  for (const Part& p : parts) {
    colours = std::max(colours, p.colors.size());
    textures = std::max(textures, p.textures.size());
    textureColours = std::max(textureColours, p.textureColors.size());
  }
  auto make = [this](engine::Handle<engine::Button>& from, std::vector<engine::Handle<engine::Button>>& into,
                     size_t count, void (CustomizePrototype::*click)(const engine::Button&)) {
    if (!from) return;
    for (size_t i = 0; i < count; ++i) {
      engine::Handle<engine::Button> b = CopyOf(*from, i);
      // The listener holds a handle to this component and tests it on each click. The raw button
      // pointer is used only from that same button's own click event.
      engine::Handle<CustomizePrototype> self = this;
      engine::Button* raw = b.Get();
      b->onClick.AddListener([self, raw, click] {
        if (self) (self.Get()->*click)(*raw);
      });
      into.push_back(b);
    }
    // The template is only a pattern: its first copy takes its place, so it is removed and the
    // handle cleared. This also happens when count is 0, which leaves the row empty.
    engine::Destroy(&from->gameObject());
    from.Reset();
  };
  make(colorButtonTemplate, colorButtons, colours, &CustomizePrototype::OnClickColor);
  make(textureButtonTemplate, textureButtons, textures, &CustomizePrototype::OnClickTexture);
  make(textureColorButtonTemplate, textureColorButtons, textureColours, &CustomizePrototype::OnClickTextureColor);
  Refresh();
}

void CustomizePrototype::OnClickNext() {
  if (parts.empty()) return;
  currentPartIndex = (currentPartIndex + 1) % static_cast<int>(parts.size());
  Refresh();
}

void CustomizePrototype::OnClickPrevious() {
  if (parts.empty()) return;
  // Adding the size first keeps the left side of % from going negative at index 0: with 3 parts,
  // (0 + 3 - 1) % 3 gives 2, the last part.
  currentPartIndex = (currentPartIndex + static_cast<int>(parts.size()) - 1) % static_cast<int>(parts.size());
  Refresh();
}

// Brings the label and buttons in line with currentPartIndex, which must lie within parts. It has
// to run after each change of that index, as both step handlers do.
void CustomizePrototype::Refresh() {
  if (parts.empty()) return;
  const Part& part = parts[static_cast<size_t>(currentPartIndex)];
  if (titleLabel) titleLabel->SetText(part.name);
  const bool decals = !part.textures.empty();
  if (decalRoot) decalRoot->SetActive(decals);
  // Buttons past count are hidden and not painted, because paint indexes the part's own list,
  // which may be shorter than the row.
  auto show = [](std::vector<engine::Handle<engine::Button>>& buttons, size_t count, auto paint) {
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (!buttons[i]) continue;
      buttons[i]->gameObject().SetActive(i < count);
      if (i < count) paint(i);
    }
  };
  show(colorButtons, part.colors.size(), [&](size_t i) { Paint(colorButtons[i], part.colors[i]); });
  // Without textures the two decal rows are left as they were; decalRoot has already been switched
  // off above.
  if (!decals) return;
  show(textureButtons, part.textures.size(), [&](size_t i) {
    const engine::TextureRef& t = part.textures[i];
    auto* image = textureButtons[i]->gameObject().GetComponent<engine::Image>();
    if (!image || !t) return;
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = t->name;
    sprite->texture = t;
    // The sprite covers the whole texture, in pixels.
    sprite->rect = {0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())};
    image->sprite = sprite;
  });
  show(textureColorButtons, part.textureColors.size(),
       [&](size_t i) { Paint(textureColorButtons[i], part.textureColors[i]); });
}

void CustomizePrototype::OnClickColor(const engine::Button& button) {
  const int i = IndexOf(colorButtons, button);
  Part* part = parts.empty() ? nullptr : &parts[static_cast<size_t>(currentPartIndex)];
  // The button's position in its row is also its index into the part's list. The upper bound
  // matters because the row can be longer than this part's list.
  if (i < 0 || !part || !part->partMaterial || i >= static_cast<int>(part->colors.size())) return;
  part->partMaterial->SetColor("_Color", part->colors[static_cast<size_t>(i)]);
}

void CustomizePrototype::OnClickTexture(const engine::Button& button) {
  const int i = IndexOf(textureButtons, button);
  Part* part = parts.empty() ? nullptr : &parts[static_cast<size_t>(currentPartIndex)];
  if (i < 0 || !part || !part->partMaterial || i >= static_cast<int>(part->textures.size())) return;
  part->partMaterial->SetTexture("_Decal", part->textures[static_cast<size_t>(i)]);
}

void CustomizePrototype::OnClickTextureColor(const engine::Button& button) {
  const int i = IndexOf(textureColorButtons, button);
  Part* part = parts.empty() ? nullptr : &parts[static_cast<size_t>(currentPartIndex)];
  if (i < 0 || !part || !part->partMaterial || i >= static_cast<int>(part->textureColors.size())) return;
  part->partMaterial->SetColor("_DecalColor", part->textureColors[static_cast<size_t>(i)]);
}

int32_t AnimatorRecorder::NameHash(const std::string& name) {
  // FNV-1a: stable across runs, as a recording's samples must be.
  uint32_t h = 2166136261u;
  // Reading characters as unsigned keeps bytes above 127 from being sign-extended before the XOR.
  // The multiplication wraps modulo 2^32, which is well defined for unsigned values.
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return static_cast<int32_t>(h);
}

void AnimatorRecorder::Start() {
  m_Animator = gameObject().GetComponent<engine::Animator>();
  StartRecording();
}

void AnimatorRecorder::StartRecording() {
  samples.clear();
  isRecording = true;
  playbackTime = 0;
}

void AnimatorRecorder::Update() {
  if (!isRecording || !m_Animator) return;
  // Dropping the oldest sample before adding one caps the recording at 499 entries, a sliding
  // window over the latest frames.
  if (samples.size() >= kMaxFrames - 1) samples.erase(samples.begin());
  samples.push_back(NameHash(m_Animator->GetCurrentAnimatorStateInfo().name));
}

float AnimatorRecorder::recordingLength() const {
  // Counts every sample as lasting as long as the current frame: 200 samples at 0.02 seconds give
  // 4 seconds.
  return static_cast<float>(samples.size()) * engine::Time::deltaTime();
}

void AnimatorRecorder::OnClickPause() {
  isRecording = false;
  playbackTime = recordingLength();
}

// Stepping goes through the slider handler to share its clamp and its refusal to move while
// recording. From 0.01, a step back asks for -0.02 and ends at 0.
void AnimatorRecorder::OnClickPrev() { OnSliderMoved(playbackTime - kStep); }
void AnimatorRecorder::OnClickNext() { OnSliderMoved(playbackTime + kStep); }
void AnimatorRecorder::OnSliderMoved(float seconds) {
  if (isRecording) return;
  playbackTime = std::clamp(seconds, 0.0f, recordingLength());
}

void SkinnedMeshBoneInspector::CompareBones() const {
  const engine::SkinnedMeshRenderer* a = meshA.Get();
  const engine::SkinnedMeshRenderer* b = meshB.Get();
  if (!a || !b) {
    engine::Log::Error("Make sure we have mesh references: meshA and meshB");
    return;
  }
  const std::string nameA = a->gameObject().name, nameB = b->gameObject().name;
  const auto bonesA = a->bones(), bonesB = b->bones();
  // The loop below indexes both lists by the size of the first, so unequal counts must stop here.
  if (bonesA.size() != bonesB.size()) {
    engine::Log::Error("mismatching bone count between " + nameA + " and " + nameB);
    return;
  }
  // A missing bone counts as an empty name, so two missing bones at the same index compare as
  // equal.
  auto boneName = [](const engine::Transform* t) { return t ? t->gameObject().name : std::string(); };
  for (size_t i = 0; i < bonesA.size(); ++i)
    if (boneName(bonesA[i]) != boneName(bonesB[i]))
      engine::Log::Error("mismatching bones, A: " + boneName(bonesA[i]) + ", B: " + boneName(bonesB[i]) +
                         ", partName: " + nameA);
}

void SkinnedMeshBoneInspector::ListBones(const engine::SkinnedMeshRenderer* mesh) {
  if (!mesh) {
    engine::Log::Error("Make sure we have a mesh reference: ");
    return;
  }
  std::string list;
  for (const engine::Transform* t : mesh->bones()) list += (t ? t->gameObject().name : std::string()) + ", ";
  engine::Log::Error(list);
}

void TestAudioPanel::OnClickSound1() { Audio::PlaySound("load_high"); }

void TestAudioPanel::OnClickLoadHigh() {
  // A repeated click is ignored while the state is already LoadHigh, so it doesn't restart the
  // running loop.
  if (engineState != EngineState::LoadHigh) PlayLoadHigh();
}

void TestAudioPanel::OnClickDecelerate() {
  ++playCounter;
  const float length = PlayClip(Draw(decel));
  ++playCounter;
  // The state turns Idle while the deceleration clip is still playing, because Update starts the
  // idle loop only in that state.
  engineState = EngineState::Idle;
  After(length, Next::Idle);
}

const std::string& TestAudioPanel::Draw(const std::vector<std::string>& clips) {
  // A static string gives the returned reference something lasting to point to when there is no
  // clip to choose.
  static const std::string none;
  if (clips.empty()) return none;
  // Both bounds are inclusive, hence size - 1; the empty case must be gone by now, or the
  // subtraction would wrap around.
  return clips[std::uniform_int_distribution<size_t>(0, clips.size() - 1)(random_)];
}

float TestAudioPanel::PlayClip(const std::string& clip) {
  if (!sourceA) return 0;
  sourceA->Stop();
  sourceA->clip = clip;
  sourceA->Play();
  return sourceA->clipLength();
}

void TestAudioPanel::PlayLoadHigh() {
  engineState = EngineState::LoadHigh;
  const float length = PlayClip(Draw(load_high));
  ++playCounter;
  After(length, Next::LoadHigh);
}

void TestAudioPanel::PlayIdle() {
  const float length = PlayClip(idle_loop);
  ++playCounter;
  After(length, Next::Idle);
}

// There is a single slot, so a new follow-up replaces the one waiting. Callers raise playCounter
// before this call, since the value stored here must still match when the wait ends.
void TestAudioPanel::After(float seconds, Next next) {
  pending_ = next;
  wait_ = seconds;
  counterAtSchedule_ = playCounter;
}

void TestAudioPanel::Update() {
  if (pending_ == Next::None) return;
  wait_ -= engine::Time::deltaTime();
  if (wait_ > 0) return;
  const Next next = pending_;
  // The slot is cleared before the play methods run, because they schedule the next follow-up
  // themselves and clearing it later would end the loop.
  pending_ = Next::None;
  if (playCounter != counterAtSchedule_) return;
  if (next == Next::LoadHigh && engineState == EngineState::LoadHigh) PlayLoadHigh();
  if (next == Next::Idle && engineState == EngineState::Idle) PlayIdle();
}
