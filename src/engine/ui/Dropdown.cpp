/*
 * Keeps a chosen index, its caption and an on-demand list in step, building the list by copying a
 * template. A click or a submit leads to Show, which measures the template, makes a blocker and a
 * list under the root canvas, adds one toggle per option and makes the list the event system's
 * modal root. A toggle's change runs Choose, which sets the value and closes through Hide. The
 * list hangs outside the dropdown's own tree, so disabling or destroying the dropdown runs Hide
 * too.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Anchors, pivot and size go along with the position, because an anchored position means the same
// place only under the same anchors and pivot.
void CopyRect(const RectTransform& from, RectTransform& to) {
  to.SetAnchors(from.anchorMin(), from.anchorMax());
  to.SetPivot(from.pivot());
  to.SetSizeDelta(from.sizeDelta());
  to.SetAnchoredPosition(from.anchoredPosition());
  to.SetLocalScale(from.localScale());
}

void CopyGraphic(const Graphic& from, Graphic& to) {
  to.color = from.color;
  to.raycastTarget = from.raycastTarget;
  to.material = from.material;
}

Image* CopyImage(const Image& from, GameObject& to) {
  auto* img = to.AddComponent<Image>();
  CopyGraphic(from, *img);
  img->sprite = from.sprite;
  img->type = from.type;
  img->fillAmount = from.fillAmount;
  img->fillOrigin = from.fillOrigin;
  img->preserveAspect = from.preserveAspect;
  return img;
}

// Leaves out the string and the richText flag. FillText sets both on the copy, so the flag follows
// the kind of dropdown and not the template's label.
Text* CopyText(const Text& from, GameObject& to) {
  auto* t = to.AddComponent<Text>();
  CopyGraphic(from, *t);
  t->font = from.font;
  t->fontSize = from.fontSize;
  t->bold = from.bold;
  t->wrap = from.wrap;
  t->alignment = from.alignment;
  t->lineSpacing = from.lineSpacing;
  t->outlineWidth = from.outlineWidth;
  t->outlineColor = from.outlineColor;
  t->shadow = from.shadow;
  t->shadowColor = from.shadowColor;
  t->shadowOffset = from.shadowOffset;
  t->spriteAtlas = from.spriteAtlas;
  return t;
}

// A child of `parent` placed as `from` is in its own parent (the template's item and its
// children share their sizes with the copies).
GameObject& CopyChild(const RectTransform& from, Transform& parent) {
  auto go = CreateUIObject(from.gameObject().name, &parent);
  CopyRect(from, *AsRect(*go));
  return *go;
}

// Lower left and upper right corners of a rectangle in `space`'s local units.
void CornersIn(const RectTransform& rect, const Transform& space, Vector2& lo, Vector2& hi) {
  Vector3 c[4];
  rect.GetWorldCorners(c);
  const Vector3 a = space.InverseTransformPoint(c[0]), b = space.InverseTransformPoint(c[2]);
  // Opposite corners can swap sides in `space`'s axes, for example under a negative scale, so the
  // minimum and maximum are taken per axis.
  lo = {std::min(a.x, b.x), std::min(a.y, b.y)};
  hi = {std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

void DropdownBase::SetOptions(std::vector<OptionData> options) {
  options_ = std::move(options);
  OptionsChanged();
}

void DropdownBase::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& s : texts) options_.push_back({s, nullptr});
  OptionsChanged();
}

void DropdownBase::ClearOptions() {
  options_.clear();
  OptionsChanged();
}

void DropdownBase::OptionsChanged() {
  // The inner max keeps the upper bound at 0 when there are no options, since clamp needs low <=
  // high. With value 4 and three options left the result is 2.
  value_ = std::clamp(value_, 0, std::max(0, static_cast<int>(options_.size()) - 1));
  RefreshShownValue();
  // A shown list holds copies of the old texts and listeners with the old indexes. Show refuses
  // while a list is shown, so Hide has to come first.
  if (isShown()) {
    Hide();
    Show();
  }
}

void DropdownBase::Set(int v, bool notify) {
  if (options_.empty()) return;
  v = std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
  // An unchanged value returns here without notifying. Otherwise the value and caption are updated
  // before the listeners run, so a listener can read value().
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(v);
}

void DropdownBase::FillText(Text* text, const std::string& s) const {
  if (!text) return;
  text->richText = rich_;
  text->SetText(s);
}

void DropdownBase::RefreshShownValue() {
  // The index holds because Set and OptionsChanged both clamp value_ to the options.
  const OptionData* o = options_.empty() ? nullptr : &options_[static_cast<size_t>(value_)];
  FillText(captionText, o ? o->text : std::string());
  if (captionImage) {
    captionImage->sprite = o ? o->image : nullptr;
    captionImage->SetEnabled(captionImage->sprite != nullptr);
  }
}

void DropdownBase::OnPointerClick(PointerEventData&) {
  if (isActiveAndEnabled() && IsInteractable()) Show();
}

void DropdownBase::OnSubmit() {
  if (isActiveAndEnabled() && IsInteractable()) Show();
}

void DropdownBase::Show() {
  if (isShown() || !isActiveAndEnabled() || !IsInteractable() || !templateRect) return;
  Canvas* canvas = GetComponentInParent<Canvas>();
  Toggle* itemToggle = templateRect->gameObject().GetComponentInChildren<Toggle>(true);
  // The last check that can refuse. Nothing has been created yet, so a refused Show leaves no
  // blocker over the screen.
  if (!canvas || !itemToggle) return;
  Canvas* root = canvas->rootCanvas();
  Transform& rootT = root->transform();
  const Rect rootRect = root->rectTransform()->rect();
  const Vector2 rootCentre{rootRect.x + rootRect.width / 2, rootRect.y + rootRect.height / 2};
  auto* itemRect = AsRect(itemToggle->transform());
  templateRect->Refresh();
  Vector2 tLo, tHi, iLo, iHi;
  // The template may sit deep in the tree under other scales, while the list hangs from the root
  // canvas. Measuring both boxes in the root's units lets their sizes and offsets be used there
  // directly.
  CornersIn(*templateRect, rootT, tLo, tHi);
  CornersIn(*itemRect, rootT, iLo, iHi);
  const float itemH = iHi.y - iLo.y;
  const int n = static_cast<int>(options_.size());

  // The blocker covers the whole canvas; the list goes after it, so it is hit first.
  blocker_ = CreateUIObject("Blocker", &rootT);
  AsRect(*blocker_)->Stretch();
  blocker_->AddComponent<Image>()->color = Color{0, 0, 0, 0};
  blocker_->AddComponent<Button>()->onClick.AddListener([this] { Hide(); });

  list_ = CreateUIObject("Dropdown List", &rootT);
  auto* list = AsRect(*list_);
  list->SetPivot({0, 1});
  // The template's height already holds one item and its margins, so n - 1 items are added. A
  // template 40 high with an item 32 high and three options gives 40 + 2 * 32 = 104.
  const float itemsH = (tHi.y - tLo.y) + static_cast<float>(n - 1) * itemH;
  auto* templateScroll = templateRect->gameObject().GetComponent<ScrollRect>();
  const bool scrolls = templateScroll && templateScroll->content && templateScroll->viewport;
  list->SetSizeDelta({tHi.x - tLo.x, scrolls ? tHi.y - tLo.y : itemsH});
  // The corner used is the template's top left, to match the pivot set above. Subtracting the
  // centre turns a root-local point into an offset from the middle of the canvas.
  list->SetAnchoredPosition(Vector2{tLo.x, tHi.y} - rootCentre);
  if (auto* bg = templateRect->gameObject().GetComponent<Image>()) CopyImage(*bg, *list_);
  RectTransform* itemsParent = list;
  if (scrolls) {
    // The items hang in a content as high as all of them, masked by a viewport over the list.
    auto viewport = CreateUIObject("Viewport", list);
    AsRect(*viewport)->Stretch();
    viewport->AddComponent<RectMask2D>();
    auto content = CreateUIObject("Content", &viewport->transform());
    auto* c = AsRect(*content);
    // Anchors and pivot on the viewport's top edge give the content the viewport's width (size
    // delta 0) and let its height extend downwards from there.
    c->SetAnchors({0, 1}, {1, 1});
    c->SetPivot({0.5f, 1});
    c->SetSizeDelta({0, itemsH});
    auto* scroll = list_->AddComponent<ScrollRect>();
    scroll->viewport = AsRect(*viewport);
    scroll->content = c;
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = templateScroll->movementType;
    itemsParent = c;
  }

  for (int i = 0; i < n; ++i) {
    const OptionData& o = options_[static_cast<size_t>(i)];
    auto go = CreateUIObject("Item " + std::to_string(i) + ": " + o.text, itemsParent);
    auto* rt = AsRect(*go);
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({iHi.x - iLo.x, itemH});
    // Offsets run from the list's top left corner, y negative downwards. With the template's top
    // at 300, the item's top at 296 and items 32 high, the first three go to -4, -36 and -68.
    rt->SetAnchoredPosition({iLo.x - tLo.x, -(tHi.y - iHi.y) - static_cast<float>(i) * itemH});
    Image* bg = nullptr;
    if (auto* src = itemToggle->gameObject().GetComponent<Image>()) bg = CopyImage(*src, *go);
    if (itemText) FillText(CopyText(*itemText, CopyChild(*itemText->rectTransform(), *rt)), o.text);
    if (itemImage) {
      Image* img = CopyImage(*itemImage, CopyChild(*itemImage->rectTransform(), *rt));
      img->sprite = o.image;
      img->SetEnabled(o.image != nullptr);
    }
    auto* toggle = go->AddComponent<Toggle>();
    toggle->colors = itemToggle->colors;
    toggle->targetGraphic = bg;
    if (auto* check = dynamic_cast<Image*>(itemToggle->graphic)) {
      GameObject& c = CopyChild(*check->rectTransform(), *rt);
      toggle->graphic = CopyImage(*check, c);
      c.SetActive(false);
    }
    // Set without notifying and before the listener is added, so building the list does not choose
    // an option.
    toggle->SetIsOnWithoutNotify(i == value_);
    // The new state is ignored on purpose: clicking the item already chosen switches its toggle
    // off, and that still has to close the list.
    toggle->onValueChanged.AddListener([this, i](bool) { Choose(i); });
    items_.push_back(toggle);
  }
  OnListBuilt(*list_);
  // OnListBuilt is a derived class's hook and may have closed the list again.
  if (!list_) return;
  if (EventSystem* events = EventSystem::current()) {
    // The modal root is set before the selection, so the event system's next Navigate finds the
    // root unchanged and keeps the chosen item selected.
    events->SetModalRoot(list_.Get());
    if (!items_.empty()) events->SetSelectedGameObject(&items_[static_cast<size_t>(value_)]->gameObject());
  }
}

void DropdownBase::Choose(int index) {
  // Listeners of onValueChanged run here while the list is still shown.
  SetValue(index);
  Hide();
}

void DropdownBase::Hide() {
  // Read before the handles are reset. Hide also runs with no list open, and must not then clear a
  // modal root that another dropdown has set.
  const bool wasShown = isShown();
  items_.clear();
  if (list_) Destroy(list_);
  if (blocker_) Destroy(blocker_);
  // Resetting the handles makes isShown() false at once, which OptionsChanged needs to call Show
  // straight after.
  list_.Reset();
  blocker_.Reset();
  if (EventSystem* events = EventSystem::current(); events && wasShown) {
    events->SetModalRoot(nullptr);
    // A dropdown that is going away does not take the selection back; Navigate then looks for
    // another control.
    if (isActiveAndEnabled() && !IsDestroyed()) events->SetSelectedGameObject(&gameObject());
  }
}

void DropdownBase::OnDisable() {
  Hide();
  Selectable::OnDisable();
}

void DropdownBase::OnDestroy() { Hide(); }

}  // namespace engine
