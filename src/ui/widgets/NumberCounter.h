#pragma once
// A label that counts to a number: setting Value counts from the value set before to the new one
// in steps of 1 / countFPS seconds, taking about `duration` seconds for a large difference and one
// step of 1 per frame for a small one. Numbers show with a comma every three digits ("1,000").
// With useAnimation every shown step pops the label's scale out and back.
#include <cstdint>
#include <string>

#include "core/Component.h"
#include "core/tween/Tween.h"
#include "foundation/localization/LocalizationManager.h"

namespace engine {
class Text;
}

class NumberCounter : public engine::Component {
 public:
  // The pop: out to this scale and back to 1, each half this long.
  static constexpr float kPopScale = 1.2f;
  static constexpr float kPopSeconds = 0.3f;

  engine::Text* text = nullptr;
  bool useAnimation = false;
  // Write the number into the parameter paramName of the label's term instead of replacing its text.
  bool useLocalizationParameters = false;
  LocalizationParamsManager textParams;
  // The term the label shows, whose parameter the number fills.
  std::string textTerm;
  std::string paramName;
  int countFPS = 30;
  float duration = 1.0f;

  int32_t Value() const { return numberValue; }
  // Counts from the value set before (not the one on screen) to this one; a running count stops
  // (unless it already heads there).
  void SetValue(int32_t value);
  // The number as the counter writes it: invariant, a comma every three digits.
  static std::string Format(int64_t value);

 protected:
  void OnDisable() override;

 private:
  engine::Routine Count(int32_t from, int32_t to);
  void ShowNumber(int64_t value);
  void Pop();

  int32_t numberValue = 0;
  engine::RoutineHandle counting_;
  engine::Sequence pop_;
};
