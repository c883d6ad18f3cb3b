#pragma once
// The skill lesson's video panel: streams the lesson from an address into a render texture, with
// play and pause, a time bar and a scrub bar, volume, mute, subtitles and full screen. The
// controls hide 3 s after the last touch; the game's music fades out while the lesson plays.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "menus/skillschool/SubtitleDisplayer.h"

class DrillyardVideoManager : public engine::Component {
 public:
  static constexpr float kHideButtonsAfter = 3.0f;
  static constexpr float kMusicFadeSeconds = 1.0f;
  static constexpr int kPictureWidth = 640, kPictureHeight = 360;

  // The layout's references.
  engine::VideoPlayer* m_VideoPlayer = nullptr;
  std::string m_VideoURL;
  engine::Slider* m_CurrentTimerSlider = nullptr;
  engine::Slider* m_InteractiveSlider = nullptr;
  engine::Slider* m_VolumeSlider = nullptr;
  engine::Image* m_PlayPause_IMG = nullptr;
  engine::SpriteRef m_PlaySprite, m_PauseSprite;
  engine::Text* m_CurrentTime = nullptr;
  engine::Text* m_TotalTime = nullptr;
  engine::Image* m_SoundImage = nullptr;
  engine::SpriteRef m_SoundOn, m_SoundOff;
  engine::Button* m_SubtitlesButton = nullptr;
  engine::Image* m_SubtitlesImage = nullptr;
  engine::SpriteRef m_SubtitlesOnSprite, m_SubtitlesOffSprite;
  engine::GameObject* m_SpinnerObj = nullptr;
  engine::Animator* animator = nullptr;
  bool shouldMuteBackgroundMusic = true;
  engine::GameObject* subtitlesLabelParent = nullptr;
  engine::Text* subtitlesLabelOne = nullptr;
  engine::Text* subtitlesLabelTwo = nullptr;
  std::unique_ptr<SubtitleDisplayer> subtitleDisplayer;
  // The subtitle text; none when the skill has no subtitles.
  std::optional<std::string> subtitlesFile;
  // The picture the player draws into (made when the panel wakes, released with it).
  engine::RenderTextureRef renderTexture;
  bool _debug = false;

  std::vector<std::function<void(engine::VideoPlayer&, const std::string&)>> errorCallback;
  std::vector<std::function<void(engine::VideoPlayer&)>> videoCompletCallback;
  std::vector<std::function<void(engine::VideoPlayer&)>> prepareCompletCallback;
  std::vector<std::function<void(bool fullScreen)>> onClickFullscreenCallback;

  // Keeps the address and loads the subtitles at the path ("<skill id>/<language>").
  void Initialize(const std::string& address, const std::string& subtitlePath);
  // The same, then points the player at the address and starts preparing it.
  void InitializeAndPrepare(const std::string& address, const std::string& subtitlePath);

  void RegisterOnError(std::function<void(engine::VideoPlayer&, const std::string&)> f) {
    errorCallback.push_back(std::move(f));
  }
  void RegisterVideoComplete(std::function<void(engine::VideoPlayer&)> f) {
    videoCompletCallback.push_back(std::move(f));
  }
  void RegisterPrepareComplete(std::function<void(engine::VideoPlayer&)> f) {
    prepareCompletCallback.push_back(std::move(f));
  }
  void RegisterOnClickFullscreen(std::function<void(bool)> f) { onClickFullscreenCallback.push_back(std::move(f)); }

  // The controls.
  void OnClick_PlayPause();
  void OnClick_FullscreenPlayPause();
  void OnClick_ToggleMute();
  void OnClickSubtitles();
  void ScrubBarHeadMove();
  void UpdateVolume();
  void OnClickFullScreen();

  bool hasSubtitles() const { return subtitlesFile.has_value(); }
  bool isSubtitlesOn() const { return subtitlesLabelParent && subtitlesLabelParent->activeInHierarchy(); }
  bool isPlaying() const { return m_VideoPlayer && m_VideoPlayer->isPlaying(); }
  double GetCurrentTime() const { return m_VideoPlayer ? m_VideoPlayer->time() : 0.0; }
  double GetTotalTime() const { return m_VideoPlayer ? m_VideoPlayer->length() : 0.0; }
  static bool IsIOS() { return false; }
  // The panel is in full screen (its animator plays a full-screen clip).
  bool IsFullScreen() const;

  // Whole minutes "00" + " : " + whole seconds "00".
  static std::string FormatTime(double seconds);
  // Where a lesson's address leads: a file of the content folder, then of the build's content,
  // else the content host's address; empty when none has it.
  static std::string ResolveAddress(const std::string& address);
  // A text asset by resource path ("Subtitles/<skill>/en" -> Subtitles/<skill>/en.srt) from the
  // content folders; none when absent or unreadable.
  static std::optional<std::string> LoadTextAsset(const std::string& path);

  // Registers each picture contentDir/folder/<name>.png as the texture resource "folder/<name>"
  // (read on first use); the skill school's signs, markings and lesson pictures all come so.
  static void RegisterPictures(const std::string& contentDir, const std::string& folder);

  // Builds the panel (picture, controls, subtitles, spinner, animator) of `size` under parent.
  static DrillyardVideoManager* Build(engine::Transform& parent, engine::Vector2 size);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ControlTouched();
  void LoadAndPlay();
  void SetMusicSound(bool on, float fadeTime);
  void WriteCurrentTime(double seconds);
  void WriteTotalTime(double seconds);
  void OnPrepared(engine::VideoPlayer& player);
  void OnEnded(engine::VideoPlayer& player);
  void SetSpinner(bool on);
  void SetSprite(engine::Image* image, const engine::SpriteRef& sprite);
  engine::Routine HideButtons();

  int playWhenPrepared_ = 0;
  bool registered_ = false;
};
