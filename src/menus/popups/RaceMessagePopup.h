#pragma once
// The message an event race shows once before its start: a text and a close button that wakes
// after a delay. The race reaches it through RaceServices' race-message entries (app fills them);
// which messages were seen is kept in the preferences, the id as key and "seen" as value.
#include <functional>
#include <string>
#include <string_view>

#include "ui/framework/Popup.h"

namespace engine {
class Text;
}
class NormalizedButton;

class RaceMessagePopup : public Popup<RaceMessagePopup> {
 public:
  static constexpr std::string_view kSeenValue = "seen";
  static constexpr std::string_view kTermPrefix = "JamMessage/";
  static constexpr std::string_view kCloseSound = "UI_interaction_general";
  static constexpr float kCloseSoundCoolDown = 0.2f;

  engine::Text* text = nullptr;
  NormalizedButton* button = nullptr;
  std::function<void()> onQuit;
  float aliveTimer = 0;
  float canQuitAfterTime = 0;
  bool hasActivatedButton = false;

  // The button disabled until canQuitAfterTime has passed; the text is the term "JamMessage/" +
  // localizationKey when the key is not blank, else fallbackMessage.
  void Initialize(const std::string& fallbackMessage, const std::string& localizationKey, float canQuitAfterTime,
                  std::function<void()> onQuit);
  // Marks the id seen and saves the preferences; true when the stored text for it is not empty.
  static void SetHasSeen(const std::string& messageId);
  static bool HasSeen(const std::string& messageId);

  // Nothing before canQuitAfterTime; afterwards the sound, then the popup closes at once.
  void OnClickClose();
  void OnClickBackButton() override { OnClickClose(); }
  void OnClickBack() override { OnClickClose(); }
  // The base hook, then onQuit.
  void OnLeave() override;

  // Registers "Menu/Popups/RaceMessagePopup".
  static void RegisterTemplate();
  // Opens one and initialises it; null when it could not be made.
  static RaceMessagePopup* Show(const std::string& fallbackMessage, const std::string& localizationKey,
                                float canQuitAfterTime, std::function<void()> onQuit);

 protected:
  void Update() override;
};
