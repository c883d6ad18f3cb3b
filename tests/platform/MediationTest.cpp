// The simulated advert network: set-up, loads with fill and delay, shows that count down on the
// seconds they are given, the reward before the close, an early close, its failures, and what it
// writes to ads.jsonl.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Log.h"
#include "platform/PlatformServices.h"
#include "platform/ads/Mediation.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using platform::AdKind;
using platform::Mediation;

// Each test runs against its own temporary directory, which holds both the script the network
// reads and the ads.jsonl it writes. Two recorders split the results: events_ gathers what the
// service tells its handlers, drawn_ gathers the calls that show or hide an advert on screen. Time
// passes only through the seconds given to Poll, so no test waits for a real clock. A test that
// needs a script writes it before it calls Make or Ready.
class MediationTest : public ::testing::Test {
 protected:
  ServicesScope<platform::PlatformServices> services;

  void SetUp() override {
    // The data path is static state shared by the whole process, so the previous value is kept
    // here for TearDown to put back; otherwise later tests would inherit a path into this test's
    // directory.
    old_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    services->showAdvert = [this](const platform::AdvertView& v) {
      drawn_.push_back(std::string("show ") + platform::ToString(v.kind) + " " + v.placement);
    };
    services->hideAdvert = [this] { drawn_.push_back("hide"); };
  }
  void TearDown() override { engine::Application::SetPersistentDataPath(old_); }

  // Replaces any earlier script. The stream is a temporary, so it is flushed and closed when the
  // statement ends and the text is on disk before the next call.
  void Script(const std::string& text) const { std::ofstream(dir_ / "ad-network.json", std::ios::trunc) << text; }

  // A fresh service with every notification of both kinds written to events_.
  std::unique_ptr<Mediation> Make() {
    auto m = platform::MakeLocalMediation();
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
      // The handlers outlive this loop pass, so they capture k by value; a reference would dangle
      // once the pass ends.
      const std::string k = platform::ToString(kind);
      platform::MediationHandlers h;
      h.loaded = [this, k](const std::string& unit, const auto&) { events_.push_back(k + " loaded " + unit); };
      h.loadFailed = [this, k](const std::string& unit, const platform::MediationError& e) {
        events_.push_back(k + " loadFailed " + unit + " " + std::to_string(e.code));
      };
      h.displayed = [this, k](const std::string&, const auto& info) {
        events_.push_back(k + " displayed " + info.placement);
      };
      h.displayFailed = [this, k](const std::string&, const platform::MediationError& e, const auto&) {
        events_.push_back(k + " displayFailed " + e.message);
      };
      h.hidden = [this, k](const std::string&, const auto&) { events_.push_back(k + " hidden"); };
      h.revenuePaid = [this, k](const std::string&, const platform::MediationAdInfo& info) {
        // std::to_string prints a double with six decimals, so a revenue of 0.012 is recorded as
        // "0.012000".
        events_.push_back(k + " revenue " + std::to_string(info.revenue) + " " + info.networkName);
      };
      h.receivedReward = [this, k](const std::string&, const auto&, const auto&) { events_.push_back(k + " reward"); };
      m->SetHandlers(kind, std::move(h));
    }
    return m;
  }
  // Initialised (the answer comes on the first poll).
  std::unique_ptr<Mediation> Ready() {
    // Suits only scripts that answer set-up without a delay: Poll(0) must be enough to finish it.
    // Tests of a delayed or failing set-up start from Make instead.
    auto m = Make();
    bool told = false;
    m->AddInitializedHandler([&] { told = true; });
    m->Initialize();
    EXPECT_FALSE(m->isInitialized());
    m->Poll(0);
    EXPECT_TRUE(told);
    EXPECT_TRUE(m->isInitialized());
    return m;
  }
  // Gives an empty vector when the log does not exist; a line that is not valid JSON throws and so
  // fails the test.
  std::vector<nlohmann::json> Lines() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir_ / "ads.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // Empties the record as it returns it, so each check covers only what arrived since the previous
  // Take.
  std::vector<std::string> Take() { return std::exchange(events_, {}); }

  testkit::TempDir dir_{"mediation"};
  std::string old_;
  std::vector<std::string> events_, drawn_;
};

using Events = std::vector<std::string>;

TEST_F(MediationTest, AnInterstitialLoadsShowsItsSecondsAndClosesItself) {
  engine::LogCapture log;
  auto m = Ready();
  m->Load(AdKind::Interstitial, "inter");
  // No script is written here, so this runs on the default settings: the load answers once two
  // polls of 0.5 have added up to 1 second.
  m->Poll(0.5);
  EXPECT_FALSE(m->IsReady(AdKind::Interstitial, "inter"));
  m->Poll(0.5);
  EXPECT_EQ(Take(), Events{"interstitial loaded inter"});
  EXPECT_TRUE(m->IsReady(AdKind::Interstitial, "inter"));
  EXPECT_FALSE(m->IsReady(AdKind::Rewarded, "inter"));

  m->Show(AdKind::Interstitial, "inter", "level_complete");
  EXPECT_TRUE(events_.empty()) << "notifications wait for a poll";
  EXPECT_EQ(drawn_, Events{"show interstitial level_complete"});
  ASSERT_TRUE(m->showing());
  EXPECT_EQ(m->showing()->seconds, 5);
  EXPECT_FALSE(m->IsReady(AdKind::Interstitial, "inter")) << "a shown advert is used up";
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "Advert shown: interstitial level_complete 5 s, revenue 0.012 USD (Glimra Test Network)"));

  m->Poll(4.9);
  EXPECT_EQ(Take(),
            (Events{"interstitial displayed level_complete", "interstitial revenue 0.012000 Glimra Test Network"}));
  // Compared with a tolerance because 5 - 4.9 is not exactly 0.1 in binary; it comes out slightly
  // smaller, so the next poll of 0.1 still covers what is left.
  EXPECT_NEAR(m->secondsLeft(), 0.1, 1e-9);
  m->Poll(0.1);
  EXPECT_EQ(Take(), Events{"interstitial hidden"}) << "no reward for an interstitial";
  EXPECT_FALSE(m->showing());
  EXPECT_EQ(drawn_.back(), "hide");

  const auto lines = Lines();
  // One line each for the set-up, the load, the show and the revenue; the close adds none.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["call"], "initialize");
  EXPECT_EQ(lines[1]["call"], "load");
  EXPECT_EQ(lines[1]["kind"], "interstitial");
  EXPECT_EQ(lines[2]["call"], "show");
  EXPECT_EQ(lines[2]["placement"], "level_complete");
  EXPECT_EQ(lines[3]["revenue"], 0.012);
  EXPECT_EQ(lines[3]["currency"], "USD");
  EXPECT_EQ(lines[3]["network"], "Glimra Test Network");
  for (const auto& l : lines) EXPECT_TRUE(l.contains("time"));
}

TEST_F(MediationTest, ARewardedAdvertRewardsBeforeItClosesAndAnEarlyCloseDoesNot) {
  Script(R"({"network":"Net","rewarded":{"seconds":15,"loadDelay":0,"revenue":0.5}})");
  struct Case {
    const char* name;
    double runFor;
    bool dismiss;
    Events after;
  };
  // With 15 scripted seconds, running for 15 ends the advert by itself, while 14 leaves one second
  // and needs Dismiss. The lists are compared in order, so a reward told after the close would
  // fail the first case.
  const Case cases[] = {
      {"ran its time", 15, false, {"rewarded reward", "rewarded hidden"}},
      {"closed at 14 s", 14, true, {"rewarded hidden"}},
      {"closed at once", 0, true, {"rewarded hidden"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = Ready();
    m->Load(AdKind::Rewarded, "rw");
    m->Poll(0);
    m->Show(AdKind::Rewarded, "rw", "main_menu_reward");
    m->Poll(0);
    EXPECT_EQ(Take(),
              (Events{"rewarded loaded rw", "rewarded displayed main_menu_reward", "rewarded revenue 0.500000 Net"}));
    m->Poll(c.runFor);
    if (c.dismiss) {
      EXPECT_TRUE(m->showing());
      m->Dismiss();
      EXPECT_FALSE(m->showing());
      EXPECT_TRUE(events_.empty()) << "the close is told on the next poll";
      m->Poll(0);
    }
    EXPECT_EQ(Take(), c.after);
    m->Dismiss();  // nothing shows: nothing happens
    m->Poll(1);
    EXPECT_TRUE(Take().empty());
  }
}

TEST_F(MediationTest, FillSpreadsItsFailuresEvenly) {
  struct Case {
    const char* fill;
    const char* outcomes;  // 1 loaded, 0 no fill, per load
  };
  // Load n fills when the whole part of n × fill goes up. For 0.75 the products are 0.75, 1.5,
  // 2.25 and 3, whole parts 0, 1, 2, 3, hence "0111"; for 0.5 they are 0, 1, 1, 2, hence "0101".
  // The result is fixed, with no chance involved.
  const Case cases[] = {{"1", "1111"}, {"0", "0000"}, {"0.5", "0101"}, {"0.75", "0111"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fill);
    Script(std::string(R"({"interstitial":{"loadDelay":2,"fill":)") + c.fill + "}}");
    auto m = Ready();
    std::string got;
    for (int i = 0; i < 4; ++i) {
      m->Load(AdKind::Interstitial, "inter");
      m->Poll(1.5);
      EXPECT_TRUE(events_.empty()) << "answers after the load delay";
      m->Poll(0.5);
      auto e = Take();
      ASSERT_EQ(e.size(), 1u);
      got += e[0] == "interstitial loaded inter" ? '1' : '0';
      if (got.back() == '0') {
        EXPECT_EQ(e[0], "interstitial loadFailed inter 204");
      }
      // Uses the loaded advert up and drains its notifications, so the next load starts with
      // nothing ready and again yields exactly one event.
      if (m->IsReady(AdKind::Interstitial, "inter")) {
        m->Show(AdKind::Interstitial, "inter", "p");
        m->Dismiss();
        m->Poll(0);
        Take();
      }
    }
    EXPECT_EQ(got, c.outcomes);
  }
}

TEST_F(MediationTest, ShowsThatCannotDisplayFailOnThePoll) {
  Script(R"({"interstitial":{"loadDelay":0},"rewarded":{"loadDelay":0,"displayFailures":1}})");
  auto m = Ready();
  m->Show(AdKind::Interstitial, "inter", "level_complete");
  m->Poll(0);
  EXPECT_EQ(Take(), Events{"interstitial displayFailed No advert is ready"});

  m->Load(AdKind::Rewarded, "rw");
  // This interstitial stays loaded through the rewarded shows below, so that its later refusal can
  // only come from another advert being on screen.
  m->Load(AdKind::Interstitial, "inter");
  m->Poll(0);
  Take();
  m->Show(AdKind::Rewarded, "rw", "main_menu_reward");
  m->Poll(0);
  EXPECT_EQ(Take(), Events{"rewarded displayFailed The advert failed to display"});
  EXPECT_FALSE(m->IsReady(AdKind::Rewarded, "rw")) << "a failed show uses the advert up";
  EXPECT_FALSE(m->showing());

  // displayFailures is 1, so only the first rewarded show fails; this second one, after a fresh
  // load, goes through.
  m->Load(AdKind::Rewarded, "rw");
  m->Poll(0);
  m->Show(AdKind::Rewarded, "rw", "main_menu_reward");
  m->Show(AdKind::Interstitial, "inter", "level_complete");
  m->Poll(0);
  const auto e = Take();
  // Searched for rather than compared whole, because the same poll also reports the rewarded
  // advert that did display.
  EXPECT_NE(std::find(e.begin(), e.end(), "interstitial displayFailed Another advert is showing"), e.end());
  EXPECT_TRUE(m->IsReady(AdKind::Interstitial, "inter")) << "refused before it was taken";
  EXPECT_EQ(m->showing()->kind, AdKind::Rewarded);
}

TEST_F(MediationTest, ALoadThatNeverAnswersStaysInFlight) {
  Script(R"({"rewarded":{"loadNeverAnswers":true}})");
  auto m = Ready();
  m->Load(AdKind::Rewarded, "rw");
  m->Poll(3600);
  // A second request while the first is pending brings no answer either, not even a failure.
  m->Load(AdKind::Rewarded, "rw");
  m->Poll(3600);
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(m->IsReady(AdKind::Rewarded, "rw"));
}

TEST_F(MediationTest, ABadScriptOrAFailingNetworkNeverInitialises) {
  // Each pair is a script and a piece of the message it must log. The first five are rejected for
  // their content; the last is well formed but tells the network not to answer.
  const std::pair<const char*, const char*> cases[] = {
      {"not json", "ad-network.json: "},
      {"[1]", "not an object"},
      {R"({"interstitial":{"fill":1.5}})", "\"fill\" is outside"},
      {R"({"rewarded":{"seconds":"15"}})", "\"seconds\" is not a number"},
      {R"({"network":""})", "\"network\""},
      {R"({"initFails":true})", "does not answer"},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    Script(text);
    engine::LogCapture log;
    auto m = Make();
    bool told = false;
    m->AddInitializedHandler([&] { told = true; });
    m->Initialize();
    m->Poll(100);
    EXPECT_FALSE(told);
    EXPECT_FALSE(m->isInitialized());
    EXPECT_TRUE(log.Contains(LogLevel::Error, error) || log.Contains(LogLevel::Warning, error));
    m->Load(AdKind::Interstitial, "inter");
    m->Poll(100);
    // Loading without a finished set-up still gets an answer, with code -1 rather than the 204 of
    // a load that found no fill, so a caller is not left waiting.
    EXPECT_EQ(Take(), Events{"interstitial loadFailed inter -1"});
  }
  // 71,680 spaces, to be refused for size; the message differs from the one for text that does not
  // parse.
  std::ofstream(dir_ / "ad-network.json", std::ios::trunc) << std::string(70 * 1024, ' ');
  auto m = Make();
  m->Initialize();
  m->Poll(1);
  EXPECT_FALSE(m->isInitialized());
  EXPECT_EQ(Lines().back()["error"], "ad-network.json: too large or unreadable");
}

TEST_F(MediationTest, TheSetUpAnswersOnceAfterItsDelayAndConsentIsWritten) {
  Script(R"({"initDelay":2})");
  auto m = Make();
  m->SetHasUserConsent(true);
  m->SetDoNotSell(false);
  int told = 0;
  m->AddInitializedHandler([&] { ++told; });
  m->Initialize();
  // The repeated call neither restarts the delay nor adds a second notification; it only leaves a
  // log line marked "again".
  m->Initialize();
  m->Poll(1.5);
  EXPECT_EQ(told, 0);
  // Counted time must stay at 1.5 so that the 0.5 below completes the 2 seconds. Adding NaN would
  // make every later comparison false, and adding -5 would push the answer back by five seconds.
  m->Poll(std::nan(""));  // a broken frame time does not advance it
  m->Poll(-5);
  EXPECT_EQ(told, 0);
  m->Poll(0.5);
  m->Poll(1);
  EXPECT_EQ(told, 1);
  m->ShowMediationDebugger();
  const auto lines = Lines();
  // In order: consent, doNotSell, the first initialize, the repeated one and the debugger.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["call"], "consent");
  EXPECT_EQ(lines[0]["hasUserConsent"], true);
  EXPECT_EQ(lines[1]["call"], "doNotSell");
  EXPECT_EQ(lines[1]["value"], false);
  EXPECT_EQ(lines[3]["again"], true);
  EXPECT_EQ(lines[4]["call"], "debugger");
}

}  // namespace
