#pragma once
// The skill school's teacher: a line of text over the screen. It ignores taps (and the back
// key) until its minimum showing time has passed; then a tap anywhere closes it, or with the
// corner variant only its corner button. onQuit runs once as it leaves.
#include <functional>
#include <string>
#include <string_view>

#include "race/modes/skillschool/DrillyardScreens.h"
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class DrillyardTeacherPopup : public Popup<DrillyardTeacherPopup>, public DrillyardTeacherPopupView {
 public:
  static constexpr std::string_view kTermPrefix = "DrillyardChallenges/";
  static constexpr std::string_view kCloseSound = "UI_interaction_general";
  static constexpr float kCloseSoundCoolDown = 0.2f;

  engine::Text* teacherSaysLabel = nullptr;
  engine::Button* wholeScreenButton = nullptr;
  engine::Button* cornerButton = nullptr;
  std::function<void()> onQuit;
  float aliveTimer = 0;
  float canQuitAfterTime = 0;

  void Initialize(const std::string& key, float minimumTime, std::function<void()> quit);
  void InitializeWithCornerButton(const std::string& key, float minimumTime, std::function<void()> quit);
  void SetAnimationSpeed(float speed) override;
  // Nothing before the minimum time; then the sound and the popup closes at once.
  void OnClickClose();
  void OnClickBackButton() override { OnClickClose(); }
  void OnClickBack() override { OnClickClose(); }
  void OnLeave() override;

  // Registers the popup's template.
  static void RegisterTemplate();
  // The race's entry: opened and initialised; null when it could not be made.
  static DrillyardTeacherPopup* Show(const std::string& key, float minimumTime, bool cornerButtonOnly,
                                     std::function<void()> quit);

 protected:
  void Update() override;

 private:
  void SetText(const std::string& key);
};
