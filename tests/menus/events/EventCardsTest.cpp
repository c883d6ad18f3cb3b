// The event cards' helpers: the hub's title banner over its cards, and the nation asked for
// before an event opens (the popup's choice stored, the event opened on continue, nothing on back).
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "menus/events/EventButtonSpriteHandler.h"
#include "menus/events/EventCard.h"
#include "menus/events/EventHeader.h"
#include "menus/events/EventTracksMenu.h"
#include "menus/events/EventsMenu.h"
#include "menus/events/NewEventsTitle.h"
#include "menus/events/RaceEventCard.h"
#include "menus/mainmenu/MenuFixture.h"
#include "net/NetServices.h"
#include "menus/accounts/profile/SelectNationPopup.h"
#include "userdata/UserDataManager.h"
#include "userdata/nations/UserNation.h"
#include "shared/FreshRemoteSettings.h"
#include "foundation/promise/PromiseFactory.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

// Copies the characters without a terminating zero, in the form the nation table is built from.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Makes a child 100 high whose x is its centre, so a card at -350 with width 200 reaches from -450
// to -250.
engine::RectTransform* Rect(engine::Transform& parent, const char* name, float x, float width) {
  auto go = engine::CreateUIObject(name, &parent);
  auto* rt = engine::AsRect(*go);
  rt->SetSizeDelta({width, 100});
  rt->SetAnchoredPosition({x, 0});
  return rt;
}

// The banner is as wide as the cards from the first left edge to the last right edge, plus 130.
// Its offset is the distance from the first card's centre to the middle of that span: for two
// cards 0 - (-350) = 350, for a single card 0. Without cards only the 130 remain.
TEST_F(MainMenuTest, TheNewEventsBannerSpansItsCardsWithAMarginAndFollowsTheFirst) {
  auto root = engine::CreateUIObject("Row");
  engine::RectTransform* banner = Rect(root->transform(), "NewEventsTitle", 0, 10);
  auto* title = banner->gameObject().AddComponent<NewEventsTitle>();
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> cards;  // centre x, width
    float width, offset;
  };
  // Two cards from -450 to 450: 900 units, the banner centred 350 right of the first card.
  const Case cases[] = {
      {"two cards", {{-350, 200}, {350, 200}}, 1030, 350},
      {"one card", {{100, 300}}, 430, 0},
      {"no card", {}, 130, 0},
  };
  for (const Case& c : cases) {
    std::vector<RaceEventCard*> cards;
    for (const auto& [x, w] : c.cards)
      cards.push_back(Rect(root->transform(), "Card", x, w)->gameObject().AddComponent<RaceEventCard>());
    // Wiped before each Init, so that no case is judged by the offset of the one before.
    title->offsetFromFirstCard = 0;
    title->Init(cards);
    EXPECT_FLOAT_EQ(banner->rect().width, c.width) << c.name;
    EXPECT_FLOAT_EQ(title->offsetFromFirstCard, c.offset) << c.name;
    if (cards.empty()) continue;
    // Only the first card moves, by 120 to the left. The banner must keep its offset to it after
    // the next frame, without another Init.
    engine::AsRect(cards[0]->transform())->SetAnchoredPosition({c.cards[0].first - 120, 0});
    Frames(1);
    EXPECT_NEAR(banner->transform().position().x, cards[0]->transform().position().x + c.offset, 1e-3f) << c.name;
    // All cases share the root, so the cards are removed before the next case adds its own.
    for (RaceEventCard* card : cards) engine::DestroyImmediate(&card->gameObject());
  }
  engine::DestroyImmediate(root.Get());
}

// The card has three badge images and shows one of them. The number picks it with wrapping, so -1
// gives the third. With an address all are hidden until SetCustomBackground brings the texture,
// which then goes on the first badge whatever the number is.
TEST_F(MainMenuTest, ACardsBackgroundIsPickedByNumberOrTakesTheDownloadedPicture) {
  auto root = engine::CreateUIObject("Row");
  EventCard* card = EventCard::Make(*engine::AsRect(*root));
  ASSERT_EQ(card->badges.size(), 3u);
  // Writes the state as one digit for each badge, 1 when it is on, followed by a word if the
  // overlays are on. "010 overlays" is the second badge with overlays.
  const auto shown = [card] {
    std::string out;
    for (const auto& b : card->badges) out += b->gameObject().activeSelf() ? "1" : "0";
    return out + (card->overlaysRoot->activeSelf() ? " overlays" : "");
  };
  RaceEvent event;
  event.id = 3;
  event.tracks = {"forest_loop"};
  struct Case {
    int32_t number;
    std::string url;
    const char* badges;
  };
  // 7 of three backgrounds is the second; an address waits with all hidden for its download.
  const Case cases[] = {
      {7, "", "010 overlays"}, {0, "", "100 overlays"}, {-1, "", "001 overlays"}, {7, "http://x/bg.png", "000"}};
  for (const Case& c : cases) {
    event.eventNumber = c.number;
    event.eventCardBackgroundUrl = c.url;
    card->Init(event, DateTime::UtcNow());
    EXPECT_EQ(shown(), c.badges) << c.number << " " << c.url;
  }
  // The last case had number 7, which alone would pick the second badge; with an address the card
  // settles on the first.
  EXPECT_EQ(card->badge.Get(), card->badges[0].Get());
  auto texture = std::make_shared<engine::Texture2D>(4, 2);
  card->SetCustomBackground(texture);
  EXPECT_EQ(shown(), "100");
  auto* picture = dynamic_cast<engine::Image*>(card->badges[0].Get());
  ASSERT_TRUE(picture && picture->sprite);
  EXPECT_EQ(picture->sprite->texture, texture);
  // The sprite has to cover the full width of the 4 by 2 texture.
  EXPECT_FLOAT_EQ(picture->sprite->rect.width, 4);
  EXPECT_FLOAT_EQ(picture->sprite->pixelsPerUnit, 100);
  card->SetCustomBackground(nullptr);
  EXPECT_EQ(shown(), "000") << "no texture: the menu falls back to the default";
  // Clearing the address returns the card to picking by number, and the overlays come back.
  event.eventNumber = 0;
  event.eventCardBackgroundUrl.clear();
  card->Init(event, DateTime::UtcNow());
  EXPECT_EQ(shown(), "100 overlays");
  // The first badge had lent its image to the download, so it must give up that texture again. A
  // badge without a sprite counts as having no texture.
  EXPECT_NE(picture->sprite ? picture->sprite->texture : nullptr, texture) << "the default picture is back";
  engine::DestroyImmediate(root.Get());
}

// Unlike the event card, the hub card has a single background image and changes its sprite. Number
// 5 of three gives the third picture, as 5 modulo 3 is 2, and -1 wraps to the third as well.
TEST_F(MainMenuTest, AHubCardsBackgroundIsPickedByNumberOrTakesTheDownloadedPicture) {
  auto root = engine::CreateUIObject("Row");
  auto* card = root->AddComponent<RaceEventCard>();
  auto bg = engine::CreateUIObject("Background", &root->transform());
  card->background = engine::Handle<engine::Image>(bg->AddComponent<engine::Image>());
  auto overlays = engine::CreateUIObject("Overlays", &root->transform());
  card->overlaysRoot = overlays;
  for (const char* name : {"a", "b", "c"}) {
    auto sprite = std::make_shared<engine::Sprite>();
    // The names let the cases tell which of the sprites was picked.
    sprite->name = name;
    card->bgSprites.push_back(sprite);
  }
  RaceEvent event;
  event.id = 4;
  event.tracks = {"forest_loop"};
  struct Case {
    int32_t number;
    const char* sprite;
  };
  // 7 of three pictures is the second; negative numbers wrap too.
  const Case cases[] = {{7, "b"}, {0, "a"}, {-1, "c"}, {5, "c"}};
  for (const Case& c : cases) {
    event.eventNumber = c.number;
    card->Init(event);
    ASSERT_TRUE(card->background->sprite) << c.number;
    EXPECT_EQ(card->background->sprite->name, c.sprite) << c.number;
    EXPECT_TRUE(card->background->gameObject().activeSelf()) << c.number;
    EXPECT_TRUE(overlays->activeSelf()) << c.number;
  }
  auto texture = std::make_shared<engine::Texture2D>(6, 3);
  card->SetCustomBackground(texture);
  // A downloaded picture is shown without the overlays, while the background object itself stays
  // on.
  EXPECT_FALSE(overlays->activeSelf());
  EXPECT_TRUE(card->background->gameObject().activeSelf());
  EXPECT_EQ(card->background->sprite->texture, texture);
  EXPECT_FLOAT_EQ(card->background->sprite->rect.width, 6);
  EXPECT_FLOAT_EQ(card->background->sprite->pixelsPerUnit, 100);
  engine::DestroyImmediate(root.Get());
}

// Init works out how far a header may travel along its section, and Place uses those limits to
// hold it at the view's left edge, or to let it move with the content before the section's start
// and near its end.
TEST_F(MainMenuTest, AHeaderKeepsToTheLeftEdgeWhileItsSectionPassesUnderIt) {
  auto root = engine::CreateUIObject("Row");
  auto* view = engine::AsRect(*root);
  view->SetSizeDelta({1000, 400});
  auto* scroll = root->AddComponent<engine::ScrollRect>();
  auto contentObject = engine::CreateUIObject("Content", &root->transform());
  auto* content = engine::AsRect(*contentObject);
  // The spacing and padding are read from it; kept off the content so it lays nothing out here.
  auto layoutObject = engine::CreateUIObject("Layout", &root->transform());
  auto* layout = layoutObject->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = 20;
  layout->padding.left = 30;
  std::vector<engine::RectTransform*> cards;
  // All cards stand at x 0, so the offsets cannot come from their positions; they follow from the
  // indices, the widths and the spacing.
  for (int i = 0; i < 4; ++i) cards.push_back(Rect(content->transform(), "Card", 0, 200));
  auto labelObject = engine::CreateUIObject("Header", &root->transform());
  engine::AsRect(*labelObject)->SetSizeDelta({100, 50});
  auto* header = labelObject->AddComponent<EventHeader>();
  header->header = labelObject->AddComponent<engine::Text>();
  header->scroller = scroll;
  header->content = content;
  header->layoutGroup = layout;
  struct Case {
    const char* name;
    int data, end;
    float lowest, min, max;
  };
  // Each card takes 220 with its spacing; the label is 100 wide; no safe-area margin here.
  const Case cases[] = {
      {"first section of several cards", 0, 2, 30, 30, 340},
      {"a later section", 1, 3, 0, 220, 560},
      {"one-card first section", 0, 0, 30, -70, -50},
  };
  for (const Case& c : cases) {
    // The first section starts after the left padding, so its minimum is 30, and its maximum is 2
    // * 220 - 100 = 340. The section from index 1 has no padding: it starts at 1 * 220 = 220 and
    // ends at 3 * 220 - 100 = 560.
    header->Init(cards, c.data, c.end);
    EXPECT_FLOAT_EQ(header->lowestOffset, c.lowest) << c.name;
    EXPECT_FLOAT_EQ(header->minOffset, c.min) << c.name;
    EXPECT_FLOAT_EQ(header->maxOffset, c.max) << c.name;
  }
  // Placing for the first section (min 30, max 340) in a view 1000 wide: e = -(500 + c).
  header->Init(cards, 0, 2);
  struct Place {
    float contentX, headerX;
  };
  // Content at -700 gives e = 200, between the limits, so the header is held at 30 - 500. At -900
  // e is 400, past 340, and the header leaves with the content at content + 340. At -400 e is
  // -100, before the start, so it sits at content + 30. At -530 e is exactly 30, which still
  // counts as before the start.
  const Place places[] = {{-700, 30 - 500}, {-900, -900 + 340}, {-400, -400 + 30}, {-530, -530 + 30}};
  for (const Place& p : places) {
    content->SetLocalPosition({p.contentX, 0, 0});
    // Called directly, so the result does not depend on a frame or on the scroll view moving the
    // content.
    header->Place();
    EXPECT_FLOAT_EQ(header->transform().localPosition().x, p.headerX) << p.contentX;
  }
  engine::DestroyImmediate(root.Get());
}

// The pair holds the normal picture first and the pressed one second. An event that is not in the
// dictionary gives null and no default picture.
TEST(EventButtonSpriteHandlerTest, GivesTheNormalOrPressedPictureOfAKnownEvent) {
  EventButtonSpriteHandler handler;
  auto normal = std::make_shared<engine::Sprite>(), pressed = std::make_shared<engine::Sprite>();
  handler.eventButtonSpritesDict["Winter Jam"] = {normal, pressed};
  EXPECT_EQ(handler.GetEventButtonSprite("Winter Jam", false), normal);
  EXPECT_EQ(handler.GetEventButtonSprite("Winter Jam", true), pressed);
  EXPECT_EQ(handler.GetEventButtonSprite("Autumn Jam", true), nullptr);
}

// Sets up a small nation table and the state that the popup starts from. Only the US has regions,
// so the tests can tell a nation with a region from one without.
class NationStepTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    EventsMenu::RegisterTemplate();
    EventTracksMenu::RegisterTemplate();
    RegisterSelectNationPopup();
    // The last viewed event is kept between menus, so it is cleared to keep the tests apart.
    EventTracksMenu::ForgetLastViewedEvent();
    // The order of the lines gives the indices used below: FI is 0, SE 1 and US 2, and within the
    // US AK is 0 and AL 1.
    ASSERT_TRUE(UserNation::BuildTable(Bytes("FI,Finland,\nSE,Sweden,\nUS,United States,\n"),
                                       Bytes("US,AK,Alaska,\nUS,AL,Alabama,\n")));
    // Marks the assets as downloaded, so that opening an event does not wait for them. The flag
    // outlives the test, and TearDown takes it back.
    DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = true;
    // The choice is saved as a loaded game saves it.
    PlayerData().profile.isLoaded = true;
    PlayerData().didLoadAll = true;
    // As if the country lookup had found the US earlier in this run.
    Menus().selectNationIndex = 2;
    Menus().selectRegionIndex = 0;
  }
  void TearDown() override {
    DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = false;
    UserNation::Unload();
    MainMenuTest::TearDown();
  }
  // Gives "none" in place of a null nation, so that one string comparison covers both outcomes.
  static std::string NationId() {
    const auto& n = PlayerData().profile.data.nation;
    return n ? n->id : "none";
  }
  static std::string RegionId() {
    const auto& r = PlayerData().profile.data.region;
    return r ? r->id : "none";
  }
  // Answers with the nation in the profile at the time of each call, so a nation stored by the
  // popup counts at once. As a member it is in place before SetUp and stays until after TearDown.
  ServicesScope<ZarnNet::NetServices> net_{[](ZarnNet::NetServices& s) {
    s.nation = []() -> std::optional<std::string> {
      const auto& n = PlayerData().profile.data.nation;
      return n ? std::optional<std::string>(n->id) : std::nullopt;
    };
  }};
};

// A click on the card opens the popup only if the profile has no nation. Continue stores the
// choice and goes on to the event's tracks, and back leaves both the profile and the menu as they
// were. A player who has a nation gets to the tracks directly.
TEST_F(NationStepTest, WithoutANationTheCardAsksForOneAndOpensTheEventOnContinue) {
  Menu<MainMenu>::OpenImmediate();
  EventsMenu* menu = Menu<EventsMenu>::Open();
  ASSERT_TRUE(Settle());
  // The event runs from a day ago until tomorrow, so with this server time it is under way.
  KnowServerTime(DateTime::UtcNow());
  auto event = std::make_shared<RaceEvent>();
  event->id = 5;
  event->rawName = "Jam";
  event->typeEnum = RaceEvent::Type::Jam;
  event->tracks = {"forest_loop"};
  event->startDateTime = DateTime::UtcNow() - TimeSpan::FromDays(1);
  event->endDateTime = DateTime::UtcNow() + TimeSpan::FromDays(1);
  struct Case {
    const char* name;
    const char* nationBefore;  // null: none
    const char* shown;         // the nation the popup starts on: the last chosen in this run
    const char* choose;        // the nation chosen in the popup; null: the one shown
    bool back;
    const char* nation;
    const char* region;
    bool opened;
  };
  // The order of the cases counts. The second one continues with SE, and the popup remembers it,
  // so the third starts on SE although the profile is empty again.
  const Case cases[] = {
      {"continue: the one shown", nullptr, "US", nullptr, false, "US", "AK", true},
      {"continue: another nation", nullptr, "US", "SE", false, "SE", "none", true},
      {"back stores nothing", nullptr, "SE", "FI", true, "none", "none", false},
      {"a nation already: no popup", "FI", nullptr, nullptr, false, "FI", "none", true},
  };
  for (const Case& c : cases) {
    // Each case sets the profile anew, as the case before may have stored a nation.
    PlayerData().profile.data.nation = c.nationBefore ? UserNation::GetNation(c.nationBefore) : nullptr;
    PlayerData().profile.data.region = nullptr;
    EventCard* card = EventCard::Make(*menu->jamContent);
    card->gameObject().SetActive(true);
    card->Init(*event, DateTime::UtcNow());
    card->OnClickOpen();
    // The popup shows once its backdrop is captured.
    Frames(30);
    auto* popup = dynamic_cast<SelectNationPopup*>(Popup<>::current());
    // The popup must be there exactly when there was no nation before.
    EXPECT_EQ(popup != nullptr, c.nationBefore == nullptr) << c.name;
    if (popup) {
      EXPECT_EQ(popup->selectedNation()->id, c.shown) << c.name << ": shown first without a nation";
      if (c.choose) popup->SelectNation(c.choose);
      if (c.back)
        popup->OnClickBackButton();
      else
        popup->continueButton->onClick.Invoke();
    }
    Frames(30);
    Settle();
    EXPECT_EQ(NationId(), c.nation) << c.name;
    EXPECT_EQ(RegionId(), c.region) << c.name;
    // The top of the menu stack tells whether the event was opened.
    EXPECT_EQ(Stack().back(), c.opened ? "EventTracksMenu" : "EventsMenu") << c.name;
    if (c.opened) {
      // Closes the tracks menu again, so that the next case starts from the events menu.
      Menu<>::current()->Close();
      Settle();
    }
    engine::Destroy(card->gameObject());
    Frames(1);
  }
}

// The nation in the profile goes before the one remembered in this run: SetUp remembered the US,
// yet the popup starts on SE. Continuing without a change calls the callback once and keeps the
// nation.
TEST_F(NationStepTest, ThePopupShowsThePlayersNation) {
  PlayerData().profile.data.nation = UserNation::GetNation("SE");
  SelectNationPopup* popup = SelectNationPopup::Open();
  ASSERT_TRUE(popup);
  Frames(30);
  EXPECT_EQ(popup->selectedNation()->id, "SE");
  int continued = 0;
  popup->onContinue = [&continued] { ++continued; };
  popup->continueButton->onClick.Invoke();
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(NationId(), "SE");
}

// The device's country is used when it is in the nation table. An unknown code such as ZZ and a
// lookup without a result both end on the US.
TEST_F(NationStepTest, WithoutAChoiceInThisRunTheDevicesCountryIsShown) {
  const struct {
    std::optional<std::string> country;
    const char* shown;
  } cases[] = {{"SE", "SE"}, {"ZZ", "US"}, {std::nullopt, "US"}};
  for (const auto& c : cases) {
    // Captured by value, so the service keeps its own copy when this pass of the loop is over.
    const std::optional<std::string> country = c.country;
    UIServices::Edit([country](UIServices& s) {
      s.findCountryCode = [country](engine::Handle<engine::Component> host) {
        return Tessolt::PromiseFactory::StartNew<std::optional<std::string>>(host, [country] { return country; });
      };
    });
    PlayerData().profile.data.nation = nullptr;
    // An index of -1 stands for no choice yet; the 2 from SetUp would put the US first and hide
    // the lookup.
    Menus().selectNationIndex = -1;
    SelectNationPopup* popup = SelectNationPopup::Open();
    ASSERT_TRUE(popup);
    Frames(30);
    EXPECT_EQ(popup->selectedNation()->id, c.shown) << c.country.value_or("none");
    EXPECT_TRUE(popup->selectScreen->activeSelf());
    // Leaving by the back button stores nothing, so one country does not carry over into the next
    // case.
    popup->OnClickBackButton();
    Frames(30);
  }
  // The services outlive the test, so the replaced lookup is taken out again.
  UIServices::Edit([](UIServices& s) { s.findCountryCode = nullptr; });
}

TEST_F(NationStepTest, AnotherNationStartsOnItsFirstRegionAndANationWithoutNoneIsStored) {
  PlayerData().profile.data.nation = nullptr;
  SelectNationPopup* popup = SelectNationPopup::Open();
  ASSERT_TRUE(popup);
  Frames(30);
  ASSERT_EQ(popup->selectedNation()->id, "US");
  // Index 1 is AL, the second region of the US. An index past the end, such as 7, falls back to
  // the first one, AK.
  popup->OnChangeRegion(1);
  EXPECT_EQ(SelectNationPopup::StatusLine(), "nation US region AL dropdowns on");
  popup->OnChangeRegion(7);
  EXPECT_EQ(SelectNationPopup::StatusLine(), "nation US region AK dropdowns on") << "out of range: the first";
  // Moves off the first region, so that the return to AK after the change of nation can be seen.
  popup->OnChangeRegion(1);
  popup->SelectNation("FI");
  EXPECT_FALSE(popup->regionDropdown->gameObject().activeInHierarchy()) << "Finland has no regions";
  popup->SelectNation("US");
  EXPECT_TRUE(popup->regionDropdown->gameObject().activeInHierarchy());
  EXPECT_EQ(SelectNationPopup::StatusLine(), "nation US region AK dropdowns on");
  popup->OnChangeRegion(1);
  popup->continueButton->onClick.Invoke();
  EXPECT_EQ(NationId(), "US");
  EXPECT_EQ(RegionId(), "AL");
  Frames(30);
  // The back key after a change keeps the stored choice.
  popup = SelectNationPopup::Open();
  ASSERT_TRUE(popup);
  Frames(30);
  EXPECT_EQ(SelectNationPopup::StatusLine(), "nation US region AL dropdowns on");
  // SE is only selected and never confirmed, so the stored US and AL must survive the back button.
  popup->SelectNation("SE");
  popup->OnClickBackButton();
  EXPECT_EQ(NationId(), "US");
  EXPECT_EQ(RegionId(), "AL");
}

// The restriction locks only a nation that is already chosen: its dropdowns are off, but continue
// still stores it. A player without one can choose freely, since there is nothing to switch from.
TEST_F(NationStepTest, DuringTheRestrictionAChosenNationIsFrozenButStillSaved) {
  const DateTime now = DateTime::UtcNow();
  KnowServerTime(now);
  // The dates run from yesterday to tomorrow around the same moment that was given as server time,
  // so the restriction is in force whenever the test runs.
  const std::string config = R"({"settings_restrict_country_switching":true,)"
                             R"("settings_restrict_country_switching_start_date":")" +
                             (now - TimeSpan::FromDays(1)).ToString("yyyy-MM-dd HH:mm") +
                             R"(","settings_restrict_country_switching_end_date":")" +
                             (now + TimeSpan::FromDays(1)).ToString("yyyy-MM-dd HH:mm") + R"("})";
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(config));
  // Makes sure that the restriction has taken hold; without it the first case would show its
  // dropdowns on.
  ASSERT_FALSE(SelectNationPopup::IsCountrySwitchingEnabled());
  const struct {
    const char* nation;
    const char* line;
  } cases[] = {{"SE", "nation SE region none dropdowns off"}, {nullptr, "nation US region AK dropdowns on"}};
  for (const auto& c : cases) {
    PlayerData().profile.data.nation = c.nation ? UserNation::GetNation(c.nation) : nullptr;
    Menus().selectNationIndex = -1;  // the popup's first opening in this run
    SelectNationPopup* popup = SelectNationPopup::Open();
    ASSERT_TRUE(popup);
    Frames(30);
    EXPECT_EQ(SelectNationPopup::StatusLine(), c.line);
    popup->continueButton->onClick.Invoke();
    EXPECT_EQ(NationId(), c.nation ? c.nation : "US");
    Frames(30);
  }
}

}  // namespace
}  // namespace mainmenutest
