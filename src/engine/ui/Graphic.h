#pragma once
// Things a canvas draws: a Graphic emits quads in its rect transform's space (PopulateMesh);
// the canvas places them, fades them by its groups, clips them by its masks and batches
// neighbours that share a texture and material into one draw.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/tween/Tween.h"
#include "engine/render/Material.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

struct UIVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};

// Quads in order, each with its texture (null: white) and material (null: the UI's own).
class UIGeometry {
 public:
  struct Quad {
    UIVertex v[4];  // lower left, upper left, upper right, lower right
    const TextureRef* texture;
    const Material* material;
  };
  void Clear() { quads_.clear(); }
  void AddQuad(const TextureRef* texture, const Material* material, Rect r, Rect uv, Color c);
  void AddQuad(const Quad& q) { quads_.push_back(q); }
  const std::vector<Quad>& quads() const { return quads_; }

 private:
  std::vector<Quad> quads_;
};

// The UI's own unlit, blended material: what a graphic without a material of its own draws with.
const MaterialRef& DefaultUIMaterial();

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  // Null: the UI's own unlit, blended material.
  MaterialRef material;
  // Multiplies the colour: a selectable's state colour.
  Color stateTint = Color::white();

  // Moves stateTint to `target` over `seconds` (0 or less: at once), on real time when
  // ignoreTimeScale, keeping the present alpha unless useAlpha. A new fade replaces the last.
  void CrossFadeColor(Color target, float seconds, bool ignoreTimeScale, bool useAlpha);
  // Whether a cross-fade is still moving.
  bool isCrossFading() const;

  RectTransform* rectTransform() const { return AsRect(transform()); }
  // The nearest canvas above (or on) its object.
  Canvas* canvas() const;
  // Appends its quads in its own space; `pixelsPerUnit` is the output's pixels per unit.
  virtual void PopulateMesh(UIGeometry& out, float pixelsPerUnit) = 0;
  // A local point that hits its rectangle also hits the graphic unless this says no.
  virtual bool IsRaycastLocationValid(Vector2 localPoint) const {
    (void)localPoint;
    return true;
  }
  // Preferred size for layout groups and fitters (-1: none).
  virtual float preferredWidth() { return -1; }
  virtual float preferredHeight() { return -1; }

 protected:
  // A derived graphic that wakes or is destroyed calls these too.
  void Awake() override { detail::UIPart<Graphic>(*this, &RectTransform::UIParts::graphic, true); }
  void OnDestroy() override;

 private:
  Tween fade_;
};

// A named part of a texture, with borders for slicing (pixels: left, bottom, right, top).
struct Sprite {
  std::string name;
  TextureRef texture;
  Rect rect;  // pixels in the texture, origin bottom left
  Vector4 border;
  float pixelsPerUnit = 1.0f;
  Rect uv() const;
};
using SpriteRef = std::shared_ptr<const Sprite>;

// Sprites packed into one texture, so what uses them draws in one batch.
class SpriteAtlas {
 public:
  explicit SpriteAtlas(TextureRef texture) : texture_(std::move(texture)) {}
  const TextureRef& texture() const { return texture_; }
  SpriteRef Add(std::string name, Rect pixels, Vector4 border = {});
  // Null when there is none of that name.
  SpriteRef GetSprite(std::string_view name) const;
  int spriteCount() const { return static_cast<int>(sprites_.size()); }

 private:
  TextureRef texture_;
  std::map<std::string, SpriteRef, std::less<>> sprites_;
};
using SpriteAtlasRef = std::shared_ptr<SpriteAtlas>;

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillOrigin { Left, Right };

  SpriteRef sprite;
  // Shown instead of sprite while set (a selectable's sprite swap).
  SpriteRef overrideSprite;
  Type type = Type::Simple;
  // Filled images: the horizontal fraction shown, from the origin edge.
  float fillAmount = 1.0f;
  FillOrigin fillOrigin = FillOrigin::Left;
  bool preserveAspect = false;

  // The sprite drawn: overrideSprite when set, else sprite.
  const SpriteRef& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }

  void PopulateMesh(UIGeometry& out, float pixelsPerUnit) override;
  float preferredWidth() override;
  float preferredHeight() override;
};

// A whole texture (or the part uvRect gives), without sprites.
class RawImage : public Graphic {
 public:
  TextureRef texture;
  Rect uvRect{0, 0, 1, 1};
  void PopulateMesh(UIGeometry& out, float pixelsPerUnit) override;
};

}  // namespace engine
