/*
 * Keeps the process-wide registry of shader definitions and the property bags of materials. A
 * material copies its shader's queue and defaults when constructed and holds only the name
 * afterwards, so shaders have to be registered before the materials that rely on them. Typed
 * getters read the variant stored under a name and fall back when it is absent or of another type.
 */
#include "engine/render/Material.h"

#include <unordered_map>

namespace engine {
namespace {
// A function-local static is built on first use, so registering during static initialisation
// elsewhere works too.
std::map<std::string, ShaderDefinition, std::less<>>& Shaders() {
  static std::map<std::string, ShaderDefinition, std::less<>> shaders;
  return shaders;
}
uint64_t gRegistryVersion = 0;
}  // namespace

void Shader::Register(ShaderDefinition definition) {
  auto name = definition.name;
  Shaders()[name] = std::move(definition);
  // Replacing a definition counts as well, which lets holders of an older version notice the
  // change.
  ++gRegistryVersion;
}

uint64_t Shader::registryVersion() { return gRegistryVersion; }

std::vector<std::string> Shader::Names() {
  std::vector<std::string> names;
  for (const auto& [name, def] : Shaders()) names.push_back(name);
  return names;
}

// Map nodes stay in place, so the pointer survives later registrations; registering the same name
// again changes the definition it points to.
const ShaderDefinition* Shader::Find(std::string_view name) {
  auto& s = Shaders();
  auto it = s.find(name);
  return it == s.end() ? nullptr : &it->second;
}

Material::Material(std::string shaderName) : shader_(std::move(shaderName)) {
  if (const auto* def = Shader::Find(shader_)) {
    renderQueue = def->renderQueue;
    for (const auto& [key, value] : def->properties) properties_[key] = value;
  }
  name = shader_;
}

bool Material::HasProperty(std::string_view property) const { return properties_.find(property) != properties_.end(); }

// Overwrites the value along with its type: a float set over a colour makes GetColor return its
// fallback. A key string is built only for a new property.
void Material::Set(std::string_view property, MaterialValue v) {
  auto it = properties_.find(property);
  if (it == properties_.end())
    properties_.emplace(std::string(property), std::move(v));
  else
    it->second = std::move(v);
}

const MaterialValue* Material::Get(std::string_view property) const {
  auto it = properties_.find(property);
  return it == properties_.end() ? nullptr : &it->second;
}

float Material::GetFloat(std::string_view property, float fallback) const {
  const auto* v = Get(property);
  if (v && std::holds_alternative<float>(*v)) return std::get<float>(*v);
  return fallback;
}

Color Material::GetColor(std::string_view property, Color fallback) const {
  const auto* v = Get(property);
  if (v && std::holds_alternative<Color>(*v)) return std::get<Color>(*v);
  return fallback;
}

Vector4 Material::GetVector(std::string_view property) const {
  const auto* v = Get(property);
  if (v && std::holds_alternative<Vector4>(*v)) return std::get<Vector4>(*v);
  // A colour also reads as a vector, r, g, b, a becoming x, y, z, w; GetColor does not accept a
  // vector in return.
  if (v && std::holds_alternative<Color>(*v)) {
    const Color c = std::get<Color>(*v);
    return {c.r, c.g, c.b, c.a};
  }
  return {};
}

TextureRef Material::GetTexture(std::string_view property) const {
  const auto* v = Get(property);
  if (v && std::holds_alternative<TextureRef>(*v)) return std::get<TextureRef>(*v);
  return nullptr;
}

RenderTextureRef Material::GetRenderTexture(std::string_view property) const {
  const auto* v = Get(property);
  if (v && std::holds_alternative<RenderTextureRef>(*v)) return std::get<RenderTextureRef>(*v);
  return nullptr;
}

}  // namespace engine
