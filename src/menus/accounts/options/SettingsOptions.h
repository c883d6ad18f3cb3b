#pragma once
// The options popup's sound and graphics page, and the small sound popup. Volumes and graphics
// keys are kept in the settings section and reach the disk when the page is left by the back
// action; battery saver and performance mode are stored at once.
#include <string>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "menus/accounts/options/PageOptions.h"
#include "ui/framework/Popup.h"

class SettingsOptions : public PageOptions {
 public:
  engine::Slider *masterSlider = nullptr, *soundEffectsSlider = nullptr, *menuMusicSlider = nullptr,
                 *raceMusicSlider = nullptr;
  engine::Toggle *batterySaverModeToggle = nullptr, *performanceModeToggle = nullptr;
  engine::Text* performanceModeText = nullptr;
  engine::Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  // The graphics keys the picture reads: quality 0-3, sled, particles, track details; colour
  // correction and anti-aliasing.
  engine::Dropdown *qualityDropdown = nullptr, *sledDropdown = nullptr, *particlesDropdown = nullptr,
                   *trackDetailsDropdown = nullptr;
  engine::Toggle *colorCorrectionToggle = nullptr, *fxaaToggle = nullptr;

  void Initialize() override {}
  void OnChangeMasterVolume(float value);
  void OnChangeSoundEffects(float value);
  void OnChangeMenuMusic(float value);
  void OnChangeRaceMusic(float value);
  void OnToggleBatterySaverMode(bool on);
  void OnTogglePerformanceMode(bool on);
  void OnChangeGraphics();
  void OnClose();
  // The performance toggle is inert: no top bar, a return to a race pending, no menu
  // background, or a race running.
  static bool PerformanceModeInert();

  // "graphics quality Q sled B particles P track T colour on|off fxaa on|off".
  static std::string GraphicsLine();

 protected:
  void Awake() override;
};

class SoundOptionsPopup : public Popup<SoundOptionsPopup> {
 public:
  engine::Button* closeButton = nullptr;
  engine::Animator* closeButtonAnimator = nullptr;
  engine::Slider *menuMusicSlider = nullptr, *raceMusicSlider = nullptr;
  engine::Text *menuMusicLabel = nullptr, *raceMusicLabel = nullptr;
  engine::GameObject* playSoundCheckmark = nullptr;

  void Init();
  void OnClickPlaySound();
  void OnChangeMenuMusic();
  void OnChangeRaceMusic();
  void SetCloseButtonState(bool enabled);
  void UpdatePlaySoundGraphics(bool playSound);
  void OnClickBackButton() override;
  void BeforeLeave() override;
  void OnLeave() override;

  // "sound checkmark on|off close on|off menu LABEL race LABEL muted yes|no" ("-" for an empty label).
  std::string StatusLine() const;
  // The sound popup open now, or null.
  static SoundOptionsPopup* Current();

  static engine::Handle<engine::GameObject> Build();

 protected:
  void Start() override { SetCloseButtonState(true); }

 private:
  bool closeShown_ = false;
};
