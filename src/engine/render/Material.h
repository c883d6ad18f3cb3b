#pragma once
// Materials: a shader name, a render queue and a bag of named properties (floats, colours,
// vectors, textures) stored as given. A shader is a small CPU colour function registered by name
// with the properties it declares; HasProperty answers from those declarations and from what was
// set on the material.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vector4&) const = default;
};

using MaterialValue = std::variant<float, Color, Vector4, TextureRef>;

class Material;

// What a shader sees of one vertex.
struct ShadeInput {
  const Material& material;
  Color vertexColor;  // white when the mesh has none
  Vector2 uv;
  Vector3 worldPosition;
  Vector3 worldNormal;  // zero when the mesh has none
};

struct ShaderDefinition {
  std::string name;
  // Declared properties with their defaults.
  std::vector<std::pair<std::string, MaterialValue>> properties;
  int renderQueue = 2000;
  // The colour of a vertex; null: vertex colour times "_Color" times "_MainTex".
  std::function<Color(const ShadeInput&)> shade;
};

class Shader {
 public:
  // Replaces an earlier definition of the same name.
  static void Register(ShaderDefinition definition);
  // The definition, or null when unknown.
  static const ShaderDefinition* Find(std::string_view name);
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
  float GetFloat(std::string_view property, float fallback = 0) const;
  Color GetColor(std::string_view property, Color fallback = Color::white()) const;
  Vector4 GetVector(std::string_view property) const;
  TextureRef GetTexture(std::string_view property) const;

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
