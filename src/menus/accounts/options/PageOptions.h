#pragma once
// The options popup's page base: the page's title object in the popup header (may be absent)
// and the hook each showing of the page calls.
#include "core/Component.h"
#include "core/GameObject.h"

class PageOptions : public engine::Component {
 public:
  engine::GameObject* optionTitleText = nullptr;
  virtual void Initialize() {}
};

// The stand-alone graphics page: the frame-rate cap; the tier switch does nothing.
class GraphicsOptions : public PageOptions {
 public:
  static void OnClickCapFrameRate(bool cap);
  static void OnClickSetGraphicsTier(bool /*low*/) {}
};
