// The cross-promotion: the cache name, the addresses it accepts, the settings' reading, which
// promotion is due as counts and times move on, the picture's cache and the button text.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "engine/render/ImageFile.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/offers/CrossPromoPopup.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/Stats.h"

namespace {

using ZarnothUtils::DateTime;

// The hash starts from the 32-bit FNV offset basis and mixes in one byte at a time, so an empty
// address yields that basis unchanged, 811c9dc5. Only imageUrl is set here, which shows that the
// name needs no other field.
TEST(CrossPromoNames, TheCacheNameIsTheFnv1aHashInLowerCaseHex) {
  struct Case {
    const char* url;
    const char* name;
  };
  // Reference values of 32-bit FNV-1a.
  const Case cases[] = {{"", "811c9dc5"}, {"a", "e40c292c"}, {"foobar", "bf9cf968"}};
  for (const Case& c : cases) {
    CrossPromoPopupSettings s;
    s.imageUrl = c.url;
    EXPECT_EQ(s.filename(), c.name) << c.url;
  }
}

TEST(CrossPromoNames, OnlyHttpsOrLoopbackHttpAddressesAreTaken) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://store.example/arctic", true},
      {"HTTPS://store.example/x", true},
      {"http://127.0.0.1:8080/files/a.png", true},
      {"http://localhost/a.png", true},
      {"http://[::1]:9/a.png", true},
      {"http://store.example/a.png", false},
      {"http://127.0.0.1.evil.example/a.png", false},
      {"http://127.0.0.1@evil.example/a", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(crosspromo::IsAllowedAddress(c.url), c.allowed) << c.url;
}

TEST(CrossPromoNames, SettingsAreReadInAnyCaseAndBadTextOrAddressesGiveNone) {
  // The first entry spells its keys as ID, imageurl and StorePageUrl to exercise the
  // case-insensitive lookup. The second differs in having a non-loopback http picture, which costs
  // it its place without spoiling the valid entry beside it.
  const auto list = crosspromo::ParseSettings(
      R"([{"ID":"arctic","imageurl":"https://cdn.example/a.png","StorePageUrl":"https://store.example/arctic",)"
      R"("startDate":"2020-01-01T00:00:00Z","endDate":"2099-01-01T00:00:00Z","startAfterSession":1,)"
      R"("showNumTimes":2,"minMinutesBetweenShows":60,"buttonText":"Get it"},)"
      R"({"id":"plain","imageUrl":"http://cdn.example/a.png","storePageUrl":"https://store.example/p"}])");
  ASSERT_EQ(list.size(), 1u) << "the plain-http picture is dropped";
  EXPECT_EQ(list[0].id, "arctic");
  EXPECT_EQ(list[0].storePageUrl, "https://store.example/arctic");
  EXPECT_EQ(list[0].showNumTimes, 2);
  EXPECT_EQ(list[0].minMinutesBetweenShows, 60);
  EXPECT_EQ(list[0].buttonText, "Get it");
  EXPECT_EQ(list[0].startDate, DateTime(2020, 1, 1, 0, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc));
  // These inputs fail at different stages: some are not JSON, {} is an object where a list is
  // expected, and [1,2] is a list whose elements are not objects. Each must give an empty list,
  // not an exception.
  for (const char* bad : {"", "[]", "{}", "not json", "[1,2]"})
    EXPECT_TRUE(crosspromo::ParseSettings(bad).empty()) << bad;
}

class CrossPromoPopupTest : public mainmenutest::MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    CrossPromoPopup::RegisterTemplate();
    auto& data = PlayerData();
    data.stats.isLoaded = data.settings.isLoaded = true;
    data.didLoadAll = true;
    // One session exactly meets the startAfterSession of 1 that Promo sets, so a test can hold a
    // promotion back by raising that threshold to 2.
    data.settings.data.totalSessionCount = 1;
  }
  // Builds a promotion that is due at now_ unless a test changes it. Counts and last-shown times
  // are kept per id, so promotions with different ids do not affect each other.
  static CrossPromoPopupSettings Promo(const std::string& id) {
    CrossPromoPopupSettings s;
    s.id = id;
    s.imageUrl = "https://cdn.example/" + id + ".png";
    s.storePageUrl = "https://store.example/" + id;
    s.startDate = DateTime(2020, 1, 1, 0, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc);
    s.endDate = DateTime(2099, 1, 1, 0, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc);
    s.startAfterSession = 1;
    s.showNumTimes = 2;
    s.minMinutesBetweenShows = 60;
    return s;
  }
  // What ShowIfNeeded does once a promotion's picture is up.
  static void Shown(const CrossPromoPopupSettings& s, const DateTime& at) {
    // Both records are needed: the count enforces showNumTimes and the time enforces
    // minMinutesBetweenShows.
    CrossPromoPopup::SetNumTimesDisplayed(s.id, CrossPromoPopup::GetNumTimesDisplayed(s.id) + 1);
    CrossPromoPopup::SetLastDisplayDate(s.id, at);
  }

  // A fixed time inside Promo's 2020 to 2099 window keeps the results independent of the machine's
  // clock.
  DateTime now_{2024, 3, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc};
};

TEST_F(CrossPromoPopupTest, TwiceAnHourApartThenNeverAndTheFirstDueOfTwoWins) {
  const std::vector<CrossPromoPopupSettings> list = {Promo("a"), Promo("b")};
  struct Step {
    double minutes;  // after now_
    int due;
  };
  // a shows, then b (a waits its hour), then a again after the hour, then b; then none.
  const Step steps[] = {{0, 0}, {1, 1}, {30, -1}, {61, 0}, {62, 1}, {200, -1}};
  // At +30 a has waited 30 minutes and b 29, so neither is due. At +61 a has waited 61, and at +62
  // b has waited 61 since its showing at +1. By +200 the wait is over for both, but each has used
  // its two showings.
  for (const Step& step : steps) {
    const DateTime at = now_.AddMinutes(step.minutes);
    const int due = CrossPromoPopup::FindDue(list, at, false);
    EXPECT_EQ(due, step.due) << "at +" << step.minutes << " min";
    // FindDue does not record a showing itself. Without this call a would still be the answer at
    // +1.
    if (due >= 0) Shown(list[due], at);
  }
  EXPECT_EQ(CrossPromoPopup::GetNumTimesDisplayed("a"), 2);
  EXPECT_EQ(CrossPromoPopup::FindDue(list, now_.AddDays(30), true), 0) << "force skips every condition";
}

TEST_F(CrossPromoPopupTest, WindowSessionsAndNeverAgainKeepAPromotionBack) {
  struct Case {
    const char* name;
    void (*change)(CrossPromoPopupSettings&);
    int due;
  };
  const Case cases[] = {
      {"due", [](CrossPromoPopupSettings&) {}, 0},
      {"ended", [](CrossPromoPopupSettings& s) { s.endDate = DateTime(2024, 1, 1); }, -1},
      {"not started", [](CrossPromoPopupSettings& s) { s.startDate = DateTime(2025, 1, 1); }, -1},
      {"too few sessions", [](CrossPromoPopupSettings& s) { s.startAfterSession = 2; }, -1},
      {"never again", [](CrossPromoPopupSettings& s) { CrossPromoPopup::SetNeverShowAgain(s.id); }, -1},
  };
  for (const Case& c : cases) {
    // All cases share the id solo, so what one case records, such as a never-again mark, would
    // otherwise carry over into the next.
    PlayerData().stats.data.crossPromoPopupsSeen.clear();
    CrossPromoPopupSettings s = Promo("solo");
    c.change(s);
    EXPECT_EQ(CrossPromoPopup::FindDue({s}, now_, false), c.due) << c.name;
  }
}

TEST_F(CrossPromoPopupTest, ADependantOfANeverAgainPromotionIsMarkedWithoutShowing) {
  CrossPromoPopupSettings b = Promo("b");
  b.dependentId = "a";
  CrossPromoPopup::SetNeverShowAgain("a");
  // FindDue is not a pure query: on finding that b depends on a, which is marked never again, it
  // writes the same mark for b.
  EXPECT_EQ(CrossPromoPopup::FindDue({Promo("a"), b}, now_, false), -1);
  // The mark is kept in place of the display count, so code reading the count must allow for
  // kNeverAgain as well as real counts.
  EXPECT_EQ(CrossPromoPopup::GetNumTimesDisplayed("b"), CrossPromoPopup::kNeverAgain);
  EXPECT_TRUE(CrossPromoPopup::ShouldNeverShowAgain("b"));
}

TEST_F(CrossPromoPopupTest, AnUnreadableLastShownTimeCountsAsTheEarliest) {
  // Writes the stored text directly, bypassing SetLastDisplayDate, which takes a DateTime and so
  // could not store this.
  engine::Preferences::SetString("cross_promo_a_last_shown", "garbage");
  EXPECT_EQ(CrossPromoPopup::GetLastDisplayDate("a"), DateTime::MinValue());
  // Measured from the earliest time, the 60-minute wait is long over, so a damaged record does not
  // block the promotion.
  EXPECT_EQ(CrossPromoPopup::FindDue({Promo("a")}, now_, false), 0);
}

TEST_F(CrossPromoPopupTest, TheCachedPictureLoadsAndADamagedOneIsDeleted) {
  const CrossPromoPopupSettings s = Promo("cached");
  const std::string path = CrossPromoPopup::CachePath(s);
  // copy_file does not create missing directories, so the cache folder has to exist first.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::copy_file(std::string(GLIMRA_FIXTURES_DIR) + "/store/promo.png", path,
                             std::filesystem::copy_options::overwrite_existing);
  engine::TextureRef picture;
  // The result arrives through a callback while the engine is stepped, so picture must outlive the
  // wait below.
  CrossPromoPopup::LoadBackgroundImage(s).Then([&](engine::TextureRef t) { picture = t; });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return picture != nullptr; }, 60));
  EXPECT_EQ(picture->width(), 400);
  EXPECT_EQ(picture->height(), 300);

  // The temporary stream closes at the end of this statement, so the damaged bytes are in the file
  // before the next load starts.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a picture";
  std::string reason;
  CrossPromoPopup::LoadBackgroundImage(s).Fail([&](const Tessolt::Value& r) {
    // The pointer form of any_cast returns null for another type instead of throwing, which leaves
    // ValueText to describe a reason that is not a string.
    const auto* text = std::any_cast<std::string>(&r);
    reason = text ? *text : Tessolt::ValueText(r);
  });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return !reason.empty(); }, 60));
  EXPECT_EQ(reason, "Failed to load background image.");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CrossPromoPopupTest, TheButtonTextIsTheTermsTranslationElseTheLiteral) {
  struct Case {
    const char* term;
    const char* literal;
    const char* shown;
  };
  // The literal serves as the fallback both when no term is given and when the term has no
  // translation; a translated term wins over it.
  const Case cases[] = {
      {"", "Get it", "Get it"},
      {"No/Such/Term", "Get it", "Get it"},
      {"Promo/Get", "Get it", "Grab it"},
  };
  LocalizationManager::SetTerm("Promo/Get", "Grab it");
  for (const Case& c : cases) {
    CrossPromoPopup* popup = Popup<CrossPromoPopup>::Open();
    ASSERT_TRUE(popup);
    CrossPromoPopupSettings s = Promo("t");
    s.buttonTextLocKey = c.term;
    s.buttonText = c.literal;
    auto picture = std::make_shared<engine::Texture2D>(400, 300);
    popup->Init(picture, s);
    engine::Engine::StepUntil([] { return Popup<>::IsOpen<CrossPromoPopup>(); }, 30);
    EXPECT_EQ(CrossPromoPopup::StatusLine(), std::string("crosspromo t size 400x300 button ") + c.shown) << c.term;
    // StatusLine is static and takes no popup, so the old one is removed and a frame run before
    // the next case opens its own.
    Popup<>::DestroyAll();
    Frames(1);
  }
}

}  // namespace
