/*
 * Builds a developer settings popup at run time and holds the logic of its rows and of some debug
 * actions. An Add method asks for the rows area of a category, puts a row component there, builds
 * the control, wires the control's event to the row and then calls the row's Init, which stores
 * the caller's callback. From then on an engine event reaches the row, which updates its own
 * display and calls that callback. Categories are folding sections looked up by lowercased name,
 * and their heights are kept by hand as rows arrive. The remaining functions change saved player
 * data or preferences, open a store offer, or gather text and ids to show or share.
 */
#include "menus/devtools/DebugSettingsPopup.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/remote/GameABTests.h"
#include "menus/store/ShowSingleStoreOfferPopup.h"
#include "menus/store/StoreMenu.h"
#include "platform/analytics/VendorServices.h"
#include "platform/remote/RemoteConfigService.h"
#include "platform/share/Share.h"
#include "progression/economy/StoreManager.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/DropdownBox.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/StoreInfo.h"

namespace {

// Used both to build the template and to look up its path in Open, so the two must keep sharing
// this one constant.
constexpr const char* kPopupName = "DebugSettingsPopup";
constexpr engine::Color kControlColor{0.2f, 0.45f, 0.8f, 1};
constexpr engine::Color kFieldColor{0.15f, 0.18f, 0.25f, 1};
constexpr float kRowWidth = 1400;

// Makes the category keys, so lookups ignore case. The lambda takes unsigned char because
// std::tolower is undefined for negative char values, which bytes of UTF-8 text can be.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A row's object under `parent`: the description on the left, the control's area on the right.
template <class R>
R* MakeRow(engine::RectTransform& parent, const std::string& text, engine::RectTransform** control) {
  // The row's height is set twice: as the box's size and as the layout element's preferred height,
  // which the list's vertical layout works from. RowArea grows a category by the same kRowHeight,
  // so these must stay equal.
  engine::RectTransform* box =
      widgets::Box(parent, {.name = text, .size = {kRowWidth, DebugSettingsPopup::kRowHeight}});
  box->gameObject().AddComponent<engine::LayoutElement>()->preferredHeight = DebugSettingsPopup::kRowHeight;
  R* row = box->gameObject().AddComponent<R>();
  row->description = widgets::Label(
      *widgets::Box(*box, {.name = "Description", .anchor = {0, 0.5f}, .position = {300, 0}, .size = {560, 90}}),
      {.fontSize = 34, .alignment = engine::TextAnchor::MiddleLeft});
  *control = widgets::Box(*box, {.name = "Control", .anchor = {1, 0.5f}, .position = {-400, 0}, .size = {760, 90}});
  // The row comes back with an empty control area and no callback. The caller builds the control
  // inside that area first and calls Init last, since most Init methods use the control without a
  // null check.
  return row;
}

// The button starts without text; its label is handed back through the last argument for the
// caller or the row to fill. The panel is a raycast target so that it can receive clicks.
engine::Button* MakeButton(engine::RectTransform& area, const char* name, engine::Vector2 at, engine::Vector2 size,
                           engine::Text** label) {
  return widgets::Button(area,
                         {.box = {.name = name, .position = at, .size = size},
                          .panel = {.color = kControlColor, .raycastTarget = true, .plain = true},
                          .label = {.fontSize = 30, .bold = true}},
                         label);
}

// Makes a slider out of a plain panel, a fill bar and a value label to its right. The label is
// returned through the last argument and stays empty until the row's Init writes the first value.
engine::Slider* MakeSlider(engine::RectTransform& area, float minimum, float maximum, bool whole, engine::Text** text) {
  engine::RectTransform* box = widgets::Box(area, {.name = "Slider", .position = {-100, 0}, .size = {540, 60}});
  widgets::Panel(*box, {.color = kFieldColor, .raycastTarget = true, .plain = true});
  auto* slider = box->gameObject().AddComponent<engine::Slider>();
  engine::RectTransform* fill = engine::AsRect(*engine::CreateUIObject("Fill", box));
  // The fill hangs on the left edge at full height with no width of its own, and its pivot is on
  // the left too, so it grows rightwards from there.
  fill->SetAnchors({0, 0}, {0, 1});
  fill->SetSizeDelta({0, 0});
  fill->SetPivot({0, 0.5f});
  widgets::Panel(*fill, {.color = kControlColor, .plain = true});
  slider->fillRect = fill;
  slider->minValue = minimum;
  slider->maxValue = maximum;
  slider->wholeNumbers = whole;
  *text =
      widgets::Label(*widgets::Box(area, {.name = "Value", .position = {280, 0}, .size = {180, 60}}), {.fontSize = 30});
  return slider;
}

// The text sits in a child box inset by 14 at the sides and 8 above and below, so typed text keeps
// clear of the panel's edge.
engine::InputField* MakeField(engine::RectTransform& area, engine::Vector2 at, engine::Vector2 size) {
  engine::RectTransform* box = widgets::Box(area, {.name = "Input", .position = at, .size = size});
  widgets::Panel(*box, {.color = kFieldColor, .raycastTarget = true, .plain = true});
  auto* field = box->gameObject().AddComponent<engine::InputField>();
  field->textComponent = widgets::Label(*widgets::Box(*box, {.name = "Text", .stretch = widgets::Insets{14, 8, 14, 8}}),
                                        {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft});
  return field;
}

}  // namespace

// ---------------------------------------------------------------- rows

void DebugSettingRow::SetDescriptionText(const std::string& text) {
  if (description) description->SetText(text);
}

// Stores the callback without touching the button: AddAction has already attached a listener that
// goes through OnClicked, so the action is looked up at click time.
void ActionDebugSetting::Init(const std::string& text, std::function<void()> onClick) {
  SetDescriptionText(text);
  action = std::move(onClick);
}

// An empty std::function throws when called, so a row made without an action ignores the click.
void ActionDebugSetting::OnClicked() {
  if (action) action();
}

// Any of the three callbacks may be empty; the matching button then does nothing.
void TeamGoalActionDebugSetting::Init(const std::string& text, std::function<void()> main, std::function<void()> plus,
                                      std::function<void()> minus, const std::string& buttonText) {
  SetDescriptionText(text);
  action = std::move(main);
  plusOne = std::move(plus);
  minusOne = std::move(minus);
  if (buttonLabel) buttonLabel->SetText(buttonText);
}

// One handler serves three buttons: -1 picks minusOne, 1 picks plusOne, and every other value,
// such as the 0 sent by the main button, picks the main action.
void TeamGoalActionDebugSetting::OnClicked(int change) {
  const auto& run = change == -1 ? minusOne : change == 1 ? plusOne : action;
  if (run) run();
}

// Lays one button per text side by side in a strip 740 wide. Call it once per row: it appends to
// the buttons already there and does not clear them.
void AlternativeDebugSetting::Init(const std::string& text, const std::vector<std::string>& texts, int selectedIndex,
                                   std::function<void(int)> change) {
  SetDescriptionText(text);
  onChange = std::move(change);
  // With four texts each slot is 185 wide, the centres fall at -277.5, -92.5, 92.5 and 277.5, and
  // each button is 175 wide, which leaves gaps of 10. An empty list skips the division by zero and
  // makes no buttons.
  const float width = texts.empty() ? 0 : 740.0f / static_cast<float>(texts.size());
  // Callbacks hold a handle instead of the raw pointer, so one that runs after the row is gone
  // gets null from Get and does nothing. The other rows follow the same pattern.
  engine::Handle<AlternativeDebugSetting> self(this);
  for (size_t i = 0; i < texts.size(); ++i) {
    engine::Text* label = nullptr;
    engine::Button* b = MakeButton(*panel, ("Option" + std::to_string(i)).c_str(),
                                   {-370 + width * (static_cast<float>(i) + 0.5f), 0}, {width - 10, 80}, &label);
    auto* option = b->gameObject().AddComponent<AlternativeDebugSettingButton>();
    option->index = static_cast<int>(i);
    option->image = b->gameObject().GetComponent<engine::Image>();
    option->label = label;
    label->SetText(texts[i]);
    option->onClicked = [self](int index) {
      if (AlternativeDebugSetting* row = self.Get()) row->OnClicked(index);
    };
    // Capturing the raw option pointer works because the option component sits on the same object
    // as the button that owns this listener.
    b->onClick.AddListener([option] { option->onClicked(option->index); });
    buttons.push_back(option);
  }
  // The starting choice is only painted, not reported to the callback. An index that matches no
  // button, such as -1, leaves them all unselected.
  selected = selectedIndex;
  UpdateGraphics();
}

// The highlight moves before the callback runs, so the callback sees the row already updated.
// Clicking the option that is already selected calls the callback again.
void AlternativeDebugSetting::OnClicked(int index) {
  selected = index;
  UpdateGraphics();
  if (onChange) onChange(index);
}

// Repaints every button from the selected index, so the old highlight needs no separate clearing.
void AlternativeDebugSetting::UpdateGraphics() {
  for (AlternativeDebugSettingButton* b : buttons) {
    const bool on = b->index == selected;
    if (b->image) b->image->color = on ? kSelected : kUnselected;
    if (b->label) b->label->bold = on;
  }
}

void DropdownDebugSetting::Init(const std::string& text, const std::vector<std::string>& texts, int selectedIndex,
                                std::function<void(int)> change) {
  SetDescriptionText(text);
  onChange = std::move(change);
  // Old options are cleared first so that positions in the list match positions in texts, which is
  // what the callback's index refers to.
  dropdown->ClearOptions();
  dropdown->AddOptions(texts);
  // The silent set keeps the starting choice from being reported as a change; the caption is then
  // refreshed explicitly.
  dropdown->SetValueWithoutNotify(selectedIndex);
  dropdown->RefreshShownValue();
  engine::Handle<DropdownDebugSetting> self(this);
  dropdown->onValueChanged.AddListener([self](int index) {
    DropdownDebugSetting* row = self.Get();
    if (row && row->onChange) row->onChange(index);
  });
}

// A single button that steps through the texts. An index outside the list leaves the label as it
// was, but is still stored as the starting point for the next click.
void DebugToggleDeckButton::Init(const std::string& text, const std::vector<std::string>& options, int selectedIndex,
                                 std::function<void(int)> change) {
  SetDescriptionText(text);
  onChange = std::move(change);
  texts = options;
  selected = selectedIndex;
  if (buttonLabel && selected >= 0 && selected < static_cast<int>(texts.size())) buttonLabel->SetText(texts[selected]);
  engine::Handle<DebugToggleDeckButton> self(this);
  // The listener's id is kept so that OnDestroy can take it off the button again.
  listener_ = button->onClick.AddListener([self] {
    if (DebugToggleDeckButton* row = self.Get()) row->OnClicked();
  });
}

// Steps forward and wraps round: with three texts, 2 becomes 0. A starting index of -1 also moves
// to 0. The empty check comes first because the modulo would otherwise divide by zero.
void DebugToggleDeckButton::OnClicked() {
  if (texts.empty()) return;
  selected = (selected + 1) % static_cast<int>(texts.size());
  if (buttonLabel) buttonLabel->SetText(texts[static_cast<size_t>(selected)]);
  if (onChange) onChange(selected);
}

// Zero stands for no listener, so resetting the id makes a second call harmless.
void DebugToggleDeckButton::OnDestroy() {
  if (button && listener_) button->onClick.RemoveListener(listener_);
  listener_ = 0;
}

// Brings the toggle to the starting state without reporting it as a change.
void BooleanDebugSetting::Init(const std::string& text, bool state, std::function<void(bool)> change) {
  SetDescriptionText(text);
  onChange = std::move(change);
  // AddBoolean attaches the listener before Init, so SetIsOn here would reach the callback; the
  // flag swallows that one event. It is raised only when the state differs, because a flag left up
  // with no event to use it would swallow the user's first real change.
  if (toggle->isOn() != state) {
    skipNextChange_ = true;
    toggle->SetIsOn(state);
  }
}

bool BooleanDebugSetting::isSelected() const { return toggle && toggle->isOn(); }

// Unlike Init, this raises no skip flag, so a change made from code is passed on to the callback
// just like a click.
void BooleanDebugSetting::isSelected(bool on) {
  if (toggle) toggle->SetIsOn(on);
}

// The flag is good for one event and is lowered here before returning, so the next change goes
// through.
void BooleanDebugSetting::OnToggleChanged(bool on) {
  if (skipNextChange_) {
    skipNextChange_ = false;
    return;
  }
  if (onChange) onChange(on);
}

// Sets the limits before the value. The value is set silently, so OnSliderChanged does not run and
// the label has to be written here; it shows what the slider holds, read back from it.
void IntegerDebugSetting::Init(const std::string& text, int minimum, int maximum, int v,
                               std::function<void(int)> change) {
  SetDescriptionText(text);
  onChange = std::move(change);
  slider->minValue = static_cast<float>(minimum);
  slider->maxValue = static_cast<float>(maximum);
  slider->SetValueWithoutNotify(static_cast<float>(v));
  if (valueText) valueText->SetText(fmt::format("{}", slider->value()));
}

// The cast drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2.
int IntegerDebugSetting::value() const { return static_cast<int>(slider->value()); }

// The event's argument is ignored; the label and the callback both read the slider itself.
void IntegerDebugSetting::OnSliderChanged(float) {
  if (valueText) valueText->SetText(fmt::format("{}", slider->value()));
  if (onChange) onChange(value());
}

// Works like the integer row, but shows three decimals, so 0.5 appears as 0.500.
void FloatDebugSetting::Init(const std::string& text, float minimum, float maximum, float v,
                             std::function<void(float)> change) {
  SetDescriptionText(text);
  onChange = std::move(change);
  slider->minValue = minimum;
  slider->maxValue = maximum;
  slider->SetValueWithoutNotify(v);
  if (valueText) valueText->SetText(fmt::format("{:.3f}", slider->value()));
}

float FloatDebugSetting::value() const { return slider->value(); }

// Rounding affects the label only; the callback gets the slider's full value.
void FloatDebugSetting::OnSliderChanged(float) {
  if (valueText) valueText->SetText(fmt::format("{:.3f}", slider->value()));
  if (onChange) onChange(value());
}

// The callback fires when editing ends, not on each keystroke, and the starting text is set
// without notifying.
void TextDebugSetting::Init(const std::string& text, const std::string& current,
                            std::function<void(const std::string&)> endEdit) {
  SetDescriptionText(text);
  onEndEdit = std::move(endEdit);
  input->SetTextWithoutNotify(current);
  engine::Handle<TextDebugSetting> self(this);
  input->onEndEdit.AddListener([self](const std::string& t) {
    TextDebugSetting* row = self.Get();
    if (row && row->onEndEdit) row->onEndEdit(t);
  });
}

// Separates editing from sending: the end of an edit only updates the kept text, and the button
// hands that text to the callback.
void TextSubmitDebugSetting::Init(const std::string& text, const std::string& current,
                                  std::function<void(const std::string&)> submit) {
  SetDescriptionText(text);
  onSubmit = std::move(submit);
  // Starting from the current text means that pressing Submit without any edit sends the current
  // value, not an empty one.
  kept = current;
  input->SetTextWithoutNotify(current);
  engine::Handle<TextSubmitDebugSetting> self(this);
  input->onEndEdit.AddListener([self](const std::string& t) {
    if (TextSubmitDebugSetting* row = self.Get()) row->kept = t;
  });
  submitButton->onClick.AddListener([self] {
    TextSubmitDebugSetting* row = self.Get();
    if (row && row->onSubmit) row->onSubmit(row->kept);
  });
}

// ---------------------------------------------------------------- category

void DebugSettingsCategory::Init(const std::string& title) {
  if (titleLabel) titleLabel->SetText(title);
  gameObject().name = title;
  // A new category starts unfolded. The content must be assigned before Init is called, as it is
  // used here without a check.
  content->gameObject().SetActive(true);
}

// The content object's active flag is the whole fold state, so there is no second value to keep in
// step. A category without content counts as folded.
bool DebugSettingsCategory::isExpanded() const { return content && content->gameObject().activeSelf(); }

// Folds or unfolds the rows and resizes the category to match. The content keeps its size while
// hidden, so with three rows unfolding restores three row heights plus the title height.
void DebugSettingsCategory::Toggle() {
  const bool expand = !isExpanded();
  content->gameObject().SetActive(expand);
  const float height = expand ? content->sizeDelta().y + kTitleHeight : kTitleHeight;
  // The layout element and the rectangle get the same height; the first is what the surrounding
  // list uses to place the categories below.
  layoutElement->preferredHeight = height;
  engine::AsRect(transform())->SetSizeDelta({kRowWidth, height});
}

// Every enabling flips the fold state once, so the unfolded state set by Init becomes folded after
// the first one.
void DebugSettingsCategory::OnEnable() { StartRoutine(ToggleAtFrameEnd()); }

engine::Routine DebugSettingsCategory::ToggleAtFrameEnd() {
  // The wait is needed because GetRoot adds this component before it assigns the layout element
  // and content, and Toggle uses both unchecked. It also lets rows added in the meantime count
  // toward the height.
  co_await engine::NextFrame{};
  Toggle();
}

// ---------------------------------------------------------------- functions

bool DebugFunctions::transparentRaceHUD() const { return PlayerData().settings.data.transparentHud; }

// Changes the player's settings in memory and saves them at once, so the choice does not depend on
// a later save.
void DebugFunctions::transparentRaceHUD(bool on) {
  auto& settings = PlayerData().settings;
  settings.data.transparentHud = on;
  settings.Save();
}

// Forgets the current daily deals and saves before asking for an update, so the store starts from
// the cleared list. The request is made only if the store is the current menu; with another menu,
// or none, the cast gives null.
void DebugFunctions::ResetDailyDeals() {
  auto& store = PlayerData().storeInfo;
  store.data.currentDailyDealOfferIds.clear();
  store.Save();
  if (auto* menu = dynamic_cast<StoreMenu*>(Menu<>::current())) menu->RequestStoreUpdate();
}

std::string DebugFunctions::selectedStoreOfferRewardKey() const {
  return engine::Preferences::GetString(kSelectedRewardKeyPref, "");
}

// Saves the preferences straight away, so the chosen key is not left waiting in memory.
void DebugFunctions::selectedStoreOfferRewardKey(const std::string& key) {
  engine::Preferences::SetString(kSelectedRewardKeyPref, key);
  engine::Preferences::Save();
}

// Opens the first offer whose reward key equals the stored one and skips null entries. If none
// matches, nothing opens and nothing is reported.
void DebugFunctions::OpenSelectedStoreOfferPopup(bool forceSale) {
  const std::string key = selectedStoreOfferRewardKey();
  for (const auto& offer : StoreManager::GetAllStoreOffers()) {
    if (!offer || offer->rewardKey != key) continue;
    // This sets the flag on the offer object from the store's list, not on a copy of the offer,
    // and nothing here resets it when the popup closes.
    if (forceSale) offer->isSaleActivated = true;
    if (auto* popup = Popup<ShowSingleStoreOfferPopup>::Open()) popup->Init("main_menu", "main_menu", offer);
    return;
  }
}

// ---------------------------------------------------------------- popup

void DebugSettingsPopup::RegisterTemplate() {
  // The builder makes three sibling areas in the panel: the list of rows, the templates and the
  // loading text. Init then chooses which of them are visible.
  UIResources::RegisterPopup<DebugSettingsPopup>([] {
    auto parts = PopupLayout::Animated<DebugSettingsPopup>(kPopupName, {1600, 1000});
    DebugSettingsPopup* popup = parts.popup;
    popup->buttonListRoot =
        widgets::Box(*parts.panel, {.name = "ButtonList", .stretch = widgets::Insets{100, 40, 100, 40}});
    auto* list = popup->buttonListRoot->gameObject().AddComponent<engine::VerticalLayoutGroup>();
    // Without forced expansion the rows keep their preferred heights and are not stretched to fill
    // the panel when there are few of them.
    list->childForceExpandHeight = false;
    list->spacing = 10;
    popup->templatesRoot = widgets::Box(*parts.panel, {.name = "Templates", .stretch = widgets::Insets{}});
    engine::RectTransform* loading = widgets::Box(*parts.panel, {.name = "Loading", .stretch = widgets::Insets{}});
    widgets::Label(*widgets::Box(*loading, {.name = "LoadingText", .size = {800, 100}}),
                   {.fontSize = 48, .text = kLoadingText});
    popup->loadingRoot = &loading->gameObject();
    return parts.root;
  });
}

// Registers the template on first use only, then opens the popup through the base class.
DebugSettingsPopup* DebugSettingsPopup::Open() {
  if (!UIResources::Has(UIResources::PopupPath(kPopupName))) RegisterTemplate();
  return Popup<DebugSettingsPopup>::Open();
}

// Puts the popup into its loading state: the loading text is shown, and the list and templates are
// hidden.
void DebugSettingsPopup::Init() {
  loadingRoot->SetActive(true);
  buttonListRoot->gameObject().SetActive(false);
  templatesRoot->gameObject().SetActive(false);
  // Moving each category to the end in turn puts rows without a category above them all and orders
  // the categories as the container iterates them.
  for (auto& [key, category] : categories) category->transform().SetAsLastSibling();
}

// Finds or creates the area that holds a category's rows; an empty name means the list itself. As
// keys are lowercased, "Race" and "race" share one category, titled as in the first call.
engine::RectTransform& DebugSettingsPopup::GetRoot(const std::string& name) {
  if (name.empty()) return *buttonListRoot;
  const std::string key = Lower(name);
  if (auto it = categories.find(key); it != categories.end()) return *it->second->content;
  engine::RectTransform* box =
      widgets::Box(*buttonListRoot, {.name = name, .size = {kRowWidth, DebugSettingsCategory::kTitleHeight}});
  auto* category = box->gameObject().AddComponent<DebugSettingsCategory>();
  category->layoutElement = box->gameObject().AddComponent<engine::LayoutElement>();
  category->layoutElement->preferredHeight = DebugSettingsCategory::kTitleHeight;
  engine::Text* title = nullptr;
  engine::Button* header =
      widgets::Button(*box,
                      {.box = {.name = "Title",
                               .anchor = {0.5f, 1},
                               .pivot = {0.5f, 1},
                               .size = {kRowWidth, DebugSettingsCategory::kTitleHeight - 10}},
                       .panel = {.color = {0.3f, 0.3f, 0.35f, 1}, .raycastTarget = true, .plain = true},
                       .label = {.fontSize = 38, .bold = true}},
                      &title);
  category->titleLabel = title;
  engine::Handle<DebugSettingsCategory> handle(category);
  header->onClick.AddListener([handle] {
    if (DebugSettingsCategory* c = handle.Get()) c->Toggle();
  });
  // The content hangs from the top edge, just below the title, and starts with no height; RowArea
  // adds to it for each row.
  category->content = widgets::Box(*box, {.name = "Content",
                                          .anchor = {0.5f, 1},
                                          .pivot = {0.5f, 1},
                                          .position = {0, -DebugSettingsCategory::kTitleHeight},
                                          .size = {kRowWidth, 0}});
  auto* rows = category->content->gameObject().AddComponent<engine::VerticalLayoutGroup>();
  rows->childForceExpandHeight = false;
  // Init runs once the title label and content are in place, and the category is recorded
  // afterwards under its lowercased key, so the next call with that name finds it.
  category->Init(name);
  categories.emplace(key, category);
  return *category->content;
}

namespace {

// The category's rows area, grown by one row (the list of uncategorised rows lays itself out).
engine::RectTransform& RowArea(DebugSettingsPopup& popup, const std::string& category) {
  // Each call reserves the height of one row, so call it exactly once per row that is really
  // added.
  engine::RectTransform& area = popup.GetRoot(category);
  if (!category.empty()) {
    area.SetSizeDelta({kRowWidth, area.sizeDelta().y + DebugSettingsPopup::kRowHeight});
    // An unfolded category must grow right away or the new row would overlap what follows. A
    // folded one keeps its title height, since Toggle works out the full height from the content
    // when it unfolds.
    if (auto it = popup.categories.find(Lower(category)); it != popup.categories.end() && it->second->isExpanded()) {
      DebugSettingsCategory& c = *it->second;
      c.layoutElement->preferredHeight = area.sizeDelta().y + DebugSettingsCategory::kTitleHeight;
    }
  }
  return area;
}

}  // namespace

ActionDebugSetting* DebugSettingsPopup::AddAction(const std::string& category, const std::string& text,
                                                  std::function<void()> action, bool enabled) {
  // The check comes before RowArea, because a disabled row would otherwise leave an empty gap in
  // its category. Callers get null in that case and must allow for it; the other Add methods with
  // this flag check it first too.
  if (!enabled) return nullptr;
  engine::RectTransform* control = nullptr;
  auto* row = MakeRow<ActionDebugSetting>(RowArea(*this, category), text, &control);
  engine::Text* label = nullptr;
  row->button = MakeButton(*control, "Button", {0, 0}, {500, 80}, &label);
  label->SetText(text);
  engine::Handle<ActionDebugSetting> self(row);
  // Attaching the listener before Init is fine, because the row looks up its action only when
  // clicked.
  row->button->onClick.AddListener([self] {
    if (ActionDebugSetting* r = self.Get()) r->OnClicked();
  });
  row->Init(text, std::move(action));
  return row;
}

void DebugSettingsPopup::AddTeamGoalAction(const std::string& category, const std::string& text,
                                           std::function<void()> action, std::function<void()> plusOne,
                                           std::function<void()> minusOne, const std::string& buttonText) {
  engine::RectTransform* control = nullptr;
  auto* row = MakeRow<TeamGoalActionDebugSetting>(RowArea(*this, category), text, &control);
  row->button = MakeButton(*control, "Button", {-100, 0}, {400, 80}, &row->buttonLabel);
  engine::Text* plusLabel = nullptr;
  engine::Text* minusLabel = nullptr;
  engine::Button* plus = MakeButton(*control, "Plus", {190, 0}, {140, 80}, &plusLabel);
  engine::Button* minus = MakeButton(*control, "Minus", {340, 0}, {140, 80}, &minusLabel);
  plusLabel->SetText("+1");
  minusLabel->SetText("-1");
  engine::Handle<TeamGoalActionDebugSetting> self(row);
  // Each button is paired with the change it reports: 0 for the main action, 1 and -1 for the
  // steps. The pair's value is copied into the listener, so it outlives the loop.
  for (auto [b, change] : {std::pair{row->button, 0}, std::pair{plus, 1}, std::pair{minus, -1}})
    b->onClick.AddListener([self, change] {
      if (TeamGoalActionDebugSetting* r = self.Get()) r->OnClicked(change);
    });
  row->Init(text, std::move(action), std::move(plusOne), std::move(minusOne), buttonText);
}

void DebugSettingsPopup::AddAlternative(const std::string& category, const std::string& text,
                                        const std::vector<std::string>& texts, int selected,
                                        std::function<void(int)> change, bool enabled) {
  if (!enabled) return;
  engine::RectTransform* control = nullptr;
  auto* row = MakeRow<AlternativeDebugSetting>(RowArea(*this, category), text, &control);
  row->panel = control;
  // Width control is turned off so that the group leaves the button widths worked out in Init
  // alone.
  control->gameObject().AddComponent<engine::HorizontalLayoutGroup>()->childControlWidth = false;
  row->Init(text, texts, selected, std::move(change));
}

void DebugSettingsPopup::AddDropdown(const std::string& category, const std::string& text,
                                     const std::vector<std::string>& texts, int selected,
                                     std::function<void(int)> change, bool enabled) {
  if (!enabled) return;
  engine::RectTransform* control = nullptr;
  auto* row = MakeRow<DropdownDebugSetting>(RowArea(*this, category), text, &control);
  row->dropdown = widgets::Dropdown(*widgets::Box(*control, {.name = "Dropdown", .size = {500, 80}}), {});
  row->Init(text, texts, selected, std::move(change));
}

void DebugSettingsPopup::AddToggleDeck(const std::string& category, const std::string& text,
                                       const std::vector<std::string>& texts, int selected,
                                       std::function<void(int)> change, bool enabled) {
  if (!enabled) return;
  engine::RectTransform* control = nullptr;
  auto* row = MakeRow<DebugToggleDeckButton>(RowArea(*this, category), text, &control);
  row->button = MakeButton(*control, "Button", {0, 0}, {500, 80}, &row->buttonLabel);
  // Init attaches the click listener itself, so the button must exist by now and none is added
  // here.
  row->Init(text, texts, selected, std::move(change));
}

void DebugSettingsPopup::AddBoolean(const std::string& category, const std::string& text, bool state,
                                    std::function<void(bool)> change, bool enabled) {
  if (!enabled) return;
  engine::RectTransform* control = nullptr;
  auto* row = MakeRow<BooleanDebugSetting>(RowArea(*this, category), text, &control);
  engine::RectTransform* box = widgets::Box(*control, {.name = "Toggle", .size = {90, 90}});
  engine::Image* back = widgets::Panel(*box, {.color = kFieldColor, .raycastTarget = true, .plain = true});
  row->toggle = box->gameObject().AddComponent<engine::Toggle>();
  // The background is the part that reacts to the pointer, while the check mark set as the graphic
  // shows the on state.
  row->toggle->targetGraphic = back;
  engine::RectTransform* mark = widgets::Box(*box, {.name = "Checkmark", .size = {60, 60}});
  row->toggle->graphic = widgets::Panel(*mark, {.color = kControlColor, .plain = true});
  engine::Handle<BooleanDebugSetting> self(row);
  // This is attached before Init, which is why the row needs its skip flag for the starting state.
  row->toggle->onValueChanged.AddListener([self](bool on) {
    if (BooleanDebugSetting* r = self.Get()) r->OnToggleChanged(on);
  });
  row->Init(text, state, std::move(change));
}

IntegerDebugSetting* DebugSettingsPopup::AddInteger(const std::string& category, const std::string& text, int minimum,
                                                    int maximum, int value, std::function<void(int)> change,
                                                    bool enabled) {
  if (!enabled) return nullptr;
  engine::RectTransform* control = nullptr;
  auto* row = MakeRow<IntegerDebugSetting>(RowArea(*this, category), text, &control);
  row->slider = MakeSlider(*control, static_cast<float>(minimum), static_cast<float>(maximum), false, &row->valueText);
  engine::Handle<IntegerDebugSetting> self(row);
  // Init sets the starting value silently, so this listener, though already attached, does not
  // report it.
  row->slider->onValueChanged.AddListener([self](float v) {
    if (IntegerDebugSetting* r = self.Get()) r->OnSliderChanged(v);
  });
  row->Init(text, minimum, maximum, value, std::move(change));
  return row;
}

// Returns the row so that the caller can read or change it later, or null when disabled.
FloatDebugSetting* DebugSettingsPopup::AddFloat(const std::string& category, const std::string& text, float minimum,
                                                float maximum, float value, std::function<void(float)> change,
                                                bool enabled) {
  if (!enabled) return nullptr;
  engine::RectTransform* control = nullptr;
  auto* row = MakeRow<FloatDebugSetting>(RowArea(*this, category), text, &control);
  row->slider = MakeSlider(*control, minimum, maximum, false, &row->valueText);
  engine::Handle<FloatDebugSetting> self(row);
  row->slider->onValueChanged.AddListener([self](float v) {
    if (FloatDebugSetting* r = self.Get()) r->OnSliderChanged(v);
  });
  row->Init(text, minimum, maximum, value, std::move(change));
  return row;
}

void DebugSettingsPopup::AddText(const std::string& category, const std::string& text, const std::string& current,
                                 std::function<void(const std::string&)> endEdit, bool enabled) {
  if (!enabled) return;
  engine::RectTransform* control = nullptr;
  auto* row = MakeRow<TextDebugSetting>(RowArea(*this, category), text, &control);
  row->input = MakeField(*control, {0, 0}, {600, 80});
  row->Init(text, current, std::move(endEdit));
}

// Has no enabled flag, so a row is always added.
void DebugSettingsPopup::AddSubmitText(const std::string& category, const std::string& text, const std::string& current,
                                       std::function<void(const std::string&)> submit) {
  engine::RectTransform* control = nullptr;
  auto* row = MakeRow<TextSubmitDebugSetting>(RowArea(*this, category), text, &control);
  // The field is moved left and made narrower than in AddText to leave room for the Submit button.
  row->input = MakeField(*control, {-110, 0}, {500, 80});
  engine::Text* label = nullptr;
  row->submitButton = MakeButton(*control, "Submit", {260, 0}, {200, 80}, &label);
  label->SetText("Submit");
  row->Init(text, current, std::move(submit));
}

// The back button leaves the popup open and only logs a warning.
void DebugSettingsPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

std::string DebugSettingsPopup::GetRemoteSettingsText() {
  // Only the keys come from the table of defaults; the values are asked from the remote config
  // service and the fallback is unused. Each entry begins with a line break, so the text does too.
  // It is logged as well as returned.
  std::string text;
  for (const auto& [key, fallback] : GameABTests::defaultValues())
    text += "\n" + key + " : " + platform::RemoteConfigService::GetString(key);
  engine::Log::Info(text);
  return text;
}

void DebugSettingsPopup::ShareAnalyticsInstanceId() {
  const std::optional<std::string> id = platform::Vendors::analytics().GetAnalyticsInstanceId();
  // Without an id there is nothing to share, so neither the share call nor the log line happens.
  if (!id) return;
  platform::Share(*id, "", {});
  engine::Log::Info("Installations token " + *id);
}

// Builds a sample text for checking that the font can draw each currency symbol. Headings carry a
// rich text size tag, so the text must go to a label that reads such tags; below them each area
// takes one line, its name and symbol parted by a tab.
std::string DebugSettingsPopup::GetCurrencySymbols() {
  struct Area {
    const char* name;
    const char* symbol;
  };
  // The output follows the order of this table, so a new area appears where it is inserted. The
  // symbols are raw non-ASCII text, so the file's encoding must be preserved when editing.
  const std::pair<const char*, std::vector<Area>> regions[] = {
      {"Europe",
       {{"Bulgaria", "лв"},
        {"Switzerland", "CHF"},
        {"Czechia", "Kč"},
        {"Denmark", "kr"},
        {"Euro area countries", "€"},
        {"United Kingdom", "£"},
        {"Croatia", "kn"},
        {"Georgia", "₾"},
        {"Hungary", "ft"},
        {"Norway", "kr"},
        {"Poland", "zł"},
        {"Russia", "₽"},
        {"Romania", "lei"},
        {"Sweden", "kr"},
        {"Turkey", "₺"},
        {"Ukraine", "₴"}}},
      {"The americas", {{"USA", "$"}, {"Brazil", "R$"}, {"Peru", "S/."}}},
      {"Africa and middle east",
       {{"UAE", "د.إ"},
        {"Israel", "₪"},
        {"Kenya", "Ksh"},
        {"Morocco", ".د.م"},
        {"Nigeria", "₦"},
        {"South Africa", "R"}}},
      {"Asia & pacific region",
       {{"Bangladesh", "৳"},
        {"China", "¥ /元"},
        {"Hong Kong", "$ / HK$ / 元"},
        {"Indonesia", "Rp"},
        {"India", "₹"},
        {"Japan", "¥"},
        {"Malaysia", "RM"},
        {"Philippines", "₱"},
        {"Pakistan", "Rs"},
        {"South Korea", "₩"},
        {"Thailand", "฿"},
        {"Vietnam", "₫"}}},
  };
  std::string out;
  for (const auto& [heading, areas] : regions) {
    out += fmt::format("<size=140%>{}</size>\n", heading);
    for (const Area& a : areas) out += fmt::format("{}\t{}\n", a.name, a.symbol);
  }
  return out;
}
