#pragma once
// A lap or finish line: a flat strip across the track whose height follows the ground, rebuilt
// from the line's template mesh by Init. The finish line also carries the end gate box.
#include "core/Component.h"
#include "core/Math.h"
#include "engine/physics2d/Physics.h"
#include "engine/render/Renderer.h"

class Level;

class LapLine : public engine::Component {
 public:
  engine::MeshFilter* meshFilter = nullptr;
  engine::Vector3 offset;
  bool flipUV = false;
  engine::BoxCollider* endgateCollider = nullptr;

  void Init(const Level& level);
  // Columns of a strip of this template width: floor(w / 0.2) + 2.
  static int ColumnCount(float width);

 protected:
  void Awake() override {
    if (!meshFilter) meshFilter = GetComponent<engine::MeshFilter>();
  }
};
