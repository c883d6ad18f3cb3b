/*
 * Builds the table of role colours, registers it as a data resource and looks colours up in it, as
 * floats or as hexadecimal text. Instance sees to the registration before it asks the singleton
 * base for the object. Lookups by role and by rarity end in the same linear search of the table.
 * The helpers at the end work on plain colour values and do not use the table.
 */
#include "foundation/color/ColorScheme.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Resources.h"
#include "foundation/math/MathUtil.h"
#include "foundation/time/DotNetFormat.h"

std::shared_ptr<ColorScheme> ColorScheme::MakeShippedAsset() {
  auto scheme = std::make_shared<ColorScheme>();
  scheme->colorDictionary = {
      {ColorEnum::Common, {0.839f, 0.914f, 0.969f, 1.0f}},
      {ColorEnum::Rare, {0.196f, 0.600f, 1.000f, 1.0f}},
      {ColorEnum::Epic, {0.678f, 0.314f, 0.957f, 1.0f}},
      {ColorEnum::Legendary, {1.000f, 0.647f, 0.118f, 1.0f}},
      {ColorEnum::OnboardingRed, {0.847f, 0.235f, 0.153f, 1.0f}},
      {ColorEnum::OnboardingGreen, {0.114f, 0.949f, 0.380f, 1.0f}},
      {ColorEnum::OnboardingYellow, {1.000f, 0.871f, 0.153f, 1.0f}},
      {ColorEnum::OnboardingPurple, {0.584f, 0.337f, 0.929f, 1.0f}},
      {ColorEnum::OnboardingBlue, {0.176f, 0.612f, 0.957f, 1.0f}},
      {ColorEnum::StoreTitlePrefix, {1.000f, 0.776f, 0.192f, 1.0f}},
  };
  return scheme;
}

void ColorScheme::RegisterAsset() {
  engine::Resources::RegisterData<ColorScheme>("ColorScheme", [] { return MakeShippedAsset(); });
}

std::shared_ptr<ColorScheme> ColorScheme::Instance() {
  // A resource that already loads is left alone, so an earlier registration wins over the shipped
  // table.
  if (!engine::Resources::Load<ColorScheme>("ColorScheme")) RegisterAsset();
  return DataAssetSingleton<ColorScheme>::Instance();
}

engine::Color ColorScheme::GetColor(ColorEnum colorEnum) const {
  for (const ColorDictionary& entry : colorDictionary)
    if (entry.key == colorEnum) return entry.value;
  engine::Log::Warning("ColorScheme has no colour for " + std::to_string(static_cast<int>(colorEnum)));
  return engine::Color::white();
}

engine::Color ColorScheme::GetColor(int bikePartRarity) const {
  // The rarity is not cast to the enum because the numbers part ways: rarity 3 is Legendary, while
  // enum value 3 is OnboardingRed.
  switch (bikePartRarity) {
    case 1:
      return GetColor(ColorEnum::Rare);
    case 2:
      return GetColor(ColorEnum::Epic);
    case 3:
      return GetColor(ColorEnum::Legendary);
    default:
      return GetColor(ColorEnum::Common);
  }
}

std::string ColorScheme::GetHtmlStringRGB(ColorEnum colorEnum) const {
  const engine::Color c = GetColor(colorEnum);
  auto channel = [](float v) {
    // Clamping first keeps the result within 0 to 255, so two digits are enough. 0.839 gives
    // 213.945, which rounds to 214, or D6.
    return static_cast<int>(ZarnothUtils::MathUtil::RoundHalfToEven(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return ZarnothUtils::DotNetFormat::Format("#{0:X2}{1:X2}{2:X2}", {channel(c.r), channel(c.g), channel(c.b)});
}

engine::Color ColorUtil::Overlay(engine::Color baseColor, engine::Color overlay) {
  auto blend = [](float base, float over) {
    // The base picks the branch, and both give the overlay itself at a base of 0.5. With an
    // overlay of 0.5 the base comes back unchanged: 0.25 gives 2 * 0.25 * 0.5 = 0.25.
    return base < 0.5f ? 2.0f * base * over : 1.0f - 2.0f * (1.0f - base) * (1.0f - over);
  };
  return {blend(baseColor.r, overlay.r), blend(baseColor.g, overlay.g), blend(baseColor.b, overlay.b), baseColor.a};
}

std::string ColorUtil::AsHexString(engine::Color color, bool withAlpha) {
  // Truncates where GetHtmlStringRGB rounds, so 0.839 gives 213, or d5, and the two texts can
  // differ by one step. Channels are expected within 0 to 1.
  auto channel = [](float v) { return static_cast<int>(v * 255.0f); };
  if (withAlpha)
    return ZarnothUtils::DotNetFormat::Format("#{0:x2}{1:x2}{2:x2}{3:x2}",
                                              {channel(color.r), channel(color.g), channel(color.b), channel(color.a)});
  return ZarnothUtils::DotNetFormat::Format("#{0:x2}{1:x2}{2:x2}",
                                            {channel(color.r), channel(color.g), channel(color.b)});
}
