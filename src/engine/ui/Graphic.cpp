/*
 * Turns a UI element's rectangle, sprite and colour into textured quads, looks sprites up by name
 * and fades a graphic's tint. Image fits the rectangle to the sprite's aspect if asked, then
 * fills, slices or draws it whole; RawImage sends its rectangle straight on. Both end in AddQuad,
 * which only appends. The fade writes stateTint from a tween and leaves the colour that goes into
 * the quads alone.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Corners run bottom left, top left, top right, bottom right. Texture and material are passed on
// as pointers, so their owners must outlive the use of the geometry.
void UIGeometry::AddQuad(const TextureRef* texture, const Material* material, Rect r, Rect uv, Color c) {
  Quad q;
  q.texture = texture;
  q.material = material;
  q.v[0] = {{r.xMin(), r.yMin()}, {uv.xMin(), uv.yMin()}, c};
  q.v[1] = {{r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}, c};
  q.v[2] = {{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, c};
  q.v[3] = {{r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}, c};
  quads_.push_back(q);
}

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

void Graphic::OnDestroy() {
  // The tween's callback holds a bare this, so it must stop before the graphic goes.
  fade_.Kill();
  detail::UIPart<Graphic>(*this, &RectTransform::UIParts::graphic, false);
}

// A new fade starts from whatever stateTint holds once the old one is killed. Zero, negative or
// NaN seconds set the target at once.
void Graphic::CrossFadeColor(Color target, float seconds, bool ignoreTimeScale, bool useAlpha) {
  fade_.Kill();
  fade_ = {};
  // Has to come before the comparison, or a target differing only in the ignored alpha would start
  // a needless tween.
  if (!useAlpha) target.a = stateTint.a;
  if (!(seconds > 0) || stateTint == target) {
    stateTint = target;
    return;
  }
  const Color from = stateTint;
  fade_ =
      Tween::Create(
          seconds,
          [this, from, target](float t) {
            auto mix = [t](float a, float b) { return a + (b - a) * t; };
            stateTint = {mix(from.r, target.r), mix(from.g, target.g), mix(from.b, target.b), mix(from.a, target.a)};
          })
          .SetUnscaledTime(ignoreTimeScale)
          .SetTarget(this);
}

bool Graphic::isCrossFading() const { return fade_.IsActive(); }

Rect Sprite::uv() const {
  if (!texture) return {0, 0, 1, 1};
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

SpriteRef SpriteAtlas::Add(std::string name, Rect pixels, Vector4 border) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->texture = texture_;
  s->rect = pixels;
  s->border = border;
  SpriteRef ref = s;
  // A name used again replaces the atlas's entry; holders of the earlier SpriteRef keep their
  // sprite.
  sprites_[std::move(name)] = ref;
  return ref;
}

SpriteRef SpriteAtlas::GetSprite(std::string_view name) const {
  const auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

void Image::PopulateMesh(UIGeometry& out, float) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  const SpriteRef& sprite = activeSprite();
  const TextureRef* tex = sprite ? &sprite->texture : nullptr;
  const Material* mat = material.get();
  const Rect uv = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
  if (preserveAspect && sprite && sprite->rect.height > 0 && r.height > 0) {
    const float want = sprite->rect.width / sprite->rect.height;
    // A 200 by 100 rectangle with a square sprite becomes 100 by 100, moved 50 to the right to
    // stay centred.
    if (r.width / r.height > want) {
      const float w = r.height * want;
      r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    } else {
      const float h = r.width / want;
      r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
    }
  }
  switch (type) {
    case Type::Simple:
      out.AddQuad(tex, mat, r, uv, color);
      return;
    case Type::Filled: {
      const float f = std::clamp(fillAmount, 0.0f, 1.0f);
      if (f <= 0) return;
      Rect part = r, partUv = uv;
      part.width = r.width * f;
      // The uv shrinks by the same share, so the sprite is uncovered rather than squeezed.
      partUv.width = uv.width * f;
      if (fillOrigin == FillOrigin::Right) {
        part.x = r.xMax() - part.width;
        partUv.x = uv.xMax() - partUv.width;
      }
      out.AddQuad(tex, mat, part, partUv, color);
      return;
    }
    case Type::Sliced: {
      if (!sprite) {
        out.AddQuad(tex, mat, r, uv, color);
        return;
      }
      // Borders keep their size; when the rectangle is too small they shrink in proportion.
      const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 1.0f;
      float bl = sprite->border.x / ppu, bb = sprite->border.y / ppu, br = sprite->border.z / ppu,
            bt = sprite->border.w / ppu;
      // Two borders of 30 in a width of 40 give k = 2/3 and 20 each, which leaves no middle
      // column.
      if (bl + br > r.width && bl + br > 0) {
        const float k = r.width / (bl + br);
        bl *= k, br *= k;
      }
      if (bb + bt > r.height && bb + bt > 0) {
        const float k = r.height / (bb + bt);
        bb *= k, bt *= k;
      }
      const float tw = static_cast<float>(sprite->texture ? sprite->texture->width() : 1);
      const float th = static_cast<float>(sprite->texture ? sprite->texture->height() : 1);
      const float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
      const float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
      // The uv cuts use the full border, not the shrunk one, so a tight corner is scaled down and
      // not cropped.
      const float us[4] = {uv.xMin(), uv.xMin() + sprite->border.x / tw, uv.xMax() - sprite->border.z / tw, uv.xMax()};
      const float vs[4] = {uv.yMin(), uv.yMin() + sprite->border.y / th, uv.yMax() - sprite->border.w / th, uv.yMax()};
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          // Drops cells without area, such as a side with no border or a middle squeezed out.
          if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
          out.AddQuad(tex, mat, Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                      Rect::MinMax(us[i], vs[j], us[i + 1], vs[j + 1]), color);
        }
      return;
    }
  }
}

// Gives -1 without a sprite; the lower bound keeps a zero pixelsPerUnit from dividing by zero.
float Image::preferredWidth() {
  const SpriteRef& s = activeSprite();
  return s ? s->rect.width / std::max(s->pixelsPerUnit, 1e-6f) : -1;
}
float Image::preferredHeight() {
  const SpriteRef& s = activeSprite();
  return s ? s->rect.height / std::max(s->pixelsPerUnit, 1e-6f) : -1;
}

void RawImage::PopulateMesh(UIGeometry& out, float) {
  if (RectTransform* rt = rectTransform())
    out.AddQuad(texture ? &texture : nullptr, material.get(), rt->rect(), uvRect, color);
}

}  // namespace engine
