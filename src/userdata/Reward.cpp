#include "userdata/Reward.h"

void Reward::AddItem(const std::string& id, int32_t count) {
  for (auto& [itemId, n] : itemRewards) {
    if (itemId == id) {
      n += count;
      return;
    }
  }
  itemRewards.emplace_back(id, count);
}

Reward Reward::Merge(const std::vector<Reward>& rewards) {
  Reward out;
  for (const Reward& r : rewards) {
    out.soft += r.soft;
    out.hard += r.hard;
    out.xp += r.xp;
    out.rewind += r.rewind;
    out.nitro += r.nitro;
    out.modCoin += r.modCoin;
    for (const auto& [id, n] : r.itemRewards) out.AddItem(id, n);
  }
  return out;
}

std::string Reward::ToStringWithSpritesCurrencies() const {
  std::string text;
  if (soft != 0) text = ToStringWithSpritesSoft();
  if (hard != 0) text += (text.empty() ? "" : " ") + ToStringWithSpritesHard();
  return text;
}
