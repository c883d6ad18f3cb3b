#pragma once
// The wallet's hard and soft balances as the purchase, store and generic popups show them: a
// strip of two labels that rolls toward the wallet on a 0.5 s spring whenever a balance changes,
// so a spend or an earning visibly counts down or up. Popups embed it with Show; it lives and
// goes with its popup.
#include <cstdint>

#include "core/Component.h"
#include "core/GameObject.h"

namespace engine {
class Text;
}

class PopupCurrency : public engine::Component {
 public:
  static constexpr const char* kResourcePath = "Menu/Widgets/PopupCurrency";
  // Smoothing time of the spring, in seconds of frame time.
  static constexpr float kSmoothTime = 0.5f;

  engine::Text* hardLabel = nullptr;
  engine::Text* softLabel = nullptr;

  // Loads the strip from its resource under the popup's object; null when it cannot be made.
  static PopupCurrency* Show(engine::Component& popup);
  // The strip's objects: what the resource makes (a root with this component and its labels).
  static engine::Handle<engine::GameObject> Build();

  // The shown amounts; setting one writes its label as plain digits (no separators).
  int64_t displayedHardAmount() const { return displayedHardAmount_; }
  int64_t displayedSoftAmount() const { return displayedSoftAmount_; }
  void SetDisplayedHardAmount(int64_t value);
  void SetDisplayedSoftAmount(int64_t value);

 protected:
  void Start() override;
  void Update() override;

 private:
  float smoothedHardAmount = 0;
  float smoothedSoftAmount = 0;
  float hardVelocity = 0;
  float softVelocity = 0;
  int64_t displayedHardAmount_ = 0;
  int64_t displayedSoftAmount_ = 0;
};
