// The nation and tier selectors over a dropdown, and the input validator's look and verdicts.
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/UsernameValidator.h"
#include "ui/widgets/InputValidator.h"
#include "ui/widgets/Selectors.h"
#include "ui/widgets/WidgetTest.h"
#include "userdata/nations/UserNation.h"
#include "shared/FreshNet.h"

namespace {

// Loads a table of three nations, builds a dropdown by hand and runs the two selectors on it, then
// runs the input validator on a text field. Choices come in as clicks, pad buttons, typed text or
// direct calls, and both the stored value and the look are checked. The nation table is reached
// through static calls and outlives a fixture, so it is built before each test and unloaded after
// it. Entry numbers in the tests follow from the order of its rows.
class SelectorsTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Each row is a code, a name and a third field that may be empty. The order matters: behind an
    // 'any' entry AF is 1, AL is 2 and DZ is 3.
    const std::string nations = "AF,Afghanistan,\nAL,Albania,Shqiperia\nDZ,Algeria,\n";
    const auto built = UserNation::BuildTable(std::vector<uint8_t>(nations.begin(), nations.end()), {});
    // A fatal failure in SetUp keeps the test body from running, so no test works on an absent
    // table.
    ASSERT_TRUE(built) << built.error();
  }
  void TearDown() override {
    UserNation::Unload();
    glimra::testkit::FreshNet();
    WidgetTest::TearDown();
  }
  // A 300x60 dropdown at the centre whose list hangs below it.
  engine::Dropdown* MakeDropdown() {
    auto* rt = Child("dropdown", {300, 60});
    rt->gameObject().AddComponent<engine::Image>();
    auto* d = rt->gameObject().AddComponent<engine::Dropdown>();
    auto* caption = Child("label", {0, 0}, {0, 0}, d);
    caption->Stretch();
    d->captionText = caption->gameObject().AddComponent<engine::Text>();
    auto* tmpl = Child("template", {0, 150}, {0, 0}, d);
    // Anchored to the lower edge with its pivot at the top, so the 150 high list grows downwards
    // and leaves the dropdown itself uncovered.
    tmpl->SetAnchors({0, 0}, {1, 0});
    tmpl->SetPivot({0.5f, 1});
    tmpl->gameObject().AddComponent<engine::Image>();
    auto* item = Child("item", {-10, 40}, {0, -5}, tmpl);
    item->SetAnchors({0, 1}, {1, 1});
    item->SetPivot({0.5f, 1});
    item->gameObject().AddComponent<engine::Image>();
    item->gameObject().AddComponent<engine::Toggle>();
    auto* label = Child("label", {0, 0}, {0, 0}, item);
    label->Stretch();
    d->itemText = label->gameObject().AddComponent<engine::Text>();
    d->templateRect = tmpl;
    tmpl->gameObject().SetActive(false);
    return d;
  }
  static void Pad(engine::PadButton b) {
    // Press and release get a frame each, so two calls in a row count as two separate presses.
    engine::Input::InjectPadButton(0, b, true);
    engine::Engine::StepFrame();
    engine::Input::InjectPadButton(0, b, false);
    engine::Engine::StepFrame();
  }
};

}  // namespace

TEST_F(SelectorsTest, ANationIsChosenByClickPadDownAndPadA) {
  auto* d = MakeDropdown();
  auto* sel = d->gameObject().AddComponent<NationSelector>();
  sel->dropdown = d;
  sel->allowAny = true;
  es->navigationRoot = [this] { return &canvas->gameObject(); };
  // The pad has to be known to the engine before its buttons are injected.
  engine::Input::InjectPadAdded(0, "pad");
  engine::Engine::StepFrame();
  ASSERT_EQ(d->options().size(), 4u) << "'any', then the nations";
  EXPECT_EQ(sel->selectedNation(), nullptr) << "the 'any' entry";
  Click(center);
  engine::Engine::StepFrame();
  ASSERT_TRUE(d->isShown());
  // Moves from entry 0, 'any', to entry 1; A then takes it.
  Pad(engine::PadButton::DPadDown);
  Pad(engine::PadButton::A);
  ASSERT_NE(sel->selectedNation(), nullptr);
  EXPECT_EQ(sel->selectedNation()->id, "AF") << "entry 1 is the first nation";
  sel->SelectNation(std::string("DZ"));
  EXPECT_EQ(d->value(), 3);
  sel->SelectNation(std::string("XX"));
  EXPECT_EQ(d->value(), 3) << "an unknown code changes nothing";
  sel->allowAny = false;
  // The entries are made in Build, so a changed allowAny needs a new call. Without 'any' the
  // numbers shift down by one and 0 is the first nation.
  sel->Build();
  sel->SelectNation(0);
  EXPECT_EQ(sel->selectedNation()->id, "AF");
}

TEST_F(SelectorsTest, TiersOfPowers) {
  struct Case {
    // The pairs 1092 / 1093 and 3408 / 3409 sit on either side of a tier's lower bound. A negative
    // power has no tier and gives 0, and 7 has no upper end.
    int power, tier;
  } cases[] = {{-1, 0}, {0, 1}, {1092, 1}, {1093, 2}, {1849, 3}, {3408, 6}, {3409, 7}, {5000, 7}};
  for (const Case& c : cases) EXPECT_EQ(BikePowerSelector::GetTier(c.power), c.tier) << c.power;
  auto* d = MakeDropdown();
  auto* sel = d->gameObject().AddComponent<BikePowerSelector>();
  sel->dropdown = d;
  engine::Engine::StepFrame();
  EXPECT_EQ(d->captionText->text(), "Bike 1, min pwr 0");
  // Tiers count from 1 but entries from 0. Tier 9 is held at 7 and becomes entry 6; tier 0 is held
  // at 1 and becomes entry 0.
  sel->SelectTier(9);
  EXPECT_EQ(d->value(), 6);
  EXPECT_EQ(sel->selectedBikePower(), 3409);
  sel->SelectTier(0);
  EXPECT_EQ(d->value(), 0);
}

TEST_F(SelectorsTest, TheValidatorShowsOneHintAndTrimsOnLeavingTheField) {
  auto* rt = Child("field", {300, 60});
  rt->gameObject().AddComponent<engine::Image>();
  auto* field = rt->gameObject().AddComponent<engine::InputField>();
  // Placed 200 away from the centre, so that no hint covers the field when it is clicked there
  // later.
  auto hint = [&](const char* name) { return &Child(name, {10, 10}, {0, 200})->gameObject(); };
  auto* v = rt->gameObject().AddComponent<InputValidator>();
  v->inputField = field;
  v->textTooShort = hint("short");
  v->textTooLong = hint("long");
  v->invalidCharacters = hint("chars");
  v->inputRegularBackground = hint("regular");
  v->inputInvalidBackground = hint("invalid");
  v->maxLength = 6;
  // Lengths are taken without the outer blanks: "  abc  " has 7 characters, over the limit of 6,
  // yet it passes as 3.
  v->stripText = true;
  std::vector<bool> verdicts;
  v->onValidityChanged.AddListener([&](bool ok) { verdicts.push_back(ok); });
  engine::Engine::StepFrame();
  // The name is short enough and made of plain letters, so only this list can reject it; it shares
  // the hint for invalid characters.
  ZarnNet::UsernameValidator::AddUnavailableUsername("taken");
  struct Case {
    const char* text;
    bool valid;
    std::string hint;
  } cases[] = {
      {"", false, ""},  // invalid, yet it looks regular
      {"ab", false, "textTooShort"},
      {"  abc  ", true, ""},
      {"abcdefg!", false, "textTooLong"},  // too long wins over the character
      {"ab!", false, "invalidCharacters"},
      {"taken", false, "invalidCharacters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared right before the text is set, so the list holds this case's verdicts only.
    verdicts.clear();
    field->SetText(c.text);
    // The field is already empty at the first case, so the number of verdicts is not checked for
    // it.
    if (std::string(c.text) != "") {
      // One verdict for each new text, even if it equals the last one: "taken" follows "ab!" and
      // both are false.
      EXPECT_EQ(verdicts, (std::vector<bool>{c.valid}));
    }
    EXPECT_EQ(v->IsValueValid(), c.valid);
    EXPECT_EQ(v->shownHint(), c.hint);
    const bool regular = c.valid || std::string(c.text).empty();
    EXPECT_EQ(v->inputRegularBackground->activeSelf(), regular);
    EXPECT_EQ(v->inputInvalidBackground->activeSelf(), !regular);
    EXPECT_EQ(v->textTooShort->activeSelf(), c.hint == "textTooShort");
    EXPECT_EQ(v->textTooLong->activeSelf(), c.hint == "textTooLong");
    EXPECT_EQ(v->invalidCharacters->activeSelf(), c.hint == "invalidCharacters");
  }
  // The blanks stay until the field loses the focus.
  field->SetText("");
  es->navigationRoot = [this] { return &canvas->gameObject(); };
  Click(center);
  engine::Engine::StepFrame();
  ASSERT_TRUE(field->isFocused());
  // Typed through the engine's input, not set by code, so it arrives while the field has the
  // focus.
  engine::Input::InjectText(" abc ");
  engine::Engine::StepFrame();
  EXPECT_EQ(field->text(), " abc ");
  EXPECT_TRUE(v->IsValueValid());
  // The trimming happens within this call: the text is checked with no frame stepped after it.
  field->DeactivateInputField();
  EXPECT_EQ(field->text(), "abc");
}
