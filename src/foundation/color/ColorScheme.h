#pragma once
// The interface's named colours by role (part rarities, tutorial highlights, the store title
// prefix), from the data asset "ColorScheme"; and the three fixed rich-text colours for better,
// worse and neutral values.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "foundation/singleton/DataAssetSingleton.h"

class ColorScheme : public DataAssetSingleton<ColorScheme> {
 public:
  enum class ColorEnum : int32_t {
    Common = 0,
    Rare = 1,
    Epic = 2,
    OnboardingRed = 3,
    OnboardingGreen = 4,
    OnboardingYellow = 5,
    OnboardingPurple = 6,
    OnboardingBlue = 7,
    StoreTitlePrefix = 8,
    Legendary = 9,
  };

  struct ColorDictionary {
    ColorEnum key = ColorEnum::Common;
    engine::Color value;
  };

  static constexpr std::string_view red = "#D83C27";
  static constexpr std::string_view green = "#1DF261";
  static constexpr std::string_view white = "#D6E9F7";

  std::vector<ColorDictionary> colorDictionary;

  // The shipped asset (registered on first use when start-up has not registered it).
  static std::shared_ptr<ColorScheme> Instance();
  // Registers the shipped asset as the data resource "ColorScheme".
  static void RegisterAsset();
  static std::shared_ptr<ColorScheme> MakeShippedAsset();

  // The first entry with this key; white (and a warning) when there is none.
  engine::Color GetColor(ColorEnum colorEnum) const;
  // Part rarities 1 to 3 (Rare, Epic, Legendary); Common for 0 and any other value.
  engine::Color GetColor(int bikePartRarity) const;
  // "#RRGGBB", upper-case.
  std::string GetHtmlStringRGB(ColorEnum colorEnum) const;

  engine::Color common() const { return GetColor(ColorEnum::Common); }
  engine::Color rare() const { return GetColor(ColorEnum::Rare); }
  engine::Color epic() const { return GetColor(ColorEnum::Epic); }
  engine::Color legendary() const { return GetColor(ColorEnum::Legendary); }
  engine::Color onboardingRed() const { return GetColor(ColorEnum::OnboardingRed); }
  engine::Color onboardingGreen() const { return GetColor(ColorEnum::OnboardingGreen); }
  engine::Color onboardingYellow() const { return GetColor(ColorEnum::OnboardingYellow); }
  engine::Color onboardingPurple() const { return GetColor(ColorEnum::OnboardingPurple); }
  engine::Color onboardingBlue() const { return GetColor(ColorEnum::OnboardingBlue); }
  engine::Color storeTitlePrefix() const { return GetColor(ColorEnum::StoreTitlePrefix); }
};

class ColorUtil {
 public:
  // Overlay blend per colour channel; alpha is the base's.
  static engine::Color Overlay(engine::Color baseColor, engine::Color overlay);
  // "#rrggbb" (or "#rrggbbaa"), channels times 255 truncated, lower-case hexadecimal.
  static std::string AsHexString(engine::Color color, bool withAlpha = false);
};
