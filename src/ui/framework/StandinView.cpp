/*
 * Builds a whole screen in code: a canvas, a dimmed backdrop, a panel, and on it a title, a body
 * text and one button per action. Open returns before any owner condition is set, so the caller
 * must set keepWhile before the first Update, or the view closes itself. From then on Update polls
 * that condition, and closing destroys the root object that carries the view.
 */
#include "ui/framework/StandinView.h"

#include <algorithm>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/localization/LocalizationManager.h"

namespace {

engine::Text* Label(engine::RectTransform& rt, float size, engine::TextAnchor align) {
  auto* t = rt.gameObject().AddComponent<engine::Text>();
  t->fontSize = size;
  t->alignment = align;
  t->color = engine::Color::white();
  // A button's label covers its whole image, so it leaves the pointer hits to that image.
  t->raycastTarget = false;
  return t;
}

// The text draws no tab stops: a table's columns are spaced out instead.
std::string WithoutTabs(std::string_view body) {
  std::string out;
  for (char c : body) out += c == '\t' ? std::string("    ") : std::string(1, c);
  return out;
}

}  // namespace

engine::RectTransform* StandinView::Box(engine::Transform& parent, const char* name, engine::Vector2 anchor,
                                        engine::Vector2 position, engine::Vector2 size) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  // With both anchors on one point, the size delta is the rectangle's real size, whatever the
  // parent measures.
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return rt;
}

StandinView* StandinView::Open(std::string_view name, std::string_view titleTerm, std::string_view body,
                               std::vector<Action> actions) {
  auto root = engine::CreateUIObject(std::string(name));
  root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  root->AddComponent<engine::CanvasScaler>();
  auto* view = root->AddComponent<StandinView>();
  engine::RectTransform* backdrop = engine::AsRect(*engine::CreateUIObject("Background", &root->transform()));
  backdrop->Stretch();
  backdrop->gameObject().AddComponent<engine::Image>()->color = {0.02f, 0.03f, 0.08f, 0.6f};
  engine::RectTransform* panel = Box(*backdrop, "Panel", {0.5f, 0.5f}, {0, 0}, {1300, 860});
  panel->gameObject().AddComponent<engine::Image>()->color = {0.08f, 0.12f, 0.22f, 0.97f};
  view->title = Label(*Box(*panel, "Title", {0.5f, 1}, {0, -80}, {1200, 110}), 64, engine::TextAnchor::MiddleCenter);
  view->title->bold = true;
  view->title->SetText(LocalizationManager::GetTranslation(titleTerm));
  view->text = Label(*Box(*panel, "Text", {0.5f, 0.5f}, {0, 20}, {1160, 520}), 40, engine::TextAnchor::MiddleCenter);
  view->SetBody(body);
  const float width = 340, gap = 40;
  // Two actions span 2 * 340 + 40 = 720. The max keeps the unsigned subtraction from wrapping when
  // there are no actions.
  const float span =
      static_cast<float>(actions.size()) * width + static_cast<float>(std::max<size_t>(actions.size(), 1) - 1) * gap;
  // The first button's centre: with two actions -360 + 170 = -190, and the second lands at 190.
  float x = -span / 2 + width / 2;
  for (Action& a : actions) {
    engine::RectTransform* b = Box(*panel, "Button", {0.5f, 0}, {x, 90}, {width, 110});
    b->gameObject().AddComponent<engine::Image>()->color = {0.25f, 0.6f, 1.0f, 1.0f};
    Label(*Box(*b, "Label", {0.5f, 0.5f}, {0, 0}, {width, 110}), 44, engine::TextAnchor::MiddleCenter)
        ->SetText(LocalizationManager::GetTranslation(a.term));
    // A click only runs the action; the view stays until keepWhile turns false or Close is called.
    b->gameObject().AddComponent<engine::Button>()->onClick.AddListener(std::move(a.onClick));
    x += width + gap;
  }
  return view;
}

void StandinView::SetBody(std::string_view body) {
  if (text) text->SetText(WithoutTabs(body));
}

void StandinView::Close() { engine::Destroy(gameObject()); }

void StandinView::Update() {
  // The unset case is tested first because calling an empty std::function throws.
  if (!keepWhile || !keepWhile()) Close();
}
