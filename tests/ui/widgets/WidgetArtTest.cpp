// The widgets' panel on the shipped interface atlas: a bordered picture is sliced and a plain one
// is not, the tint colours a found picture, the fallback colour shows only when the picture is
// missing, and a picture asked to keep its aspect does.
#include <optional>
#include <string>

#include "core/Application.h"
#include "engine/ui/Graphic.h"
#include "ui/widgets/WidgetArt.h"
#include "ui/widgets/WidgetTest.h"

namespace {

class WidgetArtTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    saved_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  }
  void TearDown() override {
    engine::Application::SetContentPath(saved_);
    WidgetTest::TearDown();
  }
  std::string saved_;
};

TEST_F(WidgetArtTest, APanelSlicesByBorderTintsAFoundPictureAndFallsBackOnlyWithoutOne) {
  const engine::Color tint{0.5f, 0.5f, 1, 1}, fallback{1, 0, 0, 1};
  struct Case {
    const char* sprite;
    std::optional<engine::Color> fallback;
    bool preserveAspect;
    bool found;
    engine::Image::Type type;
    engine::Color color;
  };
  const Case cases[] = {
      {"button_secondary", fallback, false, true, engine::Image::Type::Sliced, tint},
      {"topbar_lock", fallback, true, true, engine::Image::Type::Simple, tint},
      {"no_such_picture", fallback, false, false, engine::Image::Type::Simple, fallback},
      {"no_such_picture", std::nullopt, false, false, engine::Image::Type::Simple, tint},
      {nullptr, fallback, false, false, engine::Image::Type::Simple, fallback},
  };
  ASSERT_TRUE(widgets::Framework()) << "the interface atlas of the shipped content";
  for (const Case& c : cases) {
    const std::string what = c.sprite ? c.sprite : "no sprite";
    engine::Image* image = widgets::Panel(
        *Child("panel", {100, 100}),
        {.sprite = c.sprite, .color = tint, .preserveAspect = c.preserveAspect, .fallbackColor = c.fallback});
    EXPECT_EQ(image->sprite != nullptr, c.found) << what;
    EXPECT_EQ(image->type, c.type) << what;
    EXPECT_EQ(image->color, c.color) << what;
    if (c.found) {
      EXPECT_EQ(image->preserveAspect, c.preserveAspect) << what;
    }
  }
}

}  // namespace
