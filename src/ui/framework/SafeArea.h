#pragma once
// The safe-area fit. SafeAreaCanvasScaler, in its expand mode, fits the reference resolution
// inside the device's safe area (made symmetric left and right, so a notch on one side insets
// both) and publishes the four insets in canvas units; SafeArea insets its rectangle by them
// (the root of a screen's content); StretchToEdge takes chosen edges of a rectangle inside that
// back out to the screen's border. The menu canvas and the race HUD's canvases use it; other
// screen-match modes keep the toolkit's own fit and leave the margins alone.
#include "core/Component.h"
#include "core/GameObject.h"
#include "engine/render/Rect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace ui {

// Insets in canvas units, as printed: left, right, bottom, top.
struct SafeAreaMargins {
  int left = 0, right = 0, bottom = 0, top = 0;
  bool operator==(const SafeAreaMargins&) const = default;
};

// The device's safe area (pixels) with both horizontal insets equal to the larger one.
engine::Rect SymmetricSafeArea(engine::Rect safe, float screenWidth);

struct SafeAreaFit {
  float scale = 1;
  SafeAreaMargins margins;
};
// The expand fit of a reference resolution into a screen's symmetric safe area: the scale factor
// and the insets in canvas units, rounded half to even.
SafeAreaFit FitSafeArea(engine::Vector2 screen, engine::Rect safe, engine::Vector2 reference);

class SafeAreaCanvasScaler : public engine::CanvasScaler {
 public:
  int leftMargin = 0, rightMargin = 0, bottomMargin = 0, topMargin = 0;

  // The device's safe area made symmetric left and right, in screen pixels.
  engine::Rect safeArea() const;
  engine::Canvas* canvas();
  SafeAreaMargins margins() const { return {leftMargin, rightMargin, bottomMargin, topMargin}; }

  // The canvas's scale step: the fit below.
  void HandleScaleWithScreenSize() override { m_HandleScaleWithScreenSize(); }
  // Re-fits now (others call it after the safe area changed); outside the expand mode the
  // toolkit's fit runs and the margins keep their values.
  void m_HandleScaleWithScreenSize();

 protected:
  void OnEnable() override { m_HandleScaleWithScreenSize(); }

 private:
  engine::Handle<engine::Canvas> m_canvas;
};

class SafeArea : public engine::Component {
 public:
  SafeAreaCanvasScaler* screenCanvasScaler = nullptr;
  engine::RectTransform* rectTransform = nullptr;
  int leftMargin = 0, rightMargin = 0, bottomMargin = 0, topMargin = 0;

  // Copies the scaler's margins and insets the rectangle by them.
  void Handle();
  // Handle again when the scaler's margins moved.
  void Update() override;

 protected:
  void Start() override { Handle(); }
};

class StretchToEdge : public engine::Component {
 public:
  bool stretchToLeft = false, stretchToRight = false, stretchToTop = false, stretchToBottom = false;
  SafeAreaCanvasScaler* scaler = nullptr;  // found in the parents when missing
  engine::RectTransform* rectTransform = nullptr;

  void Handle();

 protected:
  void Start() override { Handle(); }
  void Update() override { Handle(); }
};

// A screen canvas's fit: an expand scaler of the reference resolution on the canvas's object and
// a stretched child "SafeArea" insetting itself by its margins, under which the content goes.
SafeArea* AddSafeAreaFit(engine::GameObject& canvasObject, engine::Vector2 reference = {1920, 1080});

// The menu canvas's fit, the one that "T print margins" and the button layout read: the scaler
// on MenuCanvas's canvas (or one set here); without one, the margins and width of that fit on
// this screen.
void SetMenuCanvasScaler(SafeAreaCanvasScaler* scaler);
SafeAreaCanvasScaler* MenuCanvasScaler();
SafeAreaMargins CurrentSafeAreaMargins();
// The width of the menu canvas inside its safe area, in canvas units.
float MenuSafeAreaWidth();
// Re-runs the menu canvas's scaler and safe-area rectangle at once.
void UpdateMenuSafeArea();

}  // namespace ui
