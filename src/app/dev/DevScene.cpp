/*
 * Builds two developer menus and turns what they show into lines of text. The scene menu's buttons
 * act on the current menu background, whose condition BackgroundLine reports. The widgets menu is
 * put together by helper functions that each create a widget, wire it up and hand over a name with
 * a function that reads its state; these pairs gather in the menu's entries. WidgetLines calls the
 * functions when asked, so the lines give the state at that moment, and it adds lines for two
 * other kinds of object it searches for. Register makes both menus known to the UI resources.
 */
#include "app/dev/DevScene.h"

#include "app/dev/DevMenuScreens.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "menus/devtools/LevelPackPopup.h"
#include "menus/devtools/TestPanels.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "engine/physics2d/Rigidbody.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageScrollView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "race/presentation/audio/ClickSounds.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/PreviewControls.h"
#include "ui/widgets/ButtonExtras.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/ButtonVariants.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/InputValidator.h"
#include "ui/widgets/MultiToggle.h"
#include "ui/widgets/NumberCounter.h"
#include "ui/widgets/Paging.h"
#include "ui/widgets/ResponsiveButton.h"
#include "ui/widgets/ScrollWidgets.h"
#include "ui/widgets/Selectors.h"
#include "ui/widgets/SwipeButton.h"
#include "ui/widgets/ToggleButton.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/nations/UserNation.h"

namespace {

const engine::Color kPanel = DevMenuScreens::kPanelColor;
const engine::Color kButton = DevMenuScreens::kButtonColor;

using DevMenuScreens::AddButton;
using DevMenuScreens::AddPanel;
using DevMenuScreens::Place;

// The scene menu: a column of buttons on the left; the background shows through the rest.
engine::Handle<engine::GameObject> BuildDevSceneMenu() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevSceneMenu>(root, "DevSceneMenu");
  // Drags over the background: a see-through surface right of the buttons.
  engine::GameObject* touch = AddPanel(
      root->transform(), {.name = "TouchArea", .position = {210, 0}, .size = {1500, 1080}}, engine::Color{1, 1, 1, 0});
  touch->AddComponent<MenuBackgroundTouchArea>();
  const char* actions[] = {DevSceneMenu::kRider,    DevSceneMenu::kTier2, DevSceneMenu::kGloves,
                           DevSceneMenu::kAllSleds, DevSceneMenu::kCover, DevSceneMenu::kHideSleds};
  float y = 400;
  for (const char* action : actions) {
    // The name is copied into a string that the click handler captures by value, so the handler
    // does not depend on this loop's variables once the builder has returned.
    const std::string name = action;
    AddButton(root->transform(), {.name = name, .anchor = {0, 0.5f}, .position = {190, y}, .size = {300, 110}},
              [menu, name] { menu->OnClickAction(name); });
    // Buttons are 110 high and 130 apart, which leaves gaps of 20: the six sit at 400, 270, 140,
    // 10, -120 and -250.
    y -= 130;
  }
  return root;
}

// Builds the whole object tree a dropdown needs: the caption for the current choice, and a
// template holding one sample item with its label. D lets a caller ask for a derived dropdown and
// get that type back; it must offer the caption, item and template members of engine::Dropdown.
template <class D = engine::Dropdown>
D* AddDropdown(engine::Transform& parent, const std::string& name, engine::Vector2 at) {
  engine::GameObject* go = AddPanel(parent, {.name = name, .position = at, .size = {420, 70}}, kButton);
  auto* d = go->AddComponent<D>();
  auto caption = engine::CreateUIObject("Caption", &go->transform());
  engine::AsRect(*caption)->Stretch();
  d->captionText = caption->AddComponent<engine::Text>();
  d->captionText->fontSize = 32;
  d->captionText->alignment = engine::TextAnchor::MiddleCenter;
  d->captionText->raycastTarget = false;
  auto tmpl = engine::CreateUIObject("Template", &go->transform());
  auto* trt = engine::AsRect(*tmpl);
  // Both anchors lie on the field's bottom edge and the pivot is the template's top, so the open
  // list hangs directly below the field, as wide as the field and 300 high.
  trt->SetAnchors({0, 0}, {1, 0});
  trt->SetPivot({0.5f, 1});
  trt->SetSizeDelta({0, 300});
  tmpl->AddComponent<engine::Image>()->color = kPanel;
  auto item = engine::CreateUIObject("Item", trt);
  auto* irt = engine::AsRect(*item);
  irt->SetAnchors({0, 1}, {1, 1});
  irt->SetPivot({0.5f, 1});
  // With anchors stretched across the template, the size is relative to it: -10 makes the item 10
  // narrower, 5 on either side, and the height is a plain 50.
  irt->SetSizeDelta({-10, 50});
  irt->SetAnchoredPosition({0, -5});
  item->AddComponent<engine::Image>()->color = kButton;
  item->AddComponent<engine::Toggle>();
  auto label = engine::CreateUIObject("ItemLabel", irt);
  engine::AsRect(*label)->Stretch();
  d->itemText = label->AddComponent<engine::Text>();
  d->itemText->fontSize = 28;
  d->itemText->raycastTarget = false;
  d->templateRect = trt;
  // The template is a pattern for the list and not a part of the closed dropdown, so it is hidden
  // once its pieces are wired up.
  tmpl->SetActive(false);
  // Only a change of the choice sounds.
  go->AddComponent<DropdownClickSound>();
  return d;
}

std::string SwipeName(SwipeButton::SwipeDirection d) {
  switch (d) {
    case SwipeButton::SwipeDirection::Left:
      return "Left";
    case SwipeButton::SwipeDirection::Right:
      return "Right";
    case SwipeButton::SwipeDirection::Up:
      return "Up";
    case SwipeButton::SwipeDirection::Down:
      return "Down";
    case SwipeButton::SwipeDirection::Tap:
      return "Tap";
  }
  // Reached only for a value outside the named directions. Leaving out a default case lets the
  // compiler warn when a direction is added without a name here.
  return "none";
}

using AddLine = std::function<void(std::string, std::function<std::string()>)>;

// Two decimals keep the printed lines steady and easy to compare: 0.256 becomes "0.26".
std::string Fixed(float v) { return fmt::format("{:.2f}", v); }

// A sideways page view of `pages` labelled pages under parent.
engine::PageScrollView* AddPageView(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                                    engine::Vector2 at, int pages) {
  engine::GameObject* go = AddPanel(parent, {.name = name, .position = at, .size = size}, kPanel);
  auto* scroll = go->AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  go->AddComponent<engine::RectMask2D>();
  auto content = engine::CreateUIObject("Content", &go->transform());
  auto* crt = engine::AsRect(*content);
  // The content is pinned to the view's left edge and stretches over its height, with the pivot on
  // the left too, so the strip of pages grows to the right from the first page.
  crt->SetAnchors({0, 0}, {0, 1});
  crt->SetPivot({0, 0.5f});
  scroll->content = crt;
  for (int i = 0; i < pages; ++i) {
    // Names and labels count from 1, while the loop index starts at 0.
    engine::GameObject* page = AddPanel(*crt, {.name = "Page " + std::to_string(i + 1), .size = size}, kButton);
    DevMenuScreens::AddLabel(page->transform(), name + " " + std::to_string(i + 1), 28);
  }
  // The paging component goes on last, when the scroll view already has its content and the
  // content has its pages.
  return go->AddComponent<engine::PageScrollView>();
}

// The right-hand column: page views with their dots, automatic paging and the carousel dots.
// The list behind the pull-to-refresh helper: how far it was pulled and how often it refreshed.
class PulledList : public engine::Component, public ILoadMoreHelperDelegate {
 public:
  float farthest = 0;
  int refreshes = 0;
  void OnLoadMoreHelperRefresh() override { ++refreshes; }
  // Keeps the peak and not the current pull, so the line still tells how far the list was dragged
  // after it has sprung back. Amounts of 30, 75 and 10 leave 75.
  void OnLoadMoreHelperRefreshDraggedChanged(float amount) override { farthest = std::max(farthest, amount); }
  // The interface asks for this method, but loading more plays no part in what the list reports,
  // so it does nothing.
  void OnLoadMoreHelperLoadMore() override {}
};

// A row of dots side by side in its middle.
void DotRow(engine::GameObject& row) {
  auto* layout = row.AddComponent<engine::HorizontalLayoutGroup>();
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  layout->spacing = 12;
  // The layout only positions the dots; with size control off in both directions they keep their
  // own width and height instead of being stretched to fill the row.
  layout->childControlWidth = layout->childControlHeight = false;
}

void AddPagingWidgets(engine::GameObject& root, const AddLine& add) {
  engine::Transform& parent = root.transform();
  engine::PageScrollView* pages = AddPageView(parent, "PageScrollView", {280, 120}, {800, 440}, 3);
  add("PageScrollView", [pages] { return std::to_string(pages->currentPage()); });
  {
    engine::GameObject* row =
        AddPanel(parent, {.name = "ScrollDots", .position = {800, 360}, .size = {280, 30}}, kPanel);
    auto* dots = row->AddComponent<ScrollDots>();
    dots->dotTemplate = ScrollDot::Build(row->transform(), widgets::FrameworkSprite("toggle_knob"));
    // The template only makes the dots, laid out in a row.
    dots->dotTemplate->gameObject().SetActive(false);
    DotRow(*row);
    // The count must match the three pages of the view that the dots follow, which was made above
    // with the same number. Change one and the other has to change too.
    dots->SetDotCount(3);
    dots->scrollSnap = pages;
    add("ScrollDots", [dots] { return std::to_string(dots->activeDotIndex); });
  }
  {
    engine::PageScrollView* turning = AddPageView(parent, "TimedAutoScroll", {280, 80}, {800, 280}, 2);
    auto* turn = turning->gameObject().AddComponent<TimedAutoScroll>();
    turn->scrollSnap = turning;
    turn->loopStyle = LoopStyle::Rewind;
    // Reads the page from the view and not from the timer component, so the line shows that the
    // automatic turn really moved the view.
    add("TimedAutoScroll", [turning] { return std::to_string(turning->currentPage()); });
  }
  {
    engine::GameObject* row =
        AddPanel(parent, {.name = "PaginationDots", .position = {800, 210}, .size = {280, 30}}, kPanel);
    auto* dots = row->AddComponent<PaginationDots>();
    dots->root = &row->transform();
    dots->dotTemplate = PaginationDotTemplate::Build(row->transform(), widgets::FrameworkSprite("toggle_knob"));
    dots->dotTemplate->gameObject().SetActive(false);
    DotRow(*row);
    dots->Init(1, 4);
    add("PaginationDots", [dots] { return std::to_string(dots->currentIndex); });
  }
  {
    // A list pulled down past its top asks for a refresh.
    engine::GameObject* go =
        AddPanel(parent, {.name = "LoadMoreHelper", .position = {800, 110}, .size = {280, 120}}, kPanel);
    auto* scroll = go->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    go->AddComponent<engine::RectMask2D>();
    auto content = engine::CreateUIObject("Container", &go->transform());
    auto* crt = engine::AsRect(*content);
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    // The content is 400 high in a view of 120, so it can scroll by 280. It hangs from the top
    // edge, which makes a downward drag at rest a pull past the top.
    crt->SetSizeDelta({0, 400});
    DevMenuScreens::AddLabel(*crt, "LoadMoreHelper", 28);
    scroll->content = crt;
    auto* helper = go->AddComponent<LoadMoreHelper>();
    // The helper needs both its scroller and its target: the first is what gets dragged, the
    // second is the delegate whose counters are printed below.
    helper->scroller = scroll;
    // The list's view is short: a shorter pull than a full screen's refreshes it.
    helper->thresholdBeforeRefresh = 60;
    auto* list = go->AddComponent<PulledList>();
    helper->target = list;
    add("LoadMoreHelper",
        [list] { return "pulled " + Fixed(list->farthest) + " refreshes " + std::to_string(list->refreshes); });
  }
}

// The two-axis slider's knob: pressed, it moves the slider until released.
class SliderKnob : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  Slider2D* slider = nullptr;
  void OnPointerDown(engine::PointerEventData&) override {
    // The null check lets the knob exist for the moment between AddComponent and the assignment of
    // its slider.
    if (slider) slider->MoveSlider();
  }
  void OnPointerUp(engine::PointerEventData&) override {
    if (slider) slider->StopMovingSlider();
  }
};

// Swipes, the two-axis slider, the scrub bar and the scroll view that refuses drags.
void AddScrollWidgets(engine::GameObject& root, const AddLine& add) {
  engine::Transform& parent = root.transform();
  {
    engine::GameObject* go =
        AddPanel(parent, {.name = "SwipeControl", .position = {800, 0}, .size = {280, 80}}, kButton);
    DevMenuScreens::AddLabel(go->transform(), "SwipeControl", 28);
    auto* swipe = go->AddComponent<SwipeControl>();
    // The distance swiped so far: the speed itself dies away once released.
    auto swiped = std::make_shared<float>(0.0f);
    swipe->swipeEvent.AddListener([swiped](float speed) { *swiped += speed; });
    add("SwipeControl", [swiped] { return Fixed(*swiped); });
  }
  {
    engine::GameObject* go =
        AddPanel(parent, {.name = "SwipeSnapping", .position = {800, -100}, .size = {280, 80}}, kButton);
    DevMenuScreens::AddLabel(go->transform(), "SwipeSnapping", 28);
    auto* snap = go->AddComponent<SwipeSnapping>();
    // Holds "none" until the first snap, then only the latest one; the flag the event passes
    // decides between "click" and "drag".
    auto last = std::make_shared<std::string>("none");
    snap->snapping.AddListener([last](bool click) { *last = click ? "click" : "drag"; });
    add("SwipeSnapping", [last] { return *last; });
  }
  {
    engine::GameObject* frame =
        AddPanel(parent, {.name = "Slider2D", .position = {800, -220}, .size = {280, 120}}, kPanel);
    engine::GameObject* knob = AddPanel(frame->transform(), {.name = "Knob", .size = {30, 30}}, kButton);
    auto* slider = frame->AddComponent<Slider2D>();
    slider->targetFrame = engine::AsRect(*frame);
    slider->button = engine::AsRect(*knob);
    // The frame and the knob are assigned before the value is set, so the slider has both parts at
    // hand when it takes its starting position.
    slider->SetSliderValue({0.25f, 0.75f});
    knob->AddComponent<SliderKnob>()->slider = slider;
    // Both axes go into one word without a space, such as "0.25,0.75", so the value stays a single
    // field of the printed line.
    add("Slider2D", [slider] {
      const engine::Vector2 v = slider->sliderValue();
      return Fixed(v.x) + "," + Fixed(v.y);
    });
  }
  {
    // Ten minutes of scrubbing; the time shows while the knob moves.
    engine::GameObject* bar =
        AddPanel(parent, {.name = "ScrubBar", .position = {800, -330}, .size = {280, 40}}, kButton);
    auto* slider = bar->AddComponent<engine::Slider>();
    slider->maxValue = 600;
    engine::GameObject* handle =
        AddPanel(bar->transform(), {.name = "Handle", .anchor = {0, 0.5f}, .size = {20, 40}}, kPanel);
    slider->handleRect = engine::AsRect(*handle);
    engine::GameObject* label =
        AddPanel(parent, {.name = "ScrubBarTimer", .position = {800, -380}, .size = {280, 40}}, kPanel);
    auto* timer = label->AddComponent<ScrubBarTimer>();
    // The label starts out without text. The line below prints "empty" for that, so the entry
    // never ends in a bare name.
    timer->m_ScrubTime = DevMenuScreens::AddLabel(label->transform(), "", 28);
    timer->m_ScrubBarSlider = slider;
    add("ScrubBarTimer", [timer] {
      const std::string shown = timer->m_ScrubTime->text();
      return shown.empty() ? std::string("empty") : shown;
    });
  }
  {
    engine::GameObject* go =
        AddPanel(parent, {.name = "ScrollRectNoClickDrag", .position = {800, -460}, .size = {280, 80}}, kPanel);
    auto* scroll = go->AddComponent<ScrollRectNoClickDrag>();
    scroll->vertical = false;
    go->AddComponent<engine::RectMask2D>();
    auto content = engine::CreateUIObject("Content", &go->transform());
    auto* crt = engine::AsRect(*content);
    crt->SetAnchors({0, 0}, {0, 1});
    crt->SetPivot({0, 0.5f});
    // 840 is three times the view's width of 280, which leaves 560 to scroll. Content moved by 280
    // therefore prints a normalised position of 280 / 560 = "0.50".
    crt->SetSizeDelta({840, 0});
    DevMenuScreens::AddLabel(*crt, "ScrollRectNoClickDrag", 28);
    scroll->content = crt;
    add("ScrollRectNoClickDrag", [scroll] { return Fixed(scroll->normalizedPosition().x); });
  }
}

// The left-hand column: the button kinds without a template of their own, each counting its
// clicks or showing its state.
void AddButtonKinds(engine::GameObject& root, const AddLine& add) {
  engine::Transform& parent = root.transform();
  float y = 460;
  // Each call takes the next slot, because y is captured by reference and lowered by 95; the order
  // of calls is the order on screen. The eleven buttons run from 460 down to -490. A twelfth would
  // be centred at -585, past the lower edge of the 1080-high backdrop at -540.
  auto place = [&](const std::string& name) {
    engine::GameObject* go = AddPanel(parent, {.name = name, .position = {-860, y}, .size = {160, 70}}, kButton);
    DevMenuScreens::AddLabel(go->transform(), name, 18);
    y -= 95;
    return go;
  };
  // Takes the base Button, so it serves plain and derived buttons alike. The click count is shared
  // between the listener and the line's function and outlives this call.
  auto counted = [&](const std::string& name, engine::Button* button) {
    auto clicks = std::make_shared<int>(0);
    button->onClick.AddListener([clicks] { ++*clicks; });
    add(name, [clicks] { return std::to_string(*clicks); });
  };
  counted("ExtendedButton", place("ExtendedButton")->AddComponent<ExtendedButton>());
  {
    engine::GameObject* go = place("ClickableDisabledButton");
    auto* button = go->AddComponent<engine::Button>();
    auto* disabled = go->AddComponent<ClickableDisabledButton>();
    // The component is told which button it governs before Init runs, and only then is the
    // disabled state set. The widget starts disabled, which is the state it exists to show.
    disabled->button = button;
    disabled->Init();
    disabled->SetButtonDisabled(true);
    add("ClickableDisabledButton",
        [disabled] { return std::string(disabled->isButtonDisabled() ? "disabled" : "enabled"); });
  }
  {
    auto* button = place("ButtonTintText")->AddComponent<ButtonTintText>();
    // Called after place has added the label, so the button's child text already exists when it
    // gathers.
    button->Gather();
    counted("ButtonTintText", button);
  }
  {
    engine::GameObject* go = place("ButtonTextColor");
    auto* button = go->AddComponent<engine::Button>();
    auto* colour = go->AddComponent<ButtonTextColor>();
    colour->button = button;
    // Finds the label that place put under the button, so no second text is needed.
    colour->text = go->GetComponentInChildren<engine::Text>();
    colour->offColor = {0.5f, 0.5f, 0.5f, 1};
    add("ButtonTextColor", [button] { return std::string(button->interactable() ? "on" : "off"); });
  }
  {
    engine::GameObject* go = place("TabButtonWithIcon");
    auto* button = go->AddComponent<TabButtonWithIcon>();
    // The icon sits at the button's left edge, next to the centred label, and is handed over as an
    // Image, the component that AddPanel's object carries.
    button->icon =
        AddPanel(go->transform(), {.name = "Icon", .anchor = {0, 0.5f}, .position = {20, 0}, .size = {30, 30}}, kPanel)
            ->GetComponent<engine::Image>();
    counted("TabButtonWithIcon", button);
  }
  {
    engine::GameObject* go = place("ResponsiveButton");
    auto* button = go->AddComponent<engine::Button>();
    auto* responsive = go->AddComponent<Zarnoth::Glimra::UI::ResponsiveButton>();
    responsive->button = button;
    add("ResponsiveButton", [responsive] { return std::string(responsive->isPressed() ? "pressed" : "released"); });
  }
  {
    auto* toggle = place("MultiToggle")->AddComponent<MultiToggle>();
    add("MultiToggle", [toggle] { return std::string(toggle->isOn() ? "on" : "off"); });
  }
  {
    engine::GameObject* go = place("ListItemOptionClicker");
    auto* clicker = go->AddComponent<ListItemOptionClicker>();
    clicker->optionsNode = AddPanel(
        go->transform(), {.name = "Options", .anchor = {1, 0.5f}, .position = {40, 0}, .size = {60, 60}}, kPanel);
    // The line watches the options node itself, so it tells whether the options are really shown
    // and not what the clicker believes.
    engine::GameObject* options = clicker->optionsNode;
    add("ListItemOptionClicker", [options] { return std::string(options->activeSelf() ? "shown" : "hidden"); });
  }
  {
    engine::GameObject* go = place("NotificationCenterButton");
    go->AddComponent<engine::Button>();
    auto* mark = go->AddComponent<NotificationCenterButton>();
    mark->notificationMarkNode =
        AddPanel(go->transform(), {.name = "Mark", .anchor = {1, 1}, .position = {-12, -12}, .size = {24, 24}},
                 {0.9f, 0.2f, 0.2f, 1});
    // The mark node has to be assigned first, since it is what this call is meant to show.
    // Starting with the mark on makes the widget visible without a notification.
    mark->SetNotificationMark(true);
    engine::GameObject* node = mark->notificationMarkNode;
    add("NotificationCenterButton", [node] { return std::string(node->activeSelf() ? "marked" : "clear"); });
  }
  {
    // A triangle: presses in the rectangle's top corners miss it.
    engine::GameObject* go = place("ButtonUsePolygonCollider");
    auto* button = go->AddComponent<engine::Button>();
    // The points are the 160 by 70 panel's two lower corners and the middle of its top edge.
    // Halfway up, at height 0, the triangle is 80 wide, so a press at (20, 0) counts while one at
    // (60, 0) lies in the rectangle but misses.
    go->AddComponent<engine::PolygonCollider>()->Set({{-80, -35}, {80, -35}, {0, 35}});
    go->AddComponent<ButtonUsePolygonCollider>();
    counted("ButtonUsePolygonCollider", button);
  }
  {
    // Two attention animations, one picked at random every few seconds while active.
    engine::GameObject* go = place("AnnouncementButtonAnimations");
    auto* animator = go->AddComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states.push_back({"Idle", nullptr, 1});
    controller->states.push_back({"Wiggle", nullptr, 1});
    controller->states.push_back({"Pulse", nullptr, 1});
    controller->parameters.push_back({"wiggle", engine::AnimatorParameterType::Trigger, 0});
    controller->parameters.push_back({"pulse", engine::AnimatorParameterType::Trigger, 0});
    // The condition has to match a trigger's name exactly. Lower-case "wiggle" and "pulse" are the
    // parameters, the capitalised words are the states they lead to.
    controller->transitions.push_back({"", "Wiggle", {{"wiggle"}}, false, 1, 0, true});
    controller->transitions.push_back({"", "Pulse", {{"pulse"}}, false, 1, 0, true});
    animator->SetController(controller);
    auto* announce = go->AddComponent<AnnouncementButtonAnimations>();
    // Pressed, it starts or stops.
    go->AddComponent<engine::Button>()->onClick.AddListener([announce] {
      // One button serves both ways by asking for the present state first, so presses alternate
      // between starting and stopping.
      if (announce->isRunning())
        announce->Deactivate();
      else
        announce->Activate();
    });
    add("AnnouncementButtonAnimations",
        [announce] { return std::string(announce->isRunning() ? "running" : "stopped"); });
  }
}

// The widgets menu: two columns of widgets on a dark panel, each with a line to print.
engine::Handle<engine::GameObject> BuildDevWidgetsMenu() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevWidgetsMenu>(root, "DevWidgetsMenu");
  AddPanel(root->transform(), {.name = "Backdrop", .size = {1920, 1080}}, kPanel)
      ->GetComponent<engine::Image>()
      ->raycastTarget = false;
  auto* rootRect = engine::AsRect(*root);
  // Entries are printed in the order they are added. The functions run later, on each print, so
  // they must capture pointers or shared values by value, never references to this builder's
  // locals. The raw widget pointers rely on the widgets living under the same root as the menu
  // that holds the entries.
  auto add = [menu](std::string name, std::function<std::string()> value) {
    menu->entries.push_back({std::move(name), std::move(value)});
  };

  // The swipe area: its last swipe.
  {
    engine::GameObject* go =
        AddPanel(root->transform(), {.name = "SwipeButton", .position = {-420, 380}, .size = {700, 160}}, kButton);
    DevMenuScreens::AddLabel(go->transform(), "SwipeButton", 40);
    auto* swipe = go->AddComponent<SwipeButton>();
    auto last = std::make_shared<std::string>("none");
    swipe->onSwipe.AddListener([last](SwipeButton::SwipeDirection d) { *last = SwipeName(d); });
    add("SwipeButton", [last] { return *last; });
  }
  // The nation selector, "any country" first: the chosen nation's id.
  {
    engine::Dropdown* d = AddDropdown(root->transform(), "NationSelector", {-420, 200});
    auto* selector = d->gameObject().AddComponent<NationSelector>();
    selector->dropdown = d;
    selector->allowAny = true;
    add("NationSelector", [selector] {
      const auto nation = selector->selectedNation();
      // The selector may have no nation chosen, which is a valid choice because allowAny is on; it
      // prints as "any" in place of an id.
      return nation ? nation->id : std::string("any");
    });
  }
  // The text field under the user-name rules: the hint it shows.
  {
    auto* field = DevMenuScreens::AddField(root->transform(),
                                           {.name = "NameField", .position = {420, 380}, .size = {420, 70}}, kButton);
    engine::GameObject* go = &field->gameObject();
    auto hint = [&](const char* name, float y) {
      engine::GameObject* h = AddPanel(go->transform(), {.name = name, .position = {0, y}, .size = {420, 40}}, kPanel);
      DevMenuScreens::AddLabel(h->transform(), name, 24);
      return h;
    };
    auto* validator = go->AddComponent<InputValidator>();
    validator->inputField = field;
    // The three hints share one position, so they would cover each other if shown together.
    validator->textTooShort = hint("textTooShort", -60);
    validator->textTooLong = hint("textTooLong", -60);
    validator->invalidCharacters = hint("invalidCharacters", -60);
    // The field's frame: its colour says whether the text is valid.
    validator->inputRegularBackground =
        AddPanel(go->transform(), {.name = "RegularBackground", .size = {430, 80}}, {0.3f, 0.6f, 1, 0.5f});
    validator->inputInvalidBackground =
        AddPanel(go->transform(), {.name = "InvalidBackground", .size = {430, 80}}, {1, 0.3f, 0.3f, 0.5f});
    for (engine::GameObject* frame : {validator->inputRegularBackground, validator->inputInvalidBackground}) {
      // The frames are larger than the field by 10 each way and would take its presses, so they
      // ignore raycasts. Moving them to the front of the sibling order draws them behind the
      // field's text.
      frame->GetComponent<engine::Image>()->raycastTarget = false;
      frame->transform().SetAsFirstSibling();
    }
    add("InputValidator", [validator] {
      // A hint on show takes precedence. Without one, the line separates text that passes,
      // "valid", from text that is not valid yet shows no hint, "none".
      const std::string shown = validator->shownHint();
      return shown.empty() ? std::string(validator->IsValueValid() ? "valid" : "none") : shown;
    });
  }
  // The counter and the button that counts it to 1,000.
  {
    engine::GameObject* go =
        AddPanel(root->transform(), {.name = "NumberCounter", .position = {420, 200}, .size = {420, 90}}, kPanel);
    auto* counter = go->AddComponent<NumberCounter>();
    counter->text = DevMenuScreens::AddLabel(go->transform(), "0", 48);
    counter->useAnimation = true;
    AddButton(root->transform(), {.name = "Count", .position = {420, 80}, .size = {300, 90}},
              [counter] { counter->SetValue(1000); });
    // Reads the label and not the target number, so a print during the animation gives the figure
    // on screen at that moment.
    add("NumberCounter", [counter] { return counter->text ? counter->text->text() : std::string(); });
  }
  // The tier selector: the chosen tier's least power.
  {
    engine::Dropdown* d = AddDropdown(root->transform(), "BikePowerSelector", {-420, 60});
    auto* selector = d->gameObject().AddComponent<BikePowerSelector>();
    selector->dropdown = d;
    add("BikePowerSelector", [selector] { return std::to_string(selector->selectedBikePower()); });
  }
  // The status button, the menu toggle, the two-way toggle and the tabs.
  {
    auto parts = WidgetTemplates::BuildNormalizedButton(*rootRect, "NormalizedButton", "NormalizedButton",
                                                        NormalizedButton::Status::Proceed);
    // The template builder knows nothing of this menu's layout, so the finished button is moved
    // afterwards to a centre anchor with its own size. The toggles and tabs below are handled the
    // same way.
    Place(parts.button->gameObject(), {0.5f, 0.5f}, {380, 120}, {-420, -100});
    auto clicks = std::make_shared<int>(0);
    // The listener is added only if the object carries an engine button; without one the entry
    // still prints, with a count of 0.
    if (auto* b = parts.button->GetComponent<engine::Button>()) b->onClick.AddListener([clicks] { ++*clicks; });
    add("NormalizedButton", [clicks] { return std::to_string(*clicks); });
  }
  {
    auto parts = WidgetTemplates::BuildMenuToggle(*rootRect, "MenuToggle", false);
    Place(parts.toggle->gameObject(), {0.5f, 0.5f}, {160, 80}, {420, -100});
    engine::Toggle* toggle = parts.toggle;
    add("MenuToggle", [toggle] { return std::string(toggle->isOn() ? "on" : "off"); });
  }
  {
    auto parts = WidgetTemplates::BuildToggleButton(*rootRect, "ToggleButton");
    Place(parts.toggleButton->gameObject(), {0.5f, 0.5f}, {240, 80}, {-420, -240});
    ToggleButton* toggle = parts.toggleButton;
    add("ToggleButton", [toggle] {
      switch (toggle->state) {
        case ToggleButton::State::Left:
          return std::string("Left");
        case ToggleButton::State::Right:
          return std::string("Right");
        case ToggleButton::State::Neutral:
          // Neutral leaves the switch and shares the return below it, which also gives the
          // function a result for a value outside the three states.
          break;
      }
      return std::string("Neutral");
    });
  }
  {
    auto parts = WidgetTemplates::BuildTabSwitcher(*rootRect, "TabSwitcher", {"One", "Two"}, {700, 260});
    Place(parts.switcher->gameObject(), {0.5f, 0.5f}, {700, 260}, {300, -360});
    TabSwitcher* tabs = parts.switcher;
    add("TabSwitcher", [tabs] { return std::to_string(tabs->tabIndex); });
  }
  // The language selector on the scrolling dropdown, its arrow turning as it opens.
  {
    // Asks for the derived dropdown, which the selector and the arrow both use: the selector for
    // the choice, the arrow to follow its opening. One widget therefore yields two lines.
    auto* d = AddDropdown<DropdownListExt>(root->transform(), "LanguageSelector", {0, -100});
    auto* selector = d->gameObject().AddComponent<LanguageSelector>();
    selector->dropdown = d;
    selector->allowAny = true;
    engine::GameObject* arrow = AddPanel(
        d->transform(), {.name = "DropdownArrow", .anchor = {1, 0.5f}, .position = {-30, 0}, .size = {40, 40}}, kPanel);
    // The arrow lies on top of the dropdown, so it lets presses through to it.
    arrow->GetComponent<engine::Image>()->raycastTarget = false;
    auto* turn = arrow->AddComponent<DropdownArrow>();
    turn->dropdown = d;
    add("LanguageSelector", [selector] { return selector->selectedLanguage().value_or("any"); });
    // The general format drops trailing zeros, so an angle of 180 prints as "180" and 22.5 as
    // "22.5".
    add("DropdownArrow", [turn] { return fmt::format("{:g}", turn->rotation()); });
  }
  // The check mark, shown correct.
  {
    engine::GameObject* go =
        AddPanel(root->transform(), {.name = "CheckWidget", .position = {0, 60}, .size = {120, 80}}, kPanel);
    auto* check = go->AddComponent<CheckWidget>();
    check->correct = AddPanel(go->transform(), {.name = "Correct", .size = {60, 60}}, {0.2f, 0.8f, 0.3f, 1});
    check->wrong = AddPanel(go->transform(), {.name = "Wrong", .size = {60, 60}}, {0.9f, 0.2f, 0.2f, 1});
    // Both marks are the same size and in the same place, so only one should be visible. The call
    // comes after both are assigned, as it decides between them.
    check->SetCorrect(true);
    add("CheckWidget", [check] { return std::string(check->isCorrect ? "correct" : "wrong"); });
  }
  // The search bar: its field's text.
  {
    engine::GameObject* go =
        AddPanel(root->transform(), {.name = "SearchBar", .position = {-420, -380}, .size = {420, 70}}, kButton);
    auto* field = go->AddComponent<engine::InputField>();
    auto label = engine::CreateUIObject("Text", &go->transform());
    // The left inset of 60 keeps the text clear of the icon, which is 40 wide around x = 30 and so
    // ends at 50.
    engine::AsRect(*label)->Stretch(60, 0, 10, 0);
    field->textComponent = label->AddComponent<engine::Text>();
    field->textComponent->fontSize = 32;
    field->textComponent->raycastTarget = false;
    engine::GameObject* icon =
        AddPanel(go->transform(), {.name = "Icon", .anchor = {0, 0.5f}, .position = {30, 0}, .size = {40, 40}}, kPanel);
    auto* bar = go->AddComponent<SearchBar>();
    bar->icon = icon->GetComponent<engine::Image>();
    bar->inputField = field;
    add("SearchBar", [field] { return field->text().empty() ? std::string("empty") : field->text(); });
  }
  // The helpers take the same add function, so their lines follow those above in one list, and the
  // order of these calls is the order of printing.
  AddPagingWidgets(*root, add);
  AddScrollWidgets(*root, add);
  AddButtonKinds(*root, add);
  // The font localised labels draw with in the current language.
  add("ZarnFontUtil", [] {
    const engine::FontRef& font = ZarnFontUtil::currentFont();
    // No font object means that the built-in one is in use, which has no path to print.
    return font ? font->path() : std::string("default");
  });
  return root;
}

// Where the garage camera heads ("none" without one) and whether it has arrived.
struct View {
  std::string name = "none";
  bool arrived = true;
};
View CurrentView(const MenuBackground& background) {
  const ShopCameraManager* cameras = background.shopCameraManager.Get();
  // Without cameras the defaults of View apply, so the line reads "view none done": nothing is
  // moving, and a caller waiting for arrival is not held up.
  if (!cameras) return {};
  return {cameras->targetViewName(), cameras->isLerpDone()};
}

void ShowGloves(MenuBackground& background) {
  // Without a camera manager the request is dropped silently.
  if (ShopCameraManager* cameras = background.shopCameraManager.Get()) cameras->ShowGear(RiderGearType::Gloves, false);
}

}  // namespace

void DevSceneMenu::OnClickAction(const std::string& action) {
  engine::Log::Debug("Developer scene: " + action);
  MenuBackground* background = MenuBackground::current();
  // Handled before the background check because the popup can open without a background. The popup
  // may come back null, in which case there is nothing to mark.
  if (action == kCover) {
    // A popup that hides the background while it is open.
    if (AlertPopup* popup =
            AlertPopup::ShowNonLocalized(DialogType::Ok, "Cover", "The background is covered.", "Ok", "", 0))
      popup->isHidingBackgroundScene = true;
    return;
  }
  if (!background) {
    engine::Log::Warning("Developer scene: no menu background for " + action);
    return;
  }
  if (action == kRider) {
    background->ReturnToCurrentBike();
  } else if (action == kTier2) {
    background->ScrollToTier(2, false);
  } else if (action == kGloves) {
    ShowGloves(*background);
  } else if (action == kAllSleds) {
    background->ShowAllBikes(false);
  } else if (action == kHideSleds) {
    // Switches off the node that holds the sleds instead of destroying it, so the sleds themselves
    // are kept.
    if (background->bikesNode) background->bikesNode->SetActive(false);
  }
}

std::vector<std::string> DevWidgetsMenu::Lines() const {
  std::vector<std::string> lines;
  // Each value function runs here, so two calls can differ. Before any swipe, for instance, the
  // swipe area gives "widget SwipeButton none".
  for (const Entry& e : entries) lines.push_back("widget " + e.name + " " + e.value());
  return lines;
}

namespace DevScene {

std::string BackgroundLine() {
  MenuBackground* b = MenuBackground::current();
  if (!b) return "background none";
  // A rider that does not exist and one that is switched off both read as "hidden".
  const std::string rider = b->riderTransform && b->riderTransform->activeSelf() ? "shown" : "hidden";
  const View view = CurrentView(*b);
  return fmt::format("background {} tier {} view {} {} sleds {} rider {} covered {}", b->sceneName(), b->viewedBikeTier,
                     view.name, view.arrived ? "done" : "moving", b->shownSledCount(), rider,
                     b->scenesCoveringAllList.size());
}

std::vector<std::string> WidgetLines() {
  std::vector<std::string> lines;
  for (DevWidgetsMenu* menu : engine::FindObjectsOfType<DevWidgetsMenu>(false)) {
    auto more = menu->Lines();
    lines.insert(lines.end(), more.begin(), more.end());
  }
  // The screenshot scene's customisation prototype: its part, whether its decals show, how many
  // texture buttons show and the part material's decal.
  for (CustomizePrototype* prototype : engine::FindObjectsOfType<CustomizePrototype>(false)) {
    // Skips a prototype without parts, as the index below would reach into an empty vector.
    if (prototype->parts.empty()) continue;
    const CustomizePrototype::Part& part = prototype->parts[static_cast<size_t>(prototype->currentPartIndex)];
    int textures = 0;
    // Null slots are passed over, and activeInHierarchy also leaves out buttons whose own flag is
    // on but whose parent is hidden.
    for (const auto& button : prototype->textureButtons)
      if (button && button->gameObject().activeInHierarchy()) ++textures;
    // A part without a material and a material without a decal texture both end as "none".
    const engine::TextureRef decal = part.partMaterial ? part.partMaterial->GetTexture("_Decal") : nullptr;
    lines.push_back(fmt::format("widget Prototype {} decals {} textures {} decal {}", part.name,
                                prototype->decalRoot && prototype->decalRoot->activeSelf() ? "shown" : "hidden",
                                textures, decal ? decal->name : "none"));
  }
  // The options are checked for being empty first, because the dropdown's value is used as an
  // index into them.
  for (LevelPackPopup* popup : engine::FindObjectsOfType<LevelPackPopup>(false))
    if (popup->packDropdown && !popup->packDropdown->options().empty())
      lines.push_back("widget PackDropdown " +
                      popup->packDropdown->options()[static_cast<size_t>(popup->packDropdown->value())].text);
  return lines;
}

void Register() {
  UIResources::RegisterMenu<DevSceneMenu>(BuildDevSceneMenu);
  UIResources::RegisterMenu<DevWidgetsMenu>(BuildDevWidgetsMenu);
}

}  // namespace DevScene
