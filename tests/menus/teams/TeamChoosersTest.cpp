// The team forms' nation, language and sled power choosers: the settings tab shows the team's own
// choice (a power stepped down to its tier's minimum, an unknown nation or language read as any)
// and sends what they show; the creation form sends the chosen nation's id, language and tier.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/teams/CreateTeamPopup.h"
#include "menus/teams/ManageTeamMembersPopup.h"
#include "net/Credential.h"
#include "net/DevAnswers.h"
#include "net/NetObjects.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/nations/UserNation.h"

namespace mainmenutest {
namespace {

// Opens the real team popups over the main menu, with canned server answers, and checks the
// choosers by the requests that go out. Requests are logged as JSON lines in the persistent data
// directory; Sent reads them back by the end of their path and ForgetSent deletes the log. SetUp
// must build the nation table and register both popup templates before a popup is opened, and
// TearDown clears the answers, the credential and the table, which are global.
class TeamChoosersTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    // Three nations are enough to tell a chosen one from its neighbours; any other code, such as
    // XX, is unknown to the choosers.
    const std::string nations = "FI,Finland,Suomi\nNO,Norway,Norge\nSE,Sweden,Sverige\n";
    const auto built = UserNation::BuildTable(std::vector<uint8_t>(nations.begin(), nations.end()), {});
    ASSERT_TRUE(built) << built.error();
    ManageTeamMembersPopup::RegisterTemplate();
    CreateTeamPopup::RegisterTemplate();
    Menu<MainMenu>::OpenImmediate();
    ASSERT_TRUE(Settle());
  }
  void TearDown() override {
    ZarnNet::DevAnswers::Clear();
    ZarnNet::Net().credential = nullptr;
    UserNation::Unload();
    MainMenuTest::TearDown();
  }
  // The data of the requests sent to paths ending in `name`, in order.
  static std::vector<nlohmann::json> Sent(const std::string& name) {
    std::vector<nlohmann::json> out;
    std::ifstream in(std::filesystem::path(engine::Application::PersistentDataPath()) / "dev-requests.jsonl");
    for (std::string line; std::getline(in, line);) {
      const auto j = nlohmann::json::parse(line);
      const std::string path = j.at("path").get<std::string>();
      // The length is compared first because the subtraction is unsigned: for a path shorter than
      // the name it would wrap to a huge position and compare would throw.
      if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
        out.push_back(j.at("data"));
    }
    return out;
  }
  // The log grows across the rows of a test, so without this the second row would find two
  // requests instead of one. Removing a file that does not exist is not an error.
  static void ForgetSent() {
    std::filesystem::remove(std::filesystem::path(engine::Application::PersistentDataPath()) / "dev-requests.jsonl");
  }
};

TEST_F(TeamChoosersTest, TheSettingsTabShowsTheTeamsChoiceAndSendsWhatItShows) {
  struct Case {
    const char* country;
    const char* language;
    int minBikePower;
    const char* sentCountry;
    const char* sentLanguage;
    int sentPower;
  };
  // A power between two tiers steps down: 2000 lies between 1849 and the 2287 of the next tier, so
  // 1849 is sent.
  const Case cases[] = {
      {"NO", "en", 1849, "NO", "en", 1849},
      {"SE", "en", 2000, "SE", "en", 1849},  // inside tier 3: its minimum
      {"", "", 0, "", "", 0},
      {"XX", "klingon", 99999, "", "", 3409},  // unknown: left on any; past the table: the last tier
  };
  // Use returns an empty optional when the answers are accepted, so anything else stops the test
  // here.
  ASSERT_EQ(ZarnNet::DevAnswers::Use({{"updateteam", {{"team", {{"teamId", "t1"}, {"teamName", "Northern"}}}}}}),
            std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    ForgetSent();
    ManageTeamMembersPopup::Team team;
    team.teamId = "t1";
    team.teamName = "Northern";
    team.teamCountry = c.country;
    team.language = c.language;
    team.minBikePower = c.minBikePower;
    std::vector<ManageTeamMembersPopup::Member> members;
    ManageTeamMembersPopup* popup = ManageTeamMembersPopup::Open();
    ASSERT_TRUE(popup);
    popup->Init(team, members, nullptr);
    Frames(3);
    popup->OnClickShowManageTeamInfoTab();
    Frames(2);
    // No chooser is touched before this click, so the request shows what Init and the tab put into
    // them.
    popup->OnClickUpdateTeamInfo();
    Frames(3);
    const auto sent = Sent("updateteam");
    ASSERT_EQ(sent.size(), 1u);
    // The fallback "?" tells a field left out of the request from the empty string that stands for
    // any.
    EXPECT_EQ(sent[0].value("teamCountry", "?"), c.sentCountry);
    EXPECT_EQ(sent[0].value("language", "?"), c.sentLanguage);
    EXPECT_EQ(sent[0].value("minBikePower", -1), c.sentPower);
    // Each row opens its own popup, so the one just used is destroyed and frames run before the
    // next Open.
    Popup<>::DestroyAll();
    Frames(2);
  }
}

TEST_F(TeamChoosersTest, TheCreationFormSendsTheChosenNationLanguageAndTier) {
  ASSERT_EQ(ZarnNet::DevAnswers::Use({{"createteam", {{"team", {{"teamId", "t2"}, {"teamName", "IceRiders"}}}}}}),
            std::nullopt);
  PlayerData().wallet().EarnSoft(1000, std::string("test"));
  // The credential sits in the global network object and is taken away again in TearDown.
  ZarnNet::Net().credential =
      std::make_shared<ZarnNet::Credential>("u-7", "Frosty", "pw", ZarnNet::Authentication::User);
  CreateTeamPopup* popup = CreateTeamPopup::Open();
  ASSERT_TRUE(popup);
  Frames(3);
  ASSERT_TRUE(popup->nationSelector && popup->languageSelector && popup->bikePowerSelector);
  // Entry 0 of the nation and language choosers is "any".
  ASSERT_EQ(popup->nationSelector->dropdown->options().size(), 4u);
  // With nothing chosen, the nation is a null pointer and the language an empty optional.
  EXPECT_EQ(popup->nationSelector->selectedNation(), nullptr);
  EXPECT_EQ(popup->languageSelector->selectedLanguage(), std::nullopt);
  // Entry 0 is any, followed by Finland, Norway and Sweden, so 3 selects Sweden and SE is expected
  // in the request.
  popup->nationSelector->dropdown->SetValue(3);
  popup->languageSelector->SelectLanguage("en");
  popup->bikePowerSelector->SelectTier(4);
  popup->nameInput->SetText("IceRiders");
  popup->messageInput->SetText("Friendly");
  popup->OnClickCreateTeam();
  Frames(3);
  const auto sent = Sent("createteam");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].value("teamCountry", "?"), "SE");
  EXPECT_EQ(sent[0].value("language", "?"), "en");
  // The form sends the minimum power of tier 4, not the tier number.
  EXPECT_EQ(sent[0].value("minBikePower", -1), 2287);
}

}  // namespace
}  // namespace mainmenutest
