#pragma once
// The engine part's mesh names by stroke type; the equipment picks one per sled.

struct EngineStrokeMeshes {
  static constexpr const char* engine2StrokeMeshName = "base2stroke_mesh1";
  static constexpr const char* engine4StrokeMeshName = "base4stroke_mesh1";
  static constexpr const char* defaultEngineStrokeMesh = engine4StrokeMeshName;
};
