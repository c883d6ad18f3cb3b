#include "ui/framework/StandinView.h"

#include <algorithm>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/widgets/WidgetArt.h"

namespace {

// The text draws no tab stops: a table's columns are spaced out instead.
std::string WithoutTabs(std::string_view body) {
  std::string out;
  for (char c : body) out += c == '\t' ? std::string("    ") : std::string(1, c);
  return out;
}

}  // namespace

StandinView* StandinView::Open(std::string_view name, std::string_view titleTerm, std::string_view body,
                               std::vector<Action> actions) {
  auto root = engine::CreateUIObject(std::string(name));
  root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  root->AddComponent<engine::CanvasScaler>();
  auto* view = root->AddComponent<StandinView>();
  engine::RectTransform* backdrop = engine::AsRect(*engine::CreateUIObject("Background", &root->transform()));
  backdrop->Stretch();
  backdrop->gameObject().AddComponent<engine::Image>()->color = {0.02f, 0.03f, 0.08f, 0.6f};
  engine::RectTransform* panel = widgets::Box(*backdrop, {.name = "Panel", .size = {1300, 860}});
  panel->gameObject().AddComponent<engine::Image>()->color = {0.08f, 0.12f, 0.22f, 0.97f};
  view->title = widgets::Label(
      *widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -80}, .size = {1200, 110}}),
      {.fontSize = 64});
  view->title->bold = true;
  view->title->SetText(LocalizationManager::GetTranslation(titleTerm));
  view->text = widgets::Label(*widgets::Box(*panel, {.name = "Text", .position = {0, 20}, .size = {1160, 520}}),
                              {.fontSize = 40});
  view->SetBody(body);
  const float width = 340, gap = 40;
  const float span =
      static_cast<float>(actions.size()) * width + static_cast<float>(std::max<size_t>(actions.size(), 1) - 1) * gap;
  float x = -span / 2 + width / 2;
  for (Action& a : actions) {
    engine::RectTransform* b =
        widgets::Box(*panel, {.name = "Button", .anchor = {0.5f, 0}, .position = {x, 90}, .size = {width, 110}});
    b->gameObject().AddComponent<engine::Image>()->color = {0.25f, 0.6f, 1.0f, 1.0f};
    widgets::Label(*widgets::Box(*b, {.name = "Label", .size = {width, 110}}), {.fontSize = 44})
        ->SetText(LocalizationManager::GetTranslation(a.term));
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
  if (!keepWhile || !keepWhile()) Close();
}
