/*
 * Moves sound and graphics choices between the controls, the settings section and the running
 * game. The settings page fills its controls from the stored values in Awake, and its handlers
 * write each change back, passing volumes on to the audio at once. The sound popup works on the
 * same music volumes and the same sound-off flag. Slider and dropdown changes stay in memory until
 * OnClose or OnLeave saves them.
 */
#include "menus/accounts/options/SettingsOptions.h"

#include <fmt/format.h>

#include "core/Log.h"
#include "menus/MenuObjects.h"
#include "menus/accounts/options/OptionsRules.h"
#include "menus/mainmenu/MainMenu.h"
#include "menuscene/MenuBackground.h"
#include "race/core/GameMode.h"
#include "race/presentation/audio/Audio.h"
#include "ui/UIServices.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/TopBarView.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Settings.h"

namespace {

auto& S() { return PlayerData().settings.data; }

bool RaceRunning() { return GameMode::current() != nullptr; }

// The top bar comes from a callback that may be unset, which reads the same as having no bar.
TopBarView* Bar() {
  const auto& f = UIServices::Get().topBar;
  return f ? f() : nullptr;
}

// A missing dropdown yields the fallback, so OnChangeGraphics keeps the stored value for it.
int Value(const engine::Dropdown* d, int fallback) { return d ? d->value() : fallback; }

}  // namespace

void GraphicsOptions::OnClickCapFrameRate(bool cap) { Menus().targetFrameRate = cap ? 30 : 60; }

bool SettingsOptions::PerformanceModeInert() {
  TopBarView* bar = Bar();
  return !bar || bar->WillReturnToRace() || !MenuBackground::current() || RaceRunning();
}

// The controls are filled without notification; otherwise loading the page could run the change
// handlers, which write settings and, for the two mode toggles, also save or reload the menu
// background.
void SettingsOptions::Awake() {
  const auto& s = S();
  if (masterSlider) masterSlider->SetValueWithoutNotify(s.audioMasterVolume);
  if (soundEffectsSlider) soundEffectsSlider->SetValueWithoutNotify(s.audioEffectsVolume);
  if (raceMusicSlider) raceMusicSlider->SetValueWithoutNotify(s.audioRaceMusicVolume);
  if (menuMusicSlider) menuMusicSlider->SetValueWithoutNotify(s.audioMenuMusicVolume);
  if (batterySaverModeToggle) batterySaverModeToggle->SetIsOnWithoutNotify(s.currentGraphicsOptions.batterySaverMode);
  if (performanceModeToggle) performanceModeToggle->SetIsOnWithoutNotify(s.currentGraphicsOptions.performanceMode);
  if (qualityDropdown) qualityDropdown->SetValueWithoutNotify(s.graphicsQuality);
  if (sledDropdown) sledDropdown->SetValueWithoutNotify(s.graphicsBikeQuality);
  if (particlesDropdown) particlesDropdown->SetValueWithoutNotify(s.graphicsParticleQuality);
  if (trackDetailsDropdown) trackDetailsDropdown->SetValueWithoutNotify(s.graphicsTrackDetails);
  if (colorCorrectionToggle) colorCorrectionToggle->SetIsOnWithoutNotify(s.graphicsColorCorrection);
  if (fxaaToggle) fxaaToggle->SetIsOnWithoutNotify(s.graphicsFXAA);
  if (performanceModeToggle && PerformanceModeInert()) {
    performanceModeToggle->SetInteractable(false);
    if (performanceModeText) performanceModeText->color = disabledColor;
  }
}

void SettingsOptions::OnChangeMasterVolume(float value) {
  S().audioMasterVolume = value;
  // A master volume of exactly 0 mutes and sets the flag that the sound popup's checkmark shows;
  // 0.4 clears both. Moving this slider can therefore undo a mute made in the popup.
  Audio::SetMuted(value == 0);
  S().generalDisableSound = value == 0;
  Audio::UpdateVolumes();
}

void SettingsOptions::OnChangeSoundEffects(float value) {
  S().audioEffectsVolume = value;
  Audio::SetSoundEffectsVolume(value);
}

void SettingsOptions::OnChangeMenuMusic(float value) {
  // UpdateVolumes is given no value, so the setting has to be written before the call.
  S().audioMenuMusicVolume = value;
  Audio::UpdateVolumes();
}

void SettingsOptions::OnChangeRaceMusic(float value) {
  S().audioRaceMusicVolume = value;
  Audio::UpdateVolumes();
}

void SettingsOptions::OnToggleBatterySaverMode(bool on) {
  S().currentGraphicsOptions.batterySaverMode = on;
  // Battery saver on caps the frame rate at 30, off at 60.
  GraphicsOptions::OnClickCapFrameRate(on);
  PlayerData().settings.Save();
}

void SettingsOptions::OnTogglePerformanceMode(bool on) {
  S().currentGraphicsOptions.performanceMode = on;
  // The choice is saved before the early return, so it is kept even when there is no menu
  // background to reload or a race is running.
  PlayerData().settings.Save();
  if (!MenuBackground::current() || RaceRunning()) return;
  // The loading screen opens before the menus close, and it stays up through the unload and the
  // load. The steps are chained because the load must not begin until the unload has finished; the
  // main menu reopens last, just before the screen closes.
  LoadingScreen& loading = LoadingScreen::OpenImmediate().InitStandard(true);
  // The screen is held by handle since it may be gone by the time both steps are done.
  engine::Handle<LoadingScreen> screen(&loading);
  Menu<>::CloseAll();
  MenuBackground::Unload().Then([screen] {
    MenuBackground::Load().Then([screen] {
      if (MenuBackground* background = MenuBackground::current()) background->ReturnToCurrentBike();
      Menu<MainMenu>::Open();
      if (LoadingScreen* s = screen.Get()) s->Close();
    });
  });
}

void SettingsOptions::OnChangeGraphics() {
  auto& s = S();
  s.graphicsQuality = Value(qualityDropdown, s.graphicsQuality);
  s.graphicsBikeQuality = Value(sledDropdown, s.graphicsBikeQuality);
  s.graphicsParticleQuality = Value(particlesDropdown, s.graphicsParticleQuality);
  s.graphicsTrackDetails = Value(trackDetailsDropdown, s.graphicsTrackDetails);
  if (colorCorrectionToggle) s.graphicsColorCorrection = colorCorrectionToggle->isOn();
  if (fxaaToggle) s.graphicsFXAA = fxaaToggle->isOn();
}

void SettingsOptions::OnClose() { PlayerData().settings.Save(); }

std::string SettingsOptions::GraphicsLine() {
  const auto& s = S();
  return fmt::format("graphics quality {} sled {} particles {} track {} colour {} fxaa {}", s.graphicsQuality,
                     s.graphicsBikeQuality, s.graphicsParticleQuality, s.graphicsTrackDetails,
                     s.graphicsColorCorrection ? "on" : "off", s.graphicsFXAA ? "on" : "off");
}

// ---- the sound popup

void SoundOptionsPopup::Init() {
  const auto& s = S();
  // The stored flag means sound off, so it is negated for the checkmark.
  UpdatePlaySoundGraphics(!s.generalDisableSound);
  // SetValue is used here rather than the form without notification, so the sliders' change
  // listeners are not held back.
  if (menuMusicSlider) menuMusicSlider->SetValue(s.audioMenuMusicVolume);
  if (raceMusicSlider) raceMusicSlider->SetValue(s.audioRaceMusicVolume);
}

void SoundOptionsPopup::SetCloseButtonState(bool enabled) {
  if (closeButton) closeButton->SetInteractable(enabled);
  // The animator is told only of a real change. closeShown_ starts false, so the call from Start
  // plays the showing and a repeated call with the same state does nothing to it.
  if (closeButtonAnimator && closeShown_ != enabled) closeButtonAnimator->SetBool("Show", enabled);
  closeShown_ = enabled;
}

void SoundOptionsPopup::UpdatePlaySoundGraphics(bool playSound) {
  if (playSoundCheckmark) playSoundCheckmark->SetActive(playSound);
}

void SoundOptionsPopup::OnClickPlaySound() {
  // The old flag doubles as the new playing state. If sound was disabled (true), audio is unmuted,
  // false is stored and the checkmark gets true.
  const bool disabled = S().generalDisableSound;
  Audio::SetMuted(!disabled);
  S().generalDisableSound = !disabled;
  PlayerData().settings.Save();
  UpdatePlaySoundGraphics(disabled);
}

void SoundOptionsPopup::OnChangeMenuMusic() {
  if (!menuMusicSlider) return;
  if (menuMusicLabel) menuMusicLabel->SetText(options::PercentText(menuMusicSlider->value()));
  // Stored in memory only; OnLeave writes it to disk.
  S().audioMenuMusicVolume = menuMusicSlider->value();
  Audio::UpdateVolumes();
}

void SoundOptionsPopup::OnChangeRaceMusic() {
  if (!raceMusicSlider) return;
  if (raceMusicLabel) raceMusicLabel->SetText(options::PercentText(raceMusicSlider->value()));
  S().audioRaceMusicVolume = raceMusicSlider->value();
  Audio::UpdateVolumes();
}

void SoundOptionsPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

void SoundOptionsPopup::BeforeLeave() {
  Popup<SoundOptionsPopup>::BeforeLeave();
  // The close button is switched off as leaving begins, so it takes no further click on the way
  // out.
  SetCloseButtonState(false);
}

void SoundOptionsPopup::OnLeave() { PlayerData().settings.Save(); }

std::string SoundOptionsPopup::StatusLine() const {
  // An absent label and an empty one both print as "-", which keeps the line's fields in place.
  const auto label = [](const engine::Text* t) { return t && !t->text().empty() ? t->text() : std::string("-"); };
  return fmt::format("sound checkmark {} close {} menu {} race {} muted {}",
                     playSoundCheckmark && playSoundCheckmark->activeSelf() ? "on" : "off",
                     closeButton && closeButton->interactable() ? "on" : "off", label(menuMusicLabel),
                     label(raceMusicLabel), Audio::IsMuted() ? "yes" : "no");
}

SoundOptionsPopup* SoundOptionsPopup::Current() {
  for (Popup<>* p : Popup<>::popupList())
    if (auto* sound = dynamic_cast<SoundOptionsPopup*>(p); sound && !sound->isDestroyed()) return sound;
  return nullptr;
}
