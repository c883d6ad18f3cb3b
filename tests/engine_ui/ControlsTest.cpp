// Sliders, toggles, scroll views and the recycling list driven by pointer samples.
#include <map>
#include <string>

#include "core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine_ui/UITest.h"

using namespace engine;

namespace {

// Feeds pointer samples straight to the event system, which handles them within the call, so a
// test can check a control right after Down, Move or Up without stepping a frame. Positions are
// screen pixels with y upwards, and the canvas centre is at (640, 360). The id tells pointers
// apart and must stay the same from Down to Up.
class Controls : public UITest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the canvas and the event system are made in the
    // world it prepares.
    UITest::SetUp();
    canvas = MakeCanvas();
    es = GameObject::Create("events")->AddComponent<EventSystem>();
  }
  void Down(int id, Vector2 p) { es->Process({id, PointerSample::Phase::Began, p}); }
  void Move(int id, Vector2 p) { es->Process({id, PointerSample::Phase::Moved, p}); }
  void Up(int id, Vector2 p) { es->Process({id, PointerSample::Phase::Ended, p}); }
  Canvas* canvas = nullptr;
  EventSystem* es = nullptr;
};

}  // namespace

TEST_F(Controls, ASliderFollowsThePointerAndShowsItsValue) {
  // 400 wide at the canvas centre: x from 440 to 840 on screen.
  auto* rt = Child(*canvas, "slider", {400, 40});
  rt->gameObject().AddComponent<Image>();
  auto* slider = rt->gameObject().AddComponent<Slider>();
  auto* fill = Child(*slider, "fill", {0, 0});
  auto* handle = Child(*slider, "handle", {20, 0});
  slider->fillRect = fill;
  slider->handleRect = handle;
  slider->minValue = 10;
  slider->maxValue = 30;
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // The value is the pointer's share of the width mapped onto the range: (540 - 440) / 400 = 0.25,
  // and 10 + 0.25 * 20 = 15. At x 760 the share is 0.8, giving 26.
  Down(0, {540, 360});
  EXPECT_FLOAT_EQ(slider->value(), 15);
  Move(0, {760, 360});  // no drag threshold for a slider
  EXPECT_FLOAT_EQ(slider->value(), 26);
  Move(0, {2000, 360});
  EXPECT_FLOAT_EQ(slider->value(), 30) << "clamped at the end";
  Up(0, {2000, 360});
  // One notification for each change of value; lifting the pointer where it already stood adds
  // none.
  EXPECT_EQ(seen, (std::vector<float>{15, 26, 30}));
  // Fill and handle are placed through their anchors as fractions of the parent, so they follow
  // the slider's size without being laid out again.
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 1);
  EXPECT_FLOAT_EQ(handle->anchorMin().x, 1);

  slider->wholeNumbers = true;
  // Rounded to 18 first, then shown: (18 - 10) / 20 = 0.4.
  slider->SetValue(17.6f);
  EXPECT_FLOAT_EQ(slider->value(), 18);
  EXPECT_NEAR(fill->anchorMax().x, 0.4f, 1e-5f);
  slider->SetValueWithoutNotify(12);
  EXPECT_EQ(seen.back(), 18) << "without notify";
  // Comparisons with a NaN are false, so a plain clamp could let it through into the anchors.
  slider->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(slider->value(), 10) << "not a number: the minimum";
  slider->direction = Slider::Direction::RightToLeft;
  // Still a share of 0.25, but measured from the right, so the fill covers 0.75 to 1.
  slider->SetValue(15);
  EXPECT_NEAR(fill->anchorMin().x, 0.75f, 1e-5f);
  EXPECT_NEAR(fill->anchorMax().x, 1.0f, 1e-5f);
  slider->SetInteractable(false);
  // On an interactable slider this press would change the value: from the right, (840 - 800) / 400
  // = 0.1 gives 12.
  Down(0, {800, 360});
  Up(0, {800, 360});
  EXPECT_FLOAT_EQ(slider->value(), 15) << "not interactable";
  EXPECT_EQ(slider->currentState(), Selectable::State::Disabled);
}

TEST_F(Controls, TogglesSwitchAndAGroupKeepsOneOn) {
  auto* groupGo = Child(*canvas, "group", {600, 100});
  auto* group = groupGo->gameObject().AddComponent<ToggleGroup>();
  Toggle* t[3];
  for (int i = 0; i < 3; ++i) {
    // The centres land at x 440, 640 and 840 on screen, the points that click() computes below.
    auto* rt = Child(*groupGo, "toggle", {100, 100}, {-200.0f + 200 * i, 0});
    rt->gameObject().AddComponent<Image>();
    t[i] = rt->gameObject().AddComponent<Toggle>();
    auto* check = Child(*t[i], "check", {50, 50});
    t[i]->graphic = check->gameObject().AddComponent<Image>();
    // The toggles start off, so their check marks start hidden to match; switching one on
    // activates its graphic's object.
    check->gameObject().SetActive(false);
    t[i]->SetGroup(group);
  }
  // Records index and new state in order of arrival, so the test checks the sequence of
  // notifications as well as the final states.
  std::string changes;
  for (int i = 0; i < 3; ++i)
    t[i]->onValueChanged.AddListener([&changes, i](bool on) { changes += std::to_string(i) + (on ? "+" : "-"); });
  auto click = [&](int i) {
    const Vector2 at{640 - 200.0f + 200 * i, 360};
    Down(0, at);
    Up(0, at);
  };
  click(0);
  EXPECT_TRUE(t[0]->isOn());
  EXPECT_TRUE(t[0]->graphic->gameObject().activeSelf());
  // Switching to another toggle reports the old one going off before the new one comes on, hence
  // "0-" ahead of "2+".
  click(2);
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_TRUE(t[2]->isOn());
  EXPECT_FALSE(t[0]->graphic->gameObject().activeSelf());
  // Clicking the toggle that is on changes nothing and sends no notification either, so the log
  // does not grow.
  click(2);
  EXPECT_TRUE(t[2]->isOn()) << "the group keeps one on";
  EXPECT_EQ(changes, "0+0-2+");
  group->allowSwitchOff = true;
  click(2);
  EXPECT_FALSE(group->AnyTogglesOn());
  // Alone, a toggle flips on every click.
  t[1]->SetGroup(nullptr);
  click(1);
  click(1);
  EXPECT_FALSE(t[1]->isOn());
  EXPECT_EQ(changes, "0+0-2+2-1+1-");
}

TEST_F(Controls, AScrollViewDragsGlidesAndSpringsBack) {
  auto* view = Child(*canvas, "view", {400, 300});
  view->gameObject().AddComponent<Image>();
  view->gameObject().AddComponent<RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  auto* content = Child(*view, "content", {400, 1000});
  // With anchors and pivot on the view's top edge, anchoredPosition.y is the distance scrolled: 0
  // at the top and 1000 - 300 = 700 at the bottom.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  // The anchors now stretch across the view, so the width is a difference from the view's width.
  // The 400 set at creation would make the content 800 wide.
  content->SetSizeDelta({0, 1000});
  scroll->content = content;
  scroll->horizontal = false;
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f) << "at the top";
  // Drag up by 200 over a few frames.
  Down(0, {640, 300});
  for (int i = 1; i <= 10; ++i) {
    Move(0, {640, 300 + 20.0f * i});
    // A frame passes after each move because velocity is distance over time: 20 pixels a frame at
    // 60 frames a second is about 1200.
    Engine::StepFrame();
  }
  // The full 200 is applied, with nothing lost to a drag threshold.
  EXPECT_NEAR(content->anchoredPosition().y, 200, 1e-3f);
  EXPECT_GT(scroll->velocity().y, 100) << "the drag's speed";
  Up(0, {640, 500});
  const float released = content->anchoredPosition().y;
  Engine::StepFrames(10);
  EXPECT_GT(content->anchoredPosition().y, released) << "it glides on";
  Engine::StepFrames(300);
  EXPECT_LT(std::fabs(scroll->velocity().y), 1.0f) << "and slows to a stop";

  // Past the top, elastic: it gives less than the pointer moved, and comes back.
  scroll->StopMovement();
  scroll->SetVerticalNormalizedPosition(1);
  Down(0, {640, 400});
  Move(0, {640, 200});
  Move(0, {640, 100});
  // The pointer went down by 300 with the content already at its top, so the whole pull is
  // overshoot. The result must lie strictly between 0 and -300.
  const float pulled = content->anchoredPosition().y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -300) << "the rubber band";
  Up(0, {640, 100});
  Engine::StepFrames(120);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.05f) << "sprung back to the top";

  // Clamped: it stops at the bottom end.
  scroll->movementType = ScrollRect::MovementType::Clamped;
  // Without inertia the content stays where the drag left it, so the position can be compared
  // exactly without stepping frames.
  scroll->inertia = false;
  Down(0, {640, 250});
  Move(0, {640, 400});
  Move(0, {640, 1400});
  Up(0, {640, 1400});
  // The pointer rose 1150, but the content stops at 700. Position 1 means the top and 0 the
  // bottom, so 0.5 gives 350.
  EXPECT_NEAR(content->anchoredPosition().y, 700, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition().y, 350, 1e-3f);
}

TEST_F(Controls, ARecyclingListShowsTenThousandRowsWithAFewObjects) {
  auto* view = Child(*canvas, "view", {400, 300});
  view->gameObject().AddComponent<Image>();
  view->gameObject().AddComponent<RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  scroll->content = Child(*view, "content", {0, 0});
  scroll->horizontal = false;
  scroll->inertia = false;
  auto* list = view->gameObject().AddComponent<RecyclingList>();
  list->itemHeight = 45;
  list->spacing = 5;
  int created = 0;
  // Runs when the list needs another object, not once per data row. The label is a child, which is
  // why bindItem searches the row's children for its Text.
  list->createItem = [&](RectTransform& content) {
    ++created;
    auto* row = AsRect(*CreateUIObject("row", &content));
    auto* label = CreateUIObject("label", row)->AddComponent<Text>();
    AsRect(label->gameObject())->Stretch();
    return row;
  };
  std::map<int, int> bound;  // data row -> times bound
  list->bindItem = [&](RectTransform& row, int index) {
    ++bound[index];
    row.GetComponentInChildren<Text>()->SetText("Row " + std::to_string(index));
  };
  list->SetItemCount(10000);
  // Rows repeat every 45 + 5 = 50, and no gap follows the last one, hence the 5 taken off.
  EXPECT_EQ(scroll->content->rect().height, 10000 * 50 - 5);
  EXPECT_EQ(list->firstVisible(), 0);
  // lastVisible is one past the last row shown: a view of 300 holds rows 0 to 5, so it is 6.
  EXPECT_EQ(list->lastVisible(), 6);
  EXPECT_LE(created, 8) << "a screenful of rows, not ten thousand";
  const uint64_t binds = list->bindCount();

  // One row's worth of scrolling rebinds one row.
  scroll->content->SetAnchoredPosition({0, 50});
  // The content was moved directly and no frame is stepped, so the list has to be told to catch
  // up.
  list->Refresh();
  EXPECT_EQ(list->firstVisible(), 1);
  // The view now covers 50 to 350: row 0 has left and row 6 has come in. Rebinding the rows that
  // stayed would raise the count by more than one.
  EXPECT_EQ(list->bindCount(), binds + 1);
  // Far down: the rows shown are the data's, at their places.
  scroll->SetVerticalNormalizedPosition(0.5f);
  list->Refresh();
  const int first = list->firstVisible();
  // Half of the scrollable distance, content less view, divided by the 50 a row takes: about 4996.
  // The tolerance of 1 allows for rounding.
  EXPECT_NEAR(first, (10000 * 50 - 5 - 300) / 2 / 50, 1);
  RectTransform* row = list->ItemFor(first + 2);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetComponentInChildren<Text>()->text(), "Row " + std::to_string(first + 2));
  EXPECT_NEAR(row->anchoredPosition().y, -(first + 2) * 50.0f, 1e-2f);
  EXPECT_EQ(list->ItemFor(first + 50), nullptr);
  // Dragging to the very end, then a shorter list: nothing is shown past the data.
  scroll->SetVerticalNormalizedPosition(0);
  list->Refresh();
  EXPECT_EQ(list->lastVisible(), 10000);
  EXPECT_NE(list->ItemFor(9999), nullptr);
  // The list is scrolled to the far end when it shrinks. Three rows are 145 tall, less than the
  // view, so the old position no longer exists and all three must show.
  list->SetItemCount(3);
  EXPECT_EQ(list->lastVisible(), 3);
  int shown = 0;
  // Spare rows stay as inactive children, so the active ones are counted rather than the children.
  for (Transform* c : scroll->content->children()) shown += c->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 3);
  list->SetItemCount(0);
  EXPECT_EQ(list->lastVisible(), 0);
  // Every row ever created is still a child, so rows were reused and never destroyed, even with an
  // empty list.
  EXPECT_EQ(created, static_cast<int>(scroll->content->childCount()));
}

TEST_F(Controls, ARecyclingListOfHeadersAndRowsPlacesEachAtItsOwnHeight) {
  // Headers of 40 and rows of 100 in a 300 tall view, 10 apart: header, row, row, header, ...
  auto* view = Child(*canvas, "view", {400, 300});
  view->gameObject().AddComponent<Image>();
  view->gameObject().AddComponent<RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  scroll->content = Child(*view, "content", {0, 0});
  scroll->horizontal = false;
  scroll->inertia = false;
  auto* list = view->gameObject().AddComponent<RecyclingList>();
  list->spacing = 10;
  // Sizes by index replace the fixed itemHeight. With gaps of 10 the cells start at 0, 50, 160,
  // 270, 320, 430, 540, 590 and 700, and the content ends at 800.
  list->cellSizeOf = [](int i) { return i % 3 == 0 ? 40.0f : 100.0f; };
  list->createItem = [](RectTransform& content) { return AsRect(*CreateUIObject("cell", &content)); };
  list->SetItemCount(9);  // three headers, six rows
  EXPECT_NEAR(scroll->content->rect().height, 3 * 40 + 6 * 100 + 8 * 10, 1e-3f);
  struct Case {
    float scrolled;
    int first, last;
  } cases[] = {
      {0, 0, 4},     // 0..300: header 0 at 0, rows at 50 and 160, header 3 at 270
      {55, 1, 5},    // inside row 1
      {320, 4, 8},   // row 4 starts at 320
      {1000, 5, 9},  // clamped to the end: 800 - 300 = 500
  };
  for (const Case& c : cases) {
    // The visible range is read straight away, so setting the position must refresh the list
    // itself. At 55 the view reaches 355, which takes in row 4 at 320, so the end of the range is
    // 5.
    list->SetScrollPosition(c.scrolled);
    EXPECT_EQ(list->firstVisible(), c.first) << c.scrolled;
    EXPECT_EQ(list->lastVisible(), c.last) << c.scrolled;
  }
  list->SetScrollPosition(0);
  const float tops[] = {0, 50, 160, 270};
  const float heights[] = {40, 100, 100, 40};
  for (int i = 0; i < 4; ++i) {
    RectTransform* cell = list->ItemFor(i);
    ASSERT_NE(cell, nullptr) << i;
    EXPECT_NEAR(cell->anchoredPosition().y, -tops[i], 1e-3f) << i;
    EXPECT_NEAR(cell->rect().height, heights[i], 1e-3f) << i;
  }
  // A jump lands on the header's own start.
  list->JumpToDataIndex(3, 0, 0);
  EXPECT_NEAR(list->scrollPosition(), 270, 1e-3f);
}

TEST_F(Controls, AHorizontalRecyclingListLaysCellsRightwardsAndJumpsToADataIndex) {
  // 400 wide: four cells of 100 and a gap of 10 each, 30 cells in all.
  auto* view = Child(*canvas, "view", {400, 200});
  view->gameObject().AddComponent<Image>();
  view->gameObject().AddComponent<RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  scroll->content = Child(*view, "content", {0, 0});
  scroll->vertical = false;
  scroll->inertia = false;
  auto* list = view->gameObject().AddComponent<RecyclingList>();
  list->horizontal = true;
  list->itemWidth = 100;
  list->spacing = 10;
  list->createItem = [](RectTransform& content) { return AsRect(*CreateUIObject("cell", &content)); };
  // Keyed by the cell object, so reuse overwrites the old index and an entry tells what that
  // object was last bound to.
  std::map<RectTransform*, int> shows;
  list->bindItem = [&](RectTransform& cell, int index) { shows[&cell] = index; };
  list->SetItemCount(30);
  EXPECT_EQ(scroll->content->rect().width, 30 * 110 - 10);
  EXPECT_EQ(list->firstVisible(), 0);
  EXPECT_EQ(list->lastVisible(), 4);  // 0..399 covers cells 0-3
  RectTransform* cell2 = list->ItemFor(2);
  ASSERT_NE(cell2, nullptr);
  // Cells repeat every 110, so cell 2 starts at 220, positive to the right.
  EXPECT_NEAR(cell2->anchoredPosition().x, 220, 1e-3f);
  EXPECT_NEAR(cell2->rect().width, 100, 1e-3f);
  EXPECT_NEAR(cell2->rect().height, 200, 1e-3f) << "as tall as the list";

  // Where a jump lands: the cell's point at the view's point, within the ends.
  struct Case {
    int index;
    float listOffset, cellOffset;
    float scrolled;
  };
  // The furthest scroll: a content of 3290 less the view of 400, which is 2890.
  const float end = 30 * 110 - 10 - 400;
  for (const Case& c : std::vector<Case>{
           {10, 0, 0, 1100},                   // cell 10's start at the view's start
           {10, 0.5f, 0.5f, 1100 + 50 - 200},  // centred
           {0, 0.5f, 0.5f, 0},                 // not before the start
           {29, 0.5f, 0.5f, end},              // nor past the end
           {29, 0, 0, end},
       }) {
    // The target is index * 110 + cellOffset * 100 - listOffset * 400, held between 0 and the end.
    // Cell 10 centred gives 950; cell 0 centred would give -150 and becomes 0; cell 29 at the
    // start would give 3190 and becomes 2890.
    list->JumpToDataIndex(c.index, c.listOffset, c.cellOffset);
    EXPECT_NEAR(list->scrollPosition(), c.scrolled, 1e-2f) << c.index << " " << c.listOffset;
    EXPECT_NEAR(scroll->content->anchoredPosition().x, -c.scrolled, 1e-2f);
  }
  // The cases left the list at its end, so it goes back to 1100. The view then covers 1100 to
  // 1500: cells 10 to 13, with cell 14 starting at 1540.
  list->JumpToDataIndex(10, 0, 0);
  EXPECT_EQ(list->firstVisible(), 10);
  EXPECT_EQ(list->lastVisible(), 14);
  RectTransform* cell10 = list->ItemFor(10);
  ASSERT_NE(cell10, nullptr);
  EXPECT_EQ(shows[cell10], 10);

  // Eased over half a second: under way part-way, then there, and the end callback once.
  int ended = 0;
  // Unlike the jumps above, one with a duration moves as frames are stepped. At half the time the
  // cubic ease has covered 1 - 0.5^3 = 0.875 of the way, about 2062 between 1100 and 2200.
  list->JumpToDataIndex(20, 0, 0, 0.5f, Ease::OutCubic, [&] { ++ended; });
  EXPECT_TRUE(list->isJumping());
  Engine::StepFrames(15);  // a quarter second
  const float part = list->scrollPosition();
  const float linearHalf = 1100 + (2200 - 1100) * 0.5f;
  EXPECT_GT(part, linearHalf) << "ease out: more than half the way at half the time";
  EXPECT_LT(part, 2200);
  EXPECT_EQ(ended, 0);
  // 35 frames in total, past the 30 that half a second takes.
  Engine::StepFrames(20);
  EXPECT_FALSE(list->isJumping());
  EXPECT_NEAR(list->scrollPosition(), 2200, 1e-2f);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(list->firstVisible(), 20);
  // More frames after arrival must not run the callback again.
  Engine::StepFrames(5);
  EXPECT_EQ(ended, 1);

  // A later jump replaces one under way; the first's callback never runs.
  int first = 0, second = 0;
  list->JumpToDataIndex(0, 0, 0, 0.5f, Ease::OutCubic, [&] { ++first; });
  Engine::StepFrames(5);
  // Starts from wherever the first jump had got to after 5 frames. 40 frames are enough to finish
  // it at 5 * 110 = 550, and also long enough for the first callback to have shown up had it still
  // been pending.
  list->JumpToDataIndex(5, 0, 0, 0.5f, Ease::OutCubic, [&] { ++second; });
  Engine::StepFrames(40);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_NEAR(list->scrollPosition(), 550, 1e-2f);
}
