// Layout groups and the content size fitter: sharing out space by minimum, preferred and
// flexible sizes, alignment of children whose size the group leaves alone, grids, fitting a
// rectangle to its rows or its text, and children left out.
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine_ui/UITest.h"

using namespace engine;

namespace {

// A child's box in its parent's upper-left-origin space: x, y down from the top, width, height.
Rect Box(RectTransform& c) {
  const Rect pr = c.parentRect();
  const Vector3 lp = c.localPosition();
  const Rect r = c.rect();
  return {lp.x + r.xMin() - pr.xMin(), pr.yMax() - (lp.y + r.yMax()), r.width, r.height};
}

void ExpectBox(RectTransform& c, Rect want) {
  const Rect got = Box(c);
  EXPECT_NEAR(got.x, want.x, 0.01f) << c.gameObject().name << " x";
  EXPECT_NEAR(got.y, want.y, 0.01f) << c.gameObject().name << " y";
  EXPECT_NEAR(got.width, want.width, 0.01f) << c.gameObject().name << " width";
  EXPECT_NEAR(got.height, want.height, 0.01f) << c.gameObject().name << " height";
}

LayoutElement* Element(RectTransform& rt, float prefW, float flexW = -1, float minW = -1) {
  auto* le = rt.gameObject().AddComponent<LayoutElement>();
  le->preferredWidth = prefW;
  le->flexibleWidth = flexW;
  le->minWidth = minW;
  return le;
}

}  // namespace

TEST_F(UITest, ARowSharesItsWidthByPreferredAndFlexibleSizes) {
  Canvas* canvas = MakeCanvas();
  auto* row = Child(*canvas, "row", {400, 100});
  auto* g = row->gameObject().AddComponent<HorizontalLayoutGroup>();
  g->padding = {10, 10, 5, 5};
  g->spacing = 5;
  RectTransform* c[3] = {Child(*row, "a", {1, 1}), Child(*row, "b", {1, 1}), Child(*row, "c", {1, 1})};
  Canvas::ForceUpdateCanvases();
  const float each = (400 - 20 - 10) / 3.0f;
  ExpectBox(*c[0], {10, 5, each, 90});
  ExpectBox(*c[1], {10 + each + 5, 5, each, 90});

  // Preferred sizes, one child flexible: it takes what is left.
  g->childForceExpandWidth = false;
  Element(*c[0], 50);
  Element(*c[1], 100, 1);
  Element(*c[2], 60);
  Canvas::ForceUpdateCanvases();
  ExpectBox(*c[0], {10, 5, 50, 90});
  ExpectBox(*c[1], {65, 5, 400 - 20 - 10 - 50 - 60, 90});
  ExpectBox(*c[2], {400 - 10 - 60, 5, 60, 90});
  EXPECT_FLOAT_EQ(g->preferredSize(0), 20 + 10 + 210);

  // Too narrow for the preferred sizes: between minimum and preferred, in proportion.
  c[0]->GetComponent<LayoutElement>()->minWidth = 30;
  c[1]->GetComponent<LayoutElement>()->minWidth = 50;
  c[2]->GetComponent<LayoutElement>()->minWidth = 40;
  row->SetSizeDelta({30 + 150, 100});  // half way between the minimum (150) and preferred (240) of the children
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(Box(*c[0]).width, 30 + (50 - 30) * (30.0f / 90), 0.01f);

  // Inactive children and ones that ignore layout are left out.
  c[1]->gameObject().SetActive(false);
  c[2]->GetComponent<LayoutElement>()->ignoreLayout = true;
  row->SetSizeDelta({400, 100});
  c[0]->GetComponent<LayoutElement>()->flexibleWidth = 1;
  Canvas::ForceUpdateCanvases();
  ExpectBox(*c[0], {10, 5, 380, 90});
}

TEST_F(UITest, AColumnAlignsChildrenItDoesNotSizeAndAFitterWrapsIt) {
  Canvas* canvas = MakeCanvas();
  auto* col = Child(*canvas, "column", {300, 400});
  auto* g = col->gameObject().AddComponent<VerticalLayoutGroup>();
  g->childControlWidth = g->childControlHeight = false;
  g->childForceExpandWidth = g->childForceExpandHeight = false;
  g->childAlignment = TextAnchor::UpperCenter;
  g->spacing = 10;
  g->padding = {0, 0, 20, 0};
  auto* a = Child(*col, "a", {100, 40});
  auto* b = Child(*col, "b", {200, 60});
  Canvas::ForceUpdateCanvases();
  ExpectBox(*a, {100, 20, 100, 40});
  ExpectBox(*b, {50, 70, 200, 60});
  g->childAlignment = TextAnchor::LowerRight;
  Canvas::ForceUpdateCanvases();
  ExpectBox(*b, {100, 400 - 60, 200, 60});

  auto* fit = col->gameObject().AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(col->rect().height, 20 + 40 + 10 + 60);
  EXPECT_FLOAT_EQ(col->rect().width, 300) << "the other axis is left alone";
}

TEST_F(UITest, AGridFillsRowsAndATextFitterTakesTheTextsSize) {
  Canvas* canvas = MakeCanvas();
  auto* grid = Child(*canvas, "grid", {400, 400});
  auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
  g->cellSize = {50, 30};
  g->spacing = {10, 5};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 2;
  RectTransform* cells[5];
  for (auto*& c : cells) c = Child(*grid, "cell", {1, 1});
  auto* fit = grid->gameObject().AddComponent<ContentSizeFitter>();
  fit->horizontalFit = fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(grid->rect().width, 110);
  EXPECT_FLOAT_EQ(grid->rect().height, 3 * 30 + 2 * 5);
  ExpectBox(*cells[0], {0, 0, 50, 30});
  ExpectBox(*cells[3], {60, 35, 50, 30});
  ExpectBox(*cells[4], {0, 70, 50, 30});
  // Flexible: as many columns as fit.
  fit->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
  g->constraint = GridLayoutGroup::Constraint::Flexible;
  grid->SetSizeDelta({175, 100});
  Canvas::ForceUpdateCanvases();
  ExpectBox(*cells[2], {120, 0, 50, 30});
  ExpectBox(*cells[3], {0, 35, 50, 30});

  auto* label = Child(*canvas, "label", {10, 10});
  auto* text = label->gameObject().AddComponent<Text>();
  text->fontSize = 30;
  text->SetText("Loading tips");
  auto* tf = label->gameObject().AddComponent<ContentSizeFitter>();
  tf->horizontalFit = tf->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Canvas::ForceUpdateCanvases();
  EXPECT_GT(label->rect().width, 120);
  EXPECT_EQ(text->lineCount(), 1) << "wide enough for one line";
  EXPECT_NEAR(label->rect().height, text->textSize().y, 0.01f);
}
