#include "menus/widgets/PartComparison.h"

#include <fmt/format.h>

#include "engine/ui/Text.h"

PartComparison StoreCompare::CompareParts(const BikePart& part, const BikePart* fitted) {
  PartComparison c;
  if (!fitted) {
    c.verdict = PartComparison::Verdict::Better;
    c.statChange = {part.speed, part.acceleration, part.traction, part.handling, part.weight};
    return c;
  }
  c.statChange = {part.speed - fitted->speed, part.acceleration - fitted->acceleration,
                  part.traction - fitted->traction, part.handling - fitted->handling, part.weight - fitted->weight};
  if (part.rarity > fitted->rarity)
    c.verdict = PartComparison::Verdict::Better;
  else if (part.rarity < fitted->rarity)
    c.verdict = PartComparison::Verdict::Worse;
  else
    c.verdict = PartComparison::Verdict::Same;
  return c;
}

void StatComparison::Init(const PartComparison& compared) {
  comparison = compared;
  if (label) label->SetText(Text());
}

std::string StatComparison::Text() const {
  static constexpr const char* kNames[] = {"speed", "acceleration", "traction", "handling", "weight"};
  std::string text;
  for (size_t i = 0; i < comparison.statChange.size(); ++i) {
    const int32_t change = comparison.statChange[i];
    if (change == 0) continue;
    text += fmt::format("{}{}{} {}", text.empty() ? "" : " ", change > 0 ? "+" : "", change, kNames[i]);
  }
  return text.empty() ? "=" : text;
}
