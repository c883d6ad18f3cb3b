#pragma once
// Developer displays a screen or scene may carry (the debug displays scene, `--dev-menu
// DevDebugDisplays`): red markers fading out over a second where the fingers touch, the vertex
// normals and texture coordinates of the meshes below an object as rays (drawn every frame as the
// engine's debug lines with `--debug-lines`), and switches hiding a screen's debug elements.
#include <limits>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Math.h"

namespace engine {
class Image;
}

// Marks a class that reads developer variables; it does nothing.
struct UseDebugVarsAttribute {};

// A ray the developer drawing shows: from start along direction, in colour.
struct DebugDisplayRay {
  engine::Vector3 start, direction;
  engine::Color color;
};

class DebugTouchCircle : public engine::Component {
 public:
  engine::Image* image = nullptr;
  float stayTimer = 0;
  // Moves the marker there, fully shown.
  void SetPosition(engine::Vector2 screen);

 protected:
  void Update() override;
};

class DebugTouchInput : public engine::Component {
 public:
  engine::Handle<DebugTouchCircle> firstTouch, secondTouch;
  // The display's object, hidden at creation and shown by the flag.
  static engine::GameObject* instance();
  static bool showTouchInput();
  static void SetShowTouchInput(bool show);

 protected:
  void Awake() override;
  void Update() override;
};

class DisplayNormals : public engine::Component {
 public:
  struct Data {
    engine::Vector3 position, normal;
  };
  std::vector<Data> data;
  // Blue rays along each stored normal (what selecting the object in an editor would draw).
  std::vector<DebugDisplayRay> Rays() const;

 protected:
  void Start() override;
  void LateUpdate() override;
};

class DisplayUVs : public engine::Component {
 public:
  struct Data {
    engine::Vector3 position;
    engine::Vector2 uv;
  };
  std::vector<Data> data;
  engine::Vector2 min, max;
  // A unit ray up from each position, red by u and green by v between min and max.
  std::vector<DebugDisplayRay> Rays() const;

 protected:
  void Start() override;
  void LateUpdate() override;
};

class DebugButton : public engine::Component {
 public:
  bool canBeEnabledInAlpha = true, canBeEnabledInBeta = false, isTransparent = false;

 protected:
  void Awake() override;
};

class DebugShowToggle : public engine::Component {
 public:
  engine::Handle<engine::GameObject> debugNode, showDebugNode, debugToggle;
  void DebugOnClickToggle(bool show);

 protected:
  void Awake() override;
};
