#pragma once
// The options popup's controls page: copies of the race's touch buttons over a picture of the
// race screen, dragged by the finger, reset to the default or the mirrored arrangement, and the
// auto-throttle, floating-stick and visual-aid switches. Positions are the stored layout's canvas
// units of the 1920x1080 reference (x from the centre, y from the bottom); the copies are sized
// as the race HUD's buttons.
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "menus/accounts/options/ButtonLayoutRules.h"
#include "menus/accounts/options/PageOptions.h"

namespace ZarnNet::Glimra::UserData {
struct Settings;
}
namespace engine {
class Camera;
}
class NormalizedButton;

class DraggableButton : public engine::Component {
 public:
  std::string localizationKey;
  // The print's name ("throttle").
  std::string printName;

  engine::RectTransform* rect() const { return engine::AsRect(transform()); }
  engine::Vector2 centre() const { return rect()->anchoredPosition(); }
  void SetCentre(engine::Vector2 at) { rect()->SetAnchoredPosition(at); }
  float halfWidth() const { return rect()->sizeDelta().x / 2; }
  float scale() const { return transform().localScale().x; }
  // Inside the circle of the scaled half width.
  bool IsInside(engine::Vector2 point) const;
};

class ConfigureButtons : public PageOptions,
                         public engine::IPointerDownHandler,
                         public engine::IDragHandler,
                         public engine::IPointerUpHandler {
 public:
  static constexpr int kOverlapPasses = 3;

  engine::Text* actionText = nullptr;
  engine::RectTransform* rect = nullptr;
  engine::RectTransform* buttonArea = nullptr;
  DraggableButton *restart = nullptr, *throttle = nullptr, *brake = nullptr, *leanRight = nullptr, *leanLeft = nullptr,
                  *leanVStick = nullptr, *leanVStickVisualAid = nullptr, *nitro = nullptr, *rewind = nullptr;
  engine::Toggle *autoThrottleToggle = nullptr, *floatingVStickToggle = nullptr, *vStickVisualAidToggle = nullptr;
  NormalizedButton *defaultButton = nullptr, *mirrorButton = nullptr;
  ZarnNet::Glimra::UserData::Settings* settings = nullptr;
  const engine::Camera* canvasCamera = nullptr;
  std::vector<DraggableButton*> buttons;
  DraggableButton* draggingButton = nullptr;
  engine::Vector2 draggingButtonOffset, dragPosition, resolution;

  void Init(const engine::Camera* camera);
  void ApplySettings(ZarnNet::Glimra::UserData::Settings& s);
  void OnClose();
  void OnClickDefault();
  void OnClickMirror();
  void OnClickAutoThrottle();
  void OnVisualAidToggleChanged(bool on);
  void FixOverlappingButtons(int maxIterations);
  void KeepAllInside();
  static std::string defaultText();

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

  // "control NAME X Y" per copy in list order, then "mirrored yes|no autothrottle on|off".
  std::vector<std::string> StatusLines() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void ShowLayout();
  options::LayoutArea Area() const;
  std::vector<options::LayoutCopy> Copies() const;
  void TakeCopies(const std::vector<options::LayoutCopy>& copies);
  bool ToLocal(const engine::PointerEventData& e, engine::Vector2& local) const;
};
