// The team widgets: the logo catalogue's lookups and fallbacks, the logo's colours, the makers'
// team and the feature switch, the name label's two forms and its first activation, the
// friends' counter and the online dot.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Text.h"
#include "net/endpoints/TeamRecords.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"
#include "ui/teams/FriendCounter.h"
#include "ui/teams/OnlineDot.h"
#include "ui/teams/TeamLogo.h"
#include "ui/teams/TeamLogosList.h"
#include "ui/teams/TeamUserNameAndLogoLabel.h"
#include "ui/widgets/ProfilePicture.h"
#include "ui/widgets/WidgetTest.h"

namespace {

using ZarnNet::API::Keltrin::Team;

// Carries only a name, because the tests tell sprites apart by name alone.
engine::SpriteRef Sprite(const std::string& name) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = name;
  return s;
}

// Order matters here: the first icon (Wolf) and the first background (Shield) are what a failed
// lookup falls back to. Eagle and Panther must also be present, since names holding "falcon" or
// "panther" are expected to lead to them. The two makers' sprites sit outside both lists.
std::shared_ptr<TeamLogosList> Catalogue() {
  auto list = std::make_shared<TeamLogosList>();
  for (const char* n : {"Wolf_TeamIcon", "Eagle_TeamIcon", "Panther_TeamIcon", "Star_TeamIcon"})
    list->logoIcons.push_back(Sprite(n));
  for (const char* n : {"Shield_TeamBackground", "Circle_TeamBackground"}) list->logoBackgrounds.push_back(Sprite(n));
  list->zarnothLogo = Sprite("makers");
  list->zarnothLogoLarge = Sprite("makers_large");
  return list;
}

// A null sprite reads as "none", so a case table can expect a missing sprite as plain text and
// nothing is dereferenced.
std::string Name(const engine::SpriteRef& s) { return s ? s->name : "none"; }

// Each test starts with teams switched on and builds its own widgets on the canvas. Tests of the
// switch call Teams(false) and must do so before the call they check, as the widgets are set up
// under the value current at that moment.
class TeamWidgetsTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    Teams(true);
  }
  // The flag is captured by value because the stored function is called long after this method has
  // returned.
  void Teams(bool on) {
    UIServices::Edit([on](UIServices& s) { s.areTeamsEnabled = [on] { return on; }; });
  }
  // The logo gets its own small catalogue, so the expected fallbacks are those of Catalogue() and
  // not those of the shipped list.
  TeamLogo* Logo() {
    TeamLogo* logo = TeamLogo::Make(canvas->transform(), {.name = "Logo", .size = {64, 64}});
    logo->teamLogoList = Catalogue();
    return logo;
  }
  ServicesScope<UIServices> services_;
};

TEST_F(TeamWidgetsTest, IconsAndBackgroundsAreFoundByNameWithTheirFallbacks) {
  const auto list = Catalogue();
  struct Case {
    const char* name;
    const char* icon;
    const char* background;
  };
  // Each name is put to both lookups. "Old_FALCON_logo" matches no icon exactly, but holds
  // "falcon" in some letter case and so gives Eagle; the background lookup has no such rule and
  // gives Shield. The makers' name is also matched in any letter case, and has no background at
  // all.
  const Case cases[] = {
      {"Star_TeamIcon", "Star_TeamIcon", "Shield_TeamBackground"},
      {"", "Wolf_TeamIcon", "Shield_TeamBackground"},
      {"star_teamicon", "Wolf_TeamIcon", "Shield_TeamBackground"},  // names match exactly
      {"Circle_TeamBackground", "Wolf_TeamIcon", "Circle_TeamBackground"},
      {"Old_FALCON_logo", "Eagle_TeamIcon", "Shield_TeamBackground"},
      {"PANTHER_ICON_TEST", "Panther_TeamIcon", "Shield_TeamBackground"},
      {"ZarNoth", "makers", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Name(list->GetTeamLogoIconSprite(c.name)), c.icon) << c.name;
    EXPECT_EQ(Name(list->GetTeamLogoBackgroundSprite(c.name)), c.background) << c.name;
  }
  EXPECT_EQ(list->GetFallbackIconName(), "Wolf_TeamIcon");
  EXPECT_EQ(list->GetFallbackBackgroundName(), "Shield_TeamBackground");
  // With no entries there is no first one to fall back to, so the lookups give null and the
  // fallback name is empty.
  const TeamLogosList empty;
  EXPECT_EQ(empty.GetTeamLogoIconSprite("Star_TeamIcon"), nullptr);
  EXPECT_EQ(empty.GetTeamLogoBackgroundSprite(""), nullptr);
  EXPECT_EQ(empty.GetFallbackIconName(), "");
}

TEST_F(TeamWidgetsTest, TheShippedCatalogueHasEveryLogoInBothSizes) {
  const auto& shipped = *TeamLogosList::Shipped();
  // The counts are exact, so adding or removing a shipped logo means changing them here too.
  ASSERT_EQ(shipped.logoIcons.size(), 12u);
  ASSERT_EQ(shipped.logoBackgrounds.size(), 8u);
  EXPECT_TRUE(shipped.zarnothLogo && shipped.zarnothLogoLarge);
  // The large sprite is looked up by the small one's own name, so each shipped icon needs a large
  // counterpart under the same name.
  for (const auto& icon : shipped.logoIcons) EXPECT_TRUE(TeamLogosList::LoadLarge("LargeTeamIcons", icon->name));
  for (const auto& bg : shipped.logoBackgrounds)
    EXPECT_TRUE(TeamLogosList::LoadLarge("LargeTeamBackgrounds", bg->name));
  // Older records' names reach shipped icons.
  EXPECT_EQ(Name(shipped.GetTeamLogoIconSprite("falcon")), "Eagle_TeamIcon");
  EXPECT_EQ(Name(shipped.GetTeamLogoIconSprite("panther_icon_test")), "Panther_TeamIcon");
}

TEST_F(TeamWidgetsTest, TheLogoForcesAnOpaqueBackgroundKeepsTheIconsAlphaAndDrawsTheMakersOwn) {
  TeamLogo* logo = Logo();
  // Both colours come in with alpha 0.3. The background's is raised to 1 while its blue stays 0.6,
  // and the icon keeps its 0.3.
  logo->Init("", "t1", "Frost", "Star_TeamIcon", "Circle_TeamBackground", {0.2f, 0.4f, 0.6f, 0.3f}, {1, 0.5f, 0, 0.3f});
  EXPECT_TRUE(logo->gameObject().activeSelf());
  EXPECT_EQ(logo->teamId, "t1");
  EXPECT_EQ(Name(logo->iconImage->sprite), "Star_TeamIcon");
  EXPECT_EQ(Name(logo->bgImage->sprite), "Circle_TeamBackground");
  EXPECT_FLOAT_EQ(logo->bgImage->color.a, 1);
  EXPECT_FLOAT_EQ(logo->bgImage->color.b, 0.6f);
  EXPECT_FLOAT_EQ(logo->iconImage->color.a, 0.3f);

  // A leaderboard row's team with no icon name shows the first icon.
  logo->Init("", "t2", "Frost", "", "", {0, 0, 0, 1}, {1, 1, 1, 1});
  EXPECT_EQ(Name(logo->iconImage->sprite), "Wolf_TeamIcon");

  // The team's name decides here: the icon and background names passed along are ignored. The
  // icon's colour is ignored as well, as red goes in as 0 and alpha as 0.5, yet both are expected
  // to be 1, which leaves the makers' sprite untinted.
  logo->Init("", "t3", "ZARNOTH", "Star_TeamIcon", "Circle_TeamBackground", {1, 0, 0, 1}, {0, 1, 0, 0.5f});
  EXPECT_EQ(Name(logo->iconImage->sprite), "makers");
  EXPECT_EQ(logo->bgImage->sprite, nullptr);
  EXPECT_FLOAT_EQ(logo->bgImage->color.a, 0);
  EXPECT_FLOAT_EQ(logo->iconImage->color.g, 1);
  EXPECT_FLOAT_EQ(logo->iconImage->color.r, 1);
  EXPECT_FLOAT_EQ(logo->iconImage->color.a, 1);

  // An empty team name hides the whole logo, even though an id and a valid icon name are given.
  logo->Init("", "t4", "", "Star_TeamIcon", "", {}, {});
  EXPECT_FALSE(logo->gameObject().activeSelf());

  // Teams off: no team at all, and no id to tap.
  Teams(false);
  // The id t1 was read back above, so the empty id expected here means that Init clears an old id
  // when teams are off. Without that, a tap could still open the earlier team.
  logo->Init("SE", "t5", "Frost", "Star_TeamIcon", "", {}, {});
  EXPECT_FALSE(logo->gameObject().activeSelf());
  EXPECT_EQ(logo->teamId, "");
}

TEST_F(TeamWidgetsTest, TheLargeLogoFallsBackToTheFirstNamesWithAWarning) {
  // No catalogue is set, because large sprites are loaded from resources. That is why the fallback
  // expected below is Eagle and not the Wolf of Catalogue().
  TeamLogo* logo = TeamLogo::Make(canvas->transform(), {.name = "Large", .size = {128, 128}});
  // InitWithLargeIcon takes no id, so it has to leave the one already on the logo alone.
  logo->teamId = "kept";
  // The capture must exist before the call, or the warning would be logged unseen.
  engine::LogCapture log;
  logo->InitWithLargeIcon("", "Frost", "No_Such_Icon", "TeamBackground_Hexagon", {0, 0, 1, 0.2f}, {1, 1, 1, 1});
  EXPECT_EQ(logo->teamId, "kept");
  EXPECT_TRUE(logo->iconImage->enabled());
  EXPECT_EQ(Name(logo->iconImage->sprite), "LargeTeamIcons_Eagle_TeamIcon");
  EXPECT_EQ(Name(logo->bgImage->sprite), "LargeTeamBackgrounds_TeamBackground_Hexagon");
  EXPECT_FLOAT_EQ(logo->bgImage->color.a, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Failed to load team logo from resources! Tried to load No_Such_Icon, using "
                           "fallback icon instead"));
  // For an empty team name this method switches off the two images, and that is what is checked,
  // where the test of Init checks that the object is inactive.
  logo->InitWithLargeIcon("", "", "Star_TeamIcon", "", {}, {});
  EXPECT_FALSE(logo->iconImage->enabled());
  EXPECT_FALSE(logo->bgImage->enabled());
}

TEST_F(TeamWidgetsTest, TheNameLabelShowsTheTeamPartByTheRecordsIdOrTheRowsName) {
  TeamUserNameAndLogoLabel* label =
      TeamUserNameAndLogoLabel::Make(canvas->transform(), {.name = "Name", .size = {400, 60}}, {});
  label->teamLogo->teamLogoList = Catalogue();
  EXPECT_EQ(label->ShownText(), "???");  // first activation, nothing set

  Team named;
  named.teamName = "Frost";  // a name without an id
  // The setter is a function because the label has two overloads to cover: one takes a team
  // record, the other the separate strings of a row.
  struct Case {
    const char* what;
    bool teams;
    std::function<void()> set;
    const char* shown;
    bool logoShown;
    const char* tapId;
  };
  // The two overloads decide differently. A record shows its team only with an id, so "Frost"
  // without one gives plain "ana". A row goes by the team's name, so "Frost" with an empty id
  // still gives "bea [Frost]", only with nothing to tap. The "zz" in that row is no hex colour and
  // must not keep the team from showing.
  const Case cases[] = {
      {"record with an id", true,
       [&] {
         // This record dies when the lambda returns, before the checks run, so the label must have
         // taken all it shows by then.
         Team t("id7", "Frost");
         label->SetUsername("ana", &t);
       },
       "ana [Frost]", true, "id7"},
      {"record without an id", true, [&] { label->SetUsername("ana", &named); }, "ana", false, ""},
      {"no record", true, [&] { label->SetUsername("ana", nullptr); }, "ana", false, ""},
      {"row with a name but no id", true,
       [&] { label->SetUsername("bea", "", "Frost", "Star_TeamIcon", "", "ff0000", "zz"); }, "bea [Frost]", true, ""},
      {"row without a team", true, [&] { label->SetUsername("bea", "id", "", "Star_TeamIcon", "", "", ""); }, "bea",
       false, ""},
      {"teams off", false,
       [&] {
         Team t("id7", "Frost");
         label->SetUsername("cid", &t);
       },
       "cid", false, ""},
      {"teams off, row", false, [&] { label->SetUsername("cid", "id7", "Frost", "", "", "", ""); }, "cid", false, ""},
  };
  for (const Case& c : cases) {
    // The switch is set before the label, since the label chooses its form while the name is being
    // set.
    Teams(c.teams);
    // Cleared so that an id left by the case before, such as "id7", can't pass for one set by this
    // case.
    label->teamLogo->teamId.clear();
    c.set();
    EXPECT_TRUE(label->hasBeenSet) << c.what;
    EXPECT_EQ(label->ShownText(), c.shown) << c.what;
    EXPECT_EQ(label->teamLogo->gameObject().activeSelf(), c.logoShown) << c.what;
    EXPECT_EQ(label->teamLogo->teamId, c.tapId) << c.what;
  }

  // A name change keeps the layout; the colour reaches every text.
  Teams(true);
  // The label is put into its form with a team first, so the next call has something to keep: only
  // the user's part may change, from "bea" to "bea_2".
  label->SetUsername("bea", "id", "Frost", "", "", "", "");
  label->SetUsernameKeepTeam("bea_2");
  EXPECT_EQ(label->ShownText(), "bea_2 [Frost]");
  label->SetTextColor({1, 0, 0, 1});
  // One form uses a single name text and the other a pair. All three must take the colour,
  // whichever form is showing, or a later switch of form would bring back the old one.
  for (engine::Text* t : {label->nameLabel, label->teamUsernameLabel, label->teamNameLabel})
    EXPECT_FLOAT_EQ(t->color.g, 0);
}

TEST_F(TeamWidgetsTest, TappingALogoOpensTheTeamOnlyWithAnId) {
  std::vector<std::string> opened;
  UIServices::Edit([&](UIServices& s) { s.openTeamInfo = [&](const std::string& id) { opened.push_back(id); }; });
  TeamLogo* logo = Logo();
  // The first tap has a team but no id and must open nothing; the list at the end holds t9 alone,
  // which proves both taps at once.
  logo->Init("", "", "Frost", "", "", {}, {});
  logo->ShowTeamInfoPopup();
  logo->Init("", "t9", "Frost", "", "", {}, {});
  logo->ShowTeamInfoPopup();
  EXPECT_EQ(opened, std::vector<std::string>{"t9"});
}

TEST_F(TeamWidgetsTest, TheFriendCounterShowsTheFirstPictureAndTheOthersAsACount) {
  auto root = engine::CreateUIObject("Counter", &canvas->transform());
  auto* counter = root->AddComponent<FriendCounter>();
  counter->profilePicture = root->AddComponent<ProfilePicture>();
  counter->profilePicture->avatarImage =
      engine::CreateUIObject("Avatar", &root->transform())->AddComponent<engine::RawImage>();
  counter->moreFriendsRoot = &*engine::CreateUIObject("More", &root->transform());
  counter->friendCountLabel = counter->moreFriendsRoot->AddComponent<engine::Text>();
  struct Case {
    // No list at all and an empty list are separate inputs with the same result: no picture and no
    // badge.
    std::optional<std::vector<std::string>> friends;
    bool avatar, badge;
    const char* count;
  };
  // The first friend is the picture and the badge counts the rest: three friends give 3 - 1 = 2,
  // shown as "+2". A single friend leaves none to count, so the badge stays hidden.
  const Case cases[] = {{std::nullopt, false, false, ""},
                        {std::vector<std::string>{}, false, false, ""},
                        {std::vector<std::string>{"u1"}, true, false, ""},
                        {std::vector<std::string>{"u1", "u2", "u3"}, true, true, "+2"}};
  for (const Case& c : cases) {
    // Emptied before each call, so the text compared below can't be a count kept from the case
    // before.
    counter->friendCountLabel->SetText("");
    counter->Init(engine::Handle<engine::Component>(counter), c.friends);
    EXPECT_EQ(counter->profilePicture->avatarImage->enabled(), c.avatar);
    EXPECT_EQ(counter->moreFriendsRoot->activeSelf(), c.badge);
    EXPECT_EQ(counter->friendCountLabel->text(), c.count);
  }
}

TEST_F(TeamWidgetsTest, TheOnlineDotIsHiddenUntilAStatusAndGreenOnlyWithinTenMinutes) {
  auto root = engine::CreateUIObject("Dot", &canvas->transform());
  auto* image = engine::CreateUIObject("Image", &root->transform())->AddComponent<engine::Image>();
  auto* dot = root->AddComponent<OnlineDot>();
  dot->dotImage = image;
  // One frame passes first, so that whatever the dot does at its start is over before a status is
  // set.
  engine::Engine::StepFrame();
  using Status = ZarnNet::LastOnline::LastOnlineStatus;
  // Both times are in the status itself, so the result depends on their difference in milliseconds
  // and not on the clock of the machine running the test.
  auto status = [](int64_t ago) {
    auto s = std::make_shared<Status>();
    s->nowTimestamp = 1'000'000'000;
    s->lastOnlineTimestamp = s->nowTimestamp - ago;
    s->timestampExists = true;
    return s;
  };
  struct Case {
    std::shared_ptr<const Status> status;
    bool online;
  };
  // Ten minutes are 600,000 ms and the limit itself is already offline: 599,999 is online, 600,000
  // is not. A null status counts as offline, but the dot is still shown.
  const Case cases[] = {{status(599'999), true}, {status(600'000), false}, {nullptr, false}};
  for (const Case& c : cases) {
    dot->SetStatus(c.status);
    EXPECT_TRUE(image->gameObject().activeSelf());
    // Only red is compared, so the check can tell the states apart only while the two colours
    // differ in red.
    EXPECT_EQ(image->color.r, (c.online ? dot->onlineColor : dot->offlineColor).r);
  }
}

}  // namespace
