/*
 * Rebuilds a UI subtree object by object under a new parent, in two passes. CopyTree walks the
 * source from the root down, copying layout, known components, children and the active flag, and
 * notes in a Copying which source graphic became which copy. With the whole tree in place,
 * Instantiate moves the root to where the source shows if asked, then uses those notes to connect
 * each button and toggle to the copy's own graphics. A new component kind needs a branch in
 * CopyComponents, and a step in the second pass if it points at other parts of the subtree.
 */
#include "engine/ui/Instantiate.h"

#include <map>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The toolkit's cast takes a writable transform; the source is only read.
const RectTransform* ReadRect(const Transform& t) { return AsRect(const_cast<Transform&>(t)); }

// Shared by one whole copy. A selectable can point at a graphic on a child, which is copied after
// it, so the pairs wait here until every graphic has its counterpart.
struct Copying {
  std::map<const Graphic*, Graphic*> graphics;
  std::vector<std::pair<const Selectable*, Selectable*>> selectables;
};

void CopyGraphic(const Graphic& from, Graphic& to, Copying& c) {
  to.color = from.color;
  to.raycastTarget = from.raycastTarget;
  to.material = from.material;
  to.stateTint = from.stateTint;
  c.graphics[&from] = &to;
}

void CopySelectable(const Selectable& from, Selectable& to, Copying& c) {
  to.transition = from.transition;
  to.colors = from.colors;
  to.spriteState = from.spriteState;
  to.SetInteractable(from.interactable());
  c.selectables.emplace_back(&from, &to);
}

void CopyComponents(const GameObject& from, GameObject& to, Copying& c) {
  for (const Component* comp : from.GetAllComponents()) {
    // The first matching cast wins, and an object of a derived class is copied as the plain class
    // named here.
    if (const auto* t = dynamic_cast<const Text*>(comp)) {
      auto* n = to.AddComponent<Text>();
      CopyGraphic(*t, *n, c);
      n->font = t->font;
      n->fontSize = t->fontSize;
      n->bold = t->bold;
      n->richText = t->richText;
      n->wrap = t->wrap;
      n->alignment = t->alignment;
      n->lineSpacing = t->lineSpacing;
      n->outlineWidth = t->outlineWidth;
      n->outlineColor = t->outlineColor;
      n->shadow = t->shadow;
      n->shadowColor = t->shadowColor;
      n->shadowOffset = t->shadowOffset;
      n->spriteAtlas = t->spriteAtlas;
      n->maxVisibleCharacters = t->maxVisibleCharacters;
      n->SetText(t->text());
    } else if (const auto* i = dynamic_cast<const Image*>(comp)) {
      auto* n = to.AddComponent<Image>();
      CopyGraphic(*i, *n, c);
      n->sprite = i->sprite;
      n->overrideSprite = i->overrideSprite;
      n->type = i->type;
      n->fillAmount = i->fillAmount;
      n->fillOrigin = i->fillOrigin;
      n->preserveAspect = i->preserveAspect;
    } else if (const auto* r = dynamic_cast<const RawImage*>(comp)) {
      auto* n = to.AddComponent<RawImage>();
      CopyGraphic(*r, *n, c);
      n->texture = r->texture;
      n->uvRect = r->uvRect;
    } else if (const auto* g = dynamic_cast<const CanvasGroup*>(comp)) {
      auto* n = to.AddComponent<CanvasGroup>();
      n->alpha = g->alpha;
      n->interactable = g->interactable;
      n->blocksRaycasts = g->blocksRaycasts;
      n->ignoreParentGroups = g->ignoreParentGroups;
    } else if (dynamic_cast<const RectMask2D*>(comp)) {
      to.AddComponent<RectMask2D>();
    } else if (const auto* l = dynamic_cast<const LayoutElement*>(comp)) {
      auto* n = to.AddComponent<LayoutElement>();
      n->ignoreLayout = l->ignoreLayout;
      n->minWidth = l->minWidth;
      n->minHeight = l->minHeight;
      n->preferredWidth = l->preferredWidth;
      n->preferredHeight = l->preferredHeight;
      n->flexibleWidth = l->flexibleWidth;
      n->flexibleHeight = l->flexibleHeight;
    } else if (const auto* b = dynamic_cast<const Button*>(comp)) {
      CopySelectable(*b, *to.AddComponent<Button>(), c);
    } else if (const auto* tg = dynamic_cast<const Toggle*>(comp)) {
      auto* n = to.AddComponent<Toggle>();
      CopySelectable(*tg, *n, c);
      n->SetIsOnWithoutNotify(tg->isOn());
    }
  }
}

void CopyLayout(const Transform& from, Transform& to) {
  to.SetLocalPosition(from.localPosition());
  to.SetLocalRotation(from.localRotation());
  to.SetLocalScale(from.localScale());
  const RectTransform* src = ReadRect(from);
  RectTransform* dst = AsRect(to);
  // The plain transform values above are copied in any case; anchors, pivot and size need a
  // RectTransform on both sides.
  if (!src || !dst) return;
  dst->SetAnchors(src->anchorMin(), src->anchorMax());
  dst->SetPivot(src->pivot());
  dst->SetSizeDelta(src->sizeDelta());
  dst->SetAnchoredPosition(src->anchoredPosition());
}

// The root where the source shows: a point anchor at its size, its pivot on the source's.
void KeepWorld(const Transform& from, Transform& to) {
  const Vector3 world = from.position();
  const Vector3 scale = from.lossyScale();
  const Transform* parent = to.parent();
  const Vector3 parentScale = parent ? parent->lossyScale() : Vector3{1, 1, 1};
  // The local scale is the source's world scale over the parent's: 2 under a parent of 0.5 gives
  // 4. A parent scale of 0 cannot be divided out, so the source's value is used as it is.
  auto ratio = [](float a, float b) { return b != 0 ? a / b : a; };
  to.SetLocalScale({ratio(scale.x, parentScale.x), ratio(scale.y, parentScale.y), ratio(scale.z, parentScale.z)});
  to.SetRotation(from.rotation());
  const RectTransform* src = ReadRect(from);
  RectTransform* dst = AsRect(to);
  const RectTransform* area = parent ? ReadRect(*parent) : nullptr;
  if (!src || !dst || !area) {
    to.SetPosition(world);
    return;
  }
  // With both anchors on one point the size delta is the whole size, so the copy's size does not
  // depend on the new parent's.
  dst->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  dst->SetSizeDelta(src->rect().size());
  const Vector3 local = parent->InverseTransformPoint(world);
  const Rect r = area->rect();
  // The anchor is the centre of the parent's rectangle: with x 0 and width 400, a local x of 300
  // gives 100.
  dst->SetAnchoredPosition({local.x - (r.x + 0.5f * r.width), local.y - (r.y + 0.5f * r.height)});
}

Handle<GameObject> CopyTree(const GameObject& from, Transform* parent, Copying& c) {
  Handle<GameObject> to = CreateUIObject(from.name, parent);
  to->tag = from.tag;
  to->layer = from.layer;
  CopyLayout(from.transform(), to->transform());
  CopyComponents(from, *to, c);
  for (const Transform* child : from.transform().children())
    if (child) CopyTree(child->gameObject(), &to->transform(), c);
  // The flag is set once the object's components and children are complete.
  to->SetActive(from.activeSelf());
  return to;
}

}  // namespace

Handle<GameObject> Instantiate(const GameObject& source, Transform* parent, bool keepWorld) {
  Copying c;
  Handle<GameObject> copy = CopyTree(source, parent, c);
  if (keepWorld) KeepWorld(source.transform(), copy->transform());
  // A selectable's target graphic is the copy's counterpart, or none outside the subtree.
  auto mapped = [&c](const Graphic* g) -> Graphic* {
    // A null pointer is not among the keys, so it too maps to none.
    const auto it = c.graphics.find(g);
    return it == c.graphics.end() ? nullptr : it->second;
  };
  for (auto [from, to] : c.selectables) {
    to->targetGraphic = mapped(from->targetGraphic);
    // A pair with a Toggle as its source came from the Toggle branch, which adds a Toggle, so the
    // static cast holds.
    if (const auto* t = dynamic_cast<const Toggle*>(from)) static_cast<Toggle*>(to)->graphic = mapped(t->graphic);
    to->ApplyState();
  }
  return copy;
}

}  // namespace engine
