#pragma once
// The look of the stand-in screens that have none of their own yet (the pause popup, the
// end-of-race screen): a panel on its own canvas above the HUD with a title, a text and a row of
// buttons. It stays while its owner says so and goes by itself once that ends.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class StandinView : public engine::Component {
 public:
  struct Action {
    std::string term;
    std::function<void()> onClick;
  };

  // Checked every frame: false (or unset) and the view destroys itself.
  std::function<bool()> keepWhile;
  engine::Text* title = nullptr;
  engine::Text* text = nullptr;

  // Above the HUD and its rewind view, as every stand-in popup.
  static constexpr int kSortingOrder = 100;

  static StandinView* Open(std::string_view name, std::string_view titleTerm, std::string_view body,
                           std::vector<Action> actions);
  // A rectangle of `size` centred on `position` from `anchor` of `parent`: the panels' one layout.
  static engine::RectTransform* Box(engine::Transform& parent, const char* name, engine::Vector2 anchor,
                                    engine::Vector2 position, engine::Vector2 size);
  void SetBody(std::string_view body);
  void Close();
  void Update() override;
};
