#pragma once
// Materials: a shader name, a render queue and a bag of named properties (floats, colours,
// vectors, textures) stored as given. A shader is registered by name with the properties it
// declares and the GLSL program that draws it (data/Shaders/<program>.frag over Mesh.vert); the
// draw path passes each property to the program's uniform of the same name (floats as float,
// colours and vectors as vec4, textures as sampler2D with a bool "<name>_Set"; a render texture
// is sampled straight from its last picture, with no read-back). A material is
// drawn as transparent geometry when its shader says so or its render queue is 2500 or more.
// HasProperty answers from the declarations and from what was set on the material.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/Math.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine {

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vector4&) const = default;
};

using MaterialValue = std::variant<float, Color, Vector4, TextureRef, RenderTextureRef>;

struct ShaderDefinition {
  std::string name;
  // Declared properties with their defaults.
  std::vector<std::pair<std::string, MaterialValue>> properties;
  int renderQueue = 2000;
  // The fragment program's file stem under data/Shaders ("Track" for Track.frag). Empty: the
  // program of `base` (a registered shader, looked up when first drawn).
  std::string program;
  // Names defined before the program's text (FOG adds the fog ramp), on top of the base's.
  std::vector<std::string> defines;
  std::string base;
  // Blended and drawn after the opaque geometry without writing depth, whatever the material's
  // render queue (the level batcher puts every material in the geometry queue).
  bool transparent = false;
  // The program always writes an alpha of one, so as opaque geometry it is drawn without
  // blending (which spares the rasteriser reading the colour back).
  bool alphaOne = false;
  // Transparent geometry that adds its colour (times its alpha) to what is behind it.
  bool additive = false;
};

class Shader {
 public:
  // Replaces an earlier definition of the same name.
  static void Register(ShaderDefinition definition);
  // The definition, or null when unknown.
  static const ShaderDefinition* Find(std::string_view name);
  // Grows with every registration (the draw path rebuilds its programs from it).
  static uint64_t registryVersion();
  // Every registered shader's name.
  static std::vector<std::string> Names();
};

class Material {
 public:
  static constexpr int kGeometryQueue = 2000;
  static constexpr int kTransparentQueue = 3000;

  // Takes the shader's declared defaults and render queue; an unknown shader has none.
  explicit Material(std::string shaderName);
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  std::string name;
  const std::string& shaderName() const { return shader_; }
  int renderQueue = kGeometryQueue;

  bool HasProperty(std::string_view property) const;
  void SetFloat(std::string_view property, float v) { Set(property, v); }
  void SetColor(std::string_view property, Color v) { Set(property, v); }
  void SetVector(std::string_view property, Vector4 v) { Set(property, v); }
  void SetTexture(std::string_view property, TextureRef t) { Set(property, std::move(t)); }
  void SetTexture(std::string_view property, RenderTextureRef t) { Set(property, std::move(t)); }
  void SetTexture(std::string_view property, std::nullptr_t) { Set(property, TextureRef()); }
  float GetFloat(std::string_view property, float fallback = 0) const;
  Color GetColor(std::string_view property, Color fallback = Color::white()) const;
  Vector4 GetVector(std::string_view property) const;
  // The texture image set there; null for none or a render texture.
  TextureRef GetTexture(std::string_view property) const;
  // The render texture set there; null for none or a texture image.
  RenderTextureRef GetRenderTexture(std::string_view property) const;

  // "_Color" and "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  TextureRef mainTexture() const { return GetTexture("_MainTex"); }

  const std::map<std::string, MaterialValue, std::less<>>& properties() const { return properties_; }

 private:
  void Set(std::string_view property, MaterialValue v);
  const MaterialValue* Get(std::string_view property) const;
  std::string shader_;
  std::map<std::string, MaterialValue, std::less<>> properties_;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace engine
