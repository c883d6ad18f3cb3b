// The language selector, the dropdown that scrolls to its value and its arrow, the check mark,
// the search bar, the game's text field and the per-language font override.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "shared/TempDir.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/Selectors.h"
#include "ui/widgets/WidgetTest.h"

namespace {

// Gives each test a content directory of its own with small language tables, and resets the
// localisation and font lookups around it so that nothing cached from other content is used. It
// also builds the dropdowns the tests share, since a dropdown needs a caption, a template and an
// item before it can open.
class FormWidgetsTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The earlier content path is kept so that TearDown can put it back.
    savedContent_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(content_.string());
    std::filesystem::create_directories(content_ / "Localization");
    Write("en", R"({"General/Languages/en": "English", "General/Languages/de": "German",
                    "General/Languages/sv": "Swedish", "Teams/Teams_create_anyLanguage": "Any language"})");
    // The German table lacks Swedish and the "any" entry, and the Swedish one is empty, yet all
    // three languages must be listed. The list therefore depends on which tables exist, not on
    // what they hold.
    Write("de", R"({"General/Languages/en": "Englisch", "General/Languages/de": "Deutsch"})");
    Write("sv", "{}");
    Write("Description", "{}");
    Write("DEBUG", "{}");
    // Reset once the path and the tables are in place, so that what is loaded next comes from
    // them.
    LocalizationManager::Reset();
    ZarnFontUtil::Reset();
  }
  void TearDown() override {
    // Some tests install a log sink that captures their local variables by reference. It has to go
    // before anything else logs, as those variables no longer exist here.
    engine::Log::ResetSink();
    engine::Resources::Unregister(ZarnFontUtilSettings::kResourcePath);
    ZarnFontUtil::Reset();
    // The language returns to English while the content path still points at the test's tables;
    // only then are the path restored and the manager reset.
    LocalizationManager::SetCurrentLanguage("en");
    engine::Application::SetContentPath(savedContent_);
    LocalizationManager::Reset();
    WidgetTest::TearDown();
  }
  void Write(const std::string& code, const std::string& json) {
    std::ofstream(content_ / "Localization" / (code + ".json")) << json;
  }
  // A 300x60 dropdown at the centre whose list template (150 high) hangs below it; with
  // `scrolling` the template holds a scroll view.
  // A DropdownListExt with `ext`, else a plain dropdown.
  engine::DropdownBase* MakeDropdown(bool scrolling, bool ext = false) {
    auto* rt = Child("dropdown", {300, 60});
    rt->gameObject().AddComponent<engine::Image>();
    engine::DropdownBase* d = ext ? static_cast<engine::DropdownBase*>(rt->gameObject().AddComponent<DropdownListExt>())
                                  : rt->gameObject().AddComponent<engine::Dropdown>();
    auto* caption = Child("label", {0, 0}, {0, 0}, d);
    caption->Stretch();
    d->captionText = caption->gameObject().AddComponent<engine::Text>();
    auto* tmpl = Child("template", {0, 150}, {0, 0}, d);
    // Anchored to the dropdown's lower edge with its pivot at the top, the template takes the
    // dropdown's width and extends 150 downwards.
    tmpl->SetAnchors({0, 0}, {1, 0});
    tmpl->SetPivot({0.5f, 1});
    tmpl->gameObject().AddComponent<engine::Image>();
    auto* item = Child("item", {-10, 40}, {0, -5}, tmpl);
    // Fixed to the template's top edge: 10 narrower than the template, 40 high and 5 below the
    // top. These numbers give the row height and the gap that the scrolling test counts with.
    item->SetAnchors({0, 1}, {1, 1});
    item->SetPivot({0.5f, 1});
    item->gameObject().AddComponent<engine::Image>();
    item->gameObject().AddComponent<engine::Toggle>();
    auto* label = Child("label", {0, 0}, {0, 0}, item);
    label->Stretch();
    d->itemText = label->gameObject().AddComponent<engine::Text>();
    if (scrolling) {
      auto* scroll = tmpl->gameObject().AddComponent<engine::ScrollRect>();
      // Viewport and content are left without a size, and the item stays a direct child of the
      // template. The sizes the scrolling test finds in the open list are therefore set by the
      // dropdown.
      scroll->viewport = Child("viewport", {0, 0}, {0, 0}, tmpl);
      scroll->content = Child("content", {0, 0}, {0, 0}, scroll->viewport);
    }
    d->templateRect = tmpl;
    // The template is only a pattern to copy for the open list, so it stays hidden itself.
    tmpl->gameObject().SetActive(false);
    return d;
  }
  testkit::TempDir content_{"form-content"};
  std::string savedContent_;
};

}  // namespace

// SetUp writes five tables; Description and DEBUG are the reserved ones that must not be offered
// as languages.
TEST_F(FormWidgetsTest, LanguagesAreTheTablesButTheReservedOnesSortedByName) {
  EXPECT_EQ(LanguageSelector::GetLanguages(), (std::vector<std::string>{"de", "en", "sv"}));
}

TEST_F(FormWidgetsTest, TheLanguageSelectorChoosesByIndexOrNameWhateverTheLanguageShown) {
  auto* d = MakeDropdown(false);
  auto* sel = d->gameObject().AddComponent<LanguageSelector>();
  sel->dropdown = d;
  // Set before the first step, in which the selector fills the dropdown. The "any" entry comes
  // first and moves the languages up by one: de is 1, en is 2 and sv is 3.
  sel->allowAny = true;
  engine::Engine::StepFrame();
  ASSERT_EQ(d->options().size(), 4u);
  EXPECT_EQ(d->options()[0].text, "Any language");
  EXPECT_EQ(d->options()[2].text, "English");
  EXPECT_FALSE(sel->selectedLanguage().has_value()) << "the 'any' entry";
  sel->SelectLanguage(3);
  EXPECT_EQ(sel->selectedLanguage(), "sv");
  EXPECT_EQ(d->captionText->text(), "Swedish");

  // Shown in German, the name read earlier still selects the same entry.
  const std::string earlier = *sel->selectedLanguage();
  ASSERT_TRUE(LocalizationManager::SetCurrentLanguage("de"));
  // The shown names are read when the list is built, so after a change of language it has to be
  // built again.
  sel->Build();
  EXPECT_EQ(d->options()[2].text, "Englisch");
  // Moves the choice away first, so that finding 3 again shows that the name selected it. The name
  // is the code "sv", which stays the same whatever language the labels are in.
  sel->SelectLanguage(0);
  sel->SelectLanguage(earlier);
  EXPECT_EQ(d->value(), 3);
  sel->SelectLanguage(std::string("fi"));
  EXPECT_EQ(d->value(), 3) << "an unknown name changes nothing";
}

TEST_F(FormWidgetsTest, TheOpenListScrollsToTheChosenEntryAFrameLater) {
  // The cast is valid because the second argument asks for the extended dropdown.
  auto* d = static_cast<DropdownListExt*>(MakeDropdown(true, true));
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) texts.push_back("entry " + std::to_string(i));
  d->AddOptions(texts);
  d->SetValue(10);
  engine::Engine::StepFrame();
  d->Show();
  ASSERT_TRUE(d->isShown());
  auto* scroll = d->shownList()->GetComponent<engine::ScrollRect>();
  ASSERT_NE(scroll, nullptr) << "a scrolling template gives a scrolling list";
  EXPECT_FLOAT_EQ(scroll->viewport->rect().height, 150) << "the template's height";
  // Rows of 40 under a 5 px top gap: 150 + 19 x 40 = 910 high.
  EXPECT_FLOAT_EQ(scroll->content->rect().height, 910);
  EXPECT_EQ(scroll->content->anchoredPosition().y, 0) << "not before the next frame";
  // The scroll position is set only after the list has been opened, once a frame has passed, so
  // steps are needed before it is read.
  engine::Engine::StepFrame();
  engine::Engine::StepFrame();
  // 10 / 20 of 910, less half the view: 380.
  EXPECT_NEAR(scroll->content->anchoredPosition().y, 380, 0.01f);
  d->Hide();
  // Entry 19 of 20 would ask for 19 / 20 x 910 - 75 = 789.5. The content can move no further than
  // 910 - 150 = 760, so it stops there. Opening the list a second time also shows that the scroll
  // is done for each opening.
  d->SetValue(19);
  d->Show();
  engine::Engine::StepFrames(2);
  EXPECT_NEAR(d->shownList()->GetComponent<engine::ScrollRect>()->content->anchoredPosition().y, 760, 0.01f)
      << "clamped to the content's end";
}

TEST_F(FormWidgetsTest, WithoutAScrollViewTheDropdownWarnsOnceAndStopsTrying) {
  std::vector<std::string> warnings;
  engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
  });
  auto* d = static_cast<DropdownListExt*>(MakeDropdown(false, true));
  d->AddOptions({"a", "b"});
  engine::Engine::StepFrame();
  // The list is opened twice, and only the first opening may warn. The dropdown then turns its own
  // scroll flag off, which keeps the second one quiet.
  for (int i = 0; i < 2; ++i) {
    d->Show();
    ASSERT_TRUE(d->isShown());
    d->Hide();
  }
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_FALSE(d->scrollToValue);
}

TEST_F(FormWidgetsTest, TheArrowTurnsWhileTheListIsOpen) {
  auto* d = MakeDropdown(false);
  d->AddOptions({"a", "b"});
  // The arrow is a child of the dropdown before it wakes, so it belongs to the children it starts
  // with and is not taken for an open list.
  auto* arrowRt = Child("arrow", {20, 20}, {0, 0}, d);
  DropdownArrow* arrow = nullptr;
  {
    // As a template sets it up: the dropdown is known when it wakes.
    engine::ConstructionScope scope;
    arrow = arrowRt->gameObject().AddComponent<DropdownArrow>();
    arrow->dropdown = d;
  }
  engine::Engine::StepFrame();
  EXPECT_NEAR(arrowRt->localEulerAngles().z, 0, 1e-3f);
  d->Show();
  engine::Engine::StepFrame();
  EXPECT_NEAR(arrowRt->localEulerAngles().z, 90, 1e-3f);
  d->Hide();
  engine::Engine::StepFrame();
  EXPECT_NEAR(arrowRt->localEulerAngles().z, 0, 1e-3f);
  // The arrow judges by the number of children, not by asking the dropdown. Anything added below
  // the dropdown after the arrow has woken therefore turns it as if the list were open.
  Child("extra", {1, 1}, {0, 0}, d);
  engine::Engine::StepFrame();
  EXPECT_TRUE(arrow->isOpen()) << "a child beyond those it started with counts as the open list";
}

TEST_F(FormWidgetsTest, CheckMarkAndSearchBarShowTheirState) {
  auto* check = Child("check", {20, 20})->gameObject().AddComponent<CheckWidget>();
  check->correct = &Child("yes", {1, 1})->gameObject();
  check->wrong = &Child("no", {1, 1})->gameObject();
  // Both values are tried on the same widget, so each object is seen both shown and hidden.
  for (bool v : {true, false}) {
    check->SetCorrect(v);
    EXPECT_EQ(check->isCorrect, v);
    EXPECT_EQ(check->correct->activeSelf(), v);
    EXPECT_EQ(check->wrong->activeSelf(), !v);
  }

  auto* fieldRt = Child("field", {300, 60});
  fieldRt->gameObject().AddComponent<engine::Image>();
  auto* field = fieldRt->gameObject().AddComponent<ZarnTextInputField>();
  auto* bar = fieldRt->gameObject().AddComponent<SearchBar>();
  bar->inputField = field;
  bar->icon = Child("icon", {20, 20})->gameObject().AddComponent<engine::Image>();
  bar->searchImage = MakeSprite("search");
  bar->clearImage = MakeSprite("clear");
  // The icon receives its first image in this step, from the empty field.
  engine::Engine::StepFrame();
  EXPECT_EQ(bar->icon->sprite, bar->searchImage);
  field->SetText("snow");
  EXPECT_EQ(bar->icon->sprite, bar->clearImage) << "text written by code notifies";
  bar->OnClickClearText();
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(bar->icon->sprite, bar->searchImage);
}

TEST_F(FormWidgetsTest, TheOverrideFontIsLookedUpOncePerLanguageAndDressesLabels) {
  auto font = std::make_shared<engine::Font>("/fonts/NotoSansJP.ttf");
  int loads = 0;
  engine::Resources::RegisterData<ZarnFontUtilSettings>(ZarnFontUtilSettings::kResourcePath, [&] {
    ++loads;
    auto s = std::make_shared<ZarnFontUtilSettings>();
    // The second record for the same language has no font. If the last record won, the lookup
    // would return null and not the font.
    s->languageFonts = {{"ja", font}, {"ja", nullptr}};
    return s;
  });
  std::vector<std::string> lines;
  engine::Log::SetSink([&](engine::LogLevel, std::string_view line) {
    // Other log lines are ignored, so the exact comparison below depends only on the font
    // messages.
    if (line.find("override font") != std::string_view::npos) lines.emplace_back(line);
  });
  EXPECT_EQ(ZarnFontUtil::GetOverrideFont("ja"), font) << "the first record of the language";
  EXPECT_EQ(ZarnFontUtil::GetOverrideFont("ja"), font);
  EXPECT_EQ(ZarnFontUtil::GetOverrideFont("en"), nullptr);
  // Three lookups leave two lines, because the second one for "ja" is answered from memory. "en"
  // has no record and is logged as none. The settings themselves are loaded once for both
  // languages.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Set override font for ja: NotoSansJP.ttf", "Set override font for en: none"}));
  EXPECT_EQ(loads, 1);

  auto* label = Child("label", {200, 40})->gameObject().AddComponent<engine::Text>();
  const engine::FontRef own = label->font;
  LocalizeLabel(*label, "General/Languages/de");
  EXPECT_EQ(label->text(), "German");
  EXPECT_EQ(label->font, own) << "no override for English";
  // This table appears only after SetUp has reset the manager, and the switch to "ja" must still
  // find it.
  Write("ja", R"({"General/Languages/de": "Doitsugo"})");
  ASSERT_TRUE(LocalizationManager::SetCurrentLanguage("ja"));
  LocalizeLabel(*label, "General/Languages/de");
  EXPECT_EQ(label->text(), "Doitsugo");
  EXPECT_EQ(label->font, font) << "the language's own font";
  LocalizedLabel popupLabel;
  popupLabel.label = Child("popup label", {200, 40})->gameObject().AddComponent<engine::Text>();
  popupLabel.SetTerm("General/Languages/de");
  EXPECT_EQ(popupLabel.label->text(), "Doitsugo");
  EXPECT_EQ(popupLabel.label->font, font) << "the popups' localised labels too";
  // Both steps are needed: the first removes the settings, the second forgets the answer already
  // remembered for "ja". The loader also refers to a local counter, so it must not outlive this
  // test.
  engine::Resources::Unregister(ZarnFontUtilSettings::kResourcePath);
  ZarnFontUtil::Reset();
  EXPECT_EQ(ZarnFontUtil::GetOverrideFont("ja"), nullptr) << "no settings, no override";
}

TEST_F(FormWidgetsTest, FontSettingsAreReadFromTheContentOrRefusedWithAReason) {
  const std::filesystem::path fonts = content_ / "fonts";
  std::filesystem::create_directories(fonts);
  // The content is no real font. The lookup below has to succeed from the file's presence in a
  // search directory, without drawing anything.
  std::ofstream(fonts / "PlainJP.ttf") << "not drawn here";
  engine::Font::AddSearchDirectory(fonts.string());
  struct Bad {
    std::string json, reason;
  };
  const Bad bad[] = {
      {"[1]", "not a JSON object"},
      {"{\n  \"languageFonts\": [,]\n}",
       "UI/ZarnFontUtilSettings.json line 2: column 21: syntax error while parsing value - unexpected ','; expected "
       "'[', '{', or a literal"},
      {"{\"languageFonts\": 3}", "\"languageFonts\" is not a list"},
      {"{\"languageFonts\": [{\"language\": \"ja\"}]}", "a record needs the texts \"language\" and \"font\""},
      {"{\"languageFonts\": [{\"language\": \"ja\", \"font\": \"../x.ttf\"}]}",
       "the font \"../x.ttf\" is not a plain file name"},
      {std::string(ZarnFontUtilSettings::kMaxSourceBytes + 1, ' '), "larger than 65536 bytes"},
  };
  for (const Bad& b : bad) {
    std::string error;
    EXPECT_EQ(ZarnFontUtilSettings::Parse(b.json, error), nullptr) << b.reason;
    EXPECT_EQ(error, b.reason);
  }

  std::filesystem::create_directories(content_ / "UI");
  // One font exists and the other does not. The missing one costs only its own language the
  // override, and the record before it still works.
  std::ofstream(content_ / ZarnFontUtilSettings::kSourceFile)
      << R"({"languageFonts": [{"language": "ja", "font": "PlainJP.ttf"}, {"language": "ko", "font": "Gone.ttf"}]})";
  // Registered after the file has been written, so the lookups that follow can read it.
  ZarnFontUtilSettings::Register();
  engine::FontRef ja = ZarnFontUtil::GetOverrideFont("ja");
  ASSERT_NE(ja, nullptr);
  EXPECT_EQ(std::filesystem::path(ja->path()).filename(), "PlainJP.ttf");
  EXPECT_EQ(ZarnFontUtil::GetOverrideFont("ko"), nullptr) << "its font file is missing";
}
