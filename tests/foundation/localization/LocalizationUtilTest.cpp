// Localisation: the shipped English table, numbered parameters, parameters that are terms,
// language switches.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/Application.h"
#include "foundation/localization/LocalizationUtil.h"

namespace {
class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    LocalizationManager::Reset();
  }
  void TearDown() override { LocalizationManager::Reset(); }
};
}  // namespace

TEST_F(LocalizationTest, ShippedEnglishTableAndNumberedParameters) {
  EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "en");
  EXPECT_EQ(LocalizationUtil::Translate("General/LessThanAnHourAgo"), "Less than an hour ago");
  const std::vector<std::string> two = {"3", "4"};
  EXPECT_EQ(LocalizationUtil::Translate("General/TimeSpanDaysHours", two), "3d 4h");
  EXPECT_EQ(LocalizationUtil::Translate("General/TimeSpanDaysHours", {"5", "6"}), "5d 6h");
  EXPECT_EQ(LocalizationUtil::TranslateSingleParam("General/HoursAgo", "0", "7"), "7 hours ago");
  // Unknown terms show their key; parameters not given stay as placeholders.
  EXPECT_EQ(LocalizationUtil::Translate("No/SuchTerm"), "No/SuchTerm");
  EXPECT_EQ(LocalizationUtil::Translate("General/TimeSpanDaysHours", std::vector<std::string>{"1"}), "1d {1}h");
}

TEST_F(LocalizationTest, ParameterValuesThatAreTermsAreTranslated) {
  LocalizationManager::SetTerm("Test/Greeting", "{who} says {what}");
  const std::map<std::string, std::string> params = {{"who", "Test/NoSuchTerm"}, {"what", "General/Yes"}};
  // "Test/NoSuchTerm" has no text, so it stays as given; "General/Yes" is a term.
  EXPECT_EQ(LocalizationUtil::Translate("Test/Greeting", params), "Test/NoSuchTerm says Yes");
  EXPECT_EQ(LocalizationUtil::SetLocalizationParam("{0} and {0}", "0", "x"), "x and x");
  // A value that itself contains braces is not expanded again.
  EXPECT_EQ(LocalizationUtil::SetLocalizationParam("[{0}]", "0", "{0}"), "[{0}]");

  LocalizationParamsManager holder;
  LocalizationParamsExt::SetParameter(holder, 2.5f);
  EXPECT_EQ(holder.parameters().at("0"), "2.5");
  const std::vector<float> floats = {0.1f, 1e20f};
  LocalizationParamsExt::SetParameters(holder, floats);
  EXPECT_EQ(holder.parameters().at("0"), "0.1");
  EXPECT_EQ(holder.parameters().at("1"), "1E+20");
  EXPECT_EQ(holder.Apply("General/TimeSpanDaysHours"), "0.1d 1E+20h");
}

TEST_F(LocalizationTest, LanguageSwitchNeedsATable) {
  EXPECT_FALSE(LocalizationManager::SetCurrentLanguage("xx"));
  EXPECT_FALSE(LocalizationManager::SetCurrentLanguage("../en"));
  EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "en");
  EXPECT_TRUE(LocalizationManager::SetCurrentLanguage("en"));
}
