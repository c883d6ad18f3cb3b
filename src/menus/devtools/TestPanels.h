#pragma once
// Developer test components of the screenshot scene (`--dev-menu DevScreenshots`): a sled part
// customisation prototype, an animation state recorder, a bone list inspector, an engine sound
// test panel and the decal atlas exporter (which does nothing yet).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "garage/BikePart.h"

namespace engine {
class Animator;
class Button;
class Text;
namespace audio {
class AudioSource;
}
}  // namespace engine

class CustomizePrototype : public engine::Component {
 public:
  struct Part {
    BikePartType partType{};
    std::string name;
    engine::MaterialRef partMaterial;
    std::vector<engine::Color> colors;
    std::vector<engine::TextureRef> textures;
    std::vector<engine::Color> textureColors;
  };
  std::vector<Part> parts;
  engine::Handle<engine::Button> colorButtonTemplate, textureButtonTemplate, textureColorButtonTemplate;
  std::vector<engine::Handle<engine::Button>> colorButtons, textureButtons, textureColorButtons;
  engine::Text* titleLabel = nullptr;
  engine::Handle<engine::GameObject> decalRoot;
  int currentPartIndex = 0;

  void OnClickNext();
  void OnClickPrevious();
  void OnClickColor(const engine::Button& button);
  void OnClickTexture(const engine::Button& button);
  void OnClickTextureColor(const engine::Button& button);
  void Refresh();

 protected:
  void Start() override;
};

class AnimatorRecorder : public engine::Component {
 public:
  static constexpr int kMaxFrames = 500;
  static constexpr float kStep = 0.03f;

  engine::Animator* m_Animator = nullptr;
  bool isRecording = false;
  float m_TimeLinePixelSize = 0;
  std::vector<int32_t> samples;
  // Seconds into the recording shown while paused (0 to the recording's length).
  float playbackTime = 0;

  void StartRecording();
  // The on-screen controls: "Pause" while recording; "Prev", "Play", "Next" and the time slider
  // otherwise.
  void OnClickPause();
  void OnClickPrev();
  void OnClickPlay() { StartRecording(); }
  void OnClickNext();
  void OnSliderMoved(float seconds);
  float recordingLength() const;
  // The hash a state's name is recorded by.
  static int32_t NameHash(const std::string& name);

 protected:
  void Start() override;
  void Update() override;
};

class SkinnedMeshBoneInspector : public engine::Component {
 public:
  engine::Handle<engine::SkinnedMeshRenderer> meshA, meshB;
  void CompareBones() const;
  void ListBonesA() const { ListBones(meshA.Get()); }
  void ListBonesB() const { ListBones(meshB.Get()); }

 private:
  static void ListBones(const engine::SkinnedMeshRenderer* mesh);
};

class TestAudioPanel : public engine::Component {
 public:
  enum class EngineState { LoadHigh = 0, Decelerate = 1, Idle = 2 };
  engine::audio::AudioSource* sourceA = nullptr;
  std::vector<std::string> load_high, decel;
  std::string idle_loop;
  int playCounter = 0;
  EngineState engineState = EngineState::Idle;
  float overlap = 0;

  void OnClickSound1();
  void OnClickSound2() {}
  void OnClickLoadHigh();
  void OnClickDecelerate();

 protected:
  void Update() override;

 private:
  enum class Next { None, LoadHigh, Idle };
  // Plays the clip on sourceA (stopped first); its length.
  float PlayClip(const std::string& clip);
  void PlayLoadHigh();
  void PlayIdle();
  void After(float seconds, Next next);
  const std::string& Draw(const std::vector<std::string>& clips);
  Next pending_ = Next::None;
  float wait_ = 0;
  int counterAtSchedule_ = 0;
  std::minstd_rand random_{7};
};

class DecalAtlasToPng : public engine::Component {};
