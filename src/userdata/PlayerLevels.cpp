/*
 * Reads the level table from CSV into the table PlayerProgression shares. Load and ParseTable use
 * the same column definition and the same row checks, and both build a separate table first,
 * replacing the shared one after the whole file has passed.
 */
#include "userdata/PlayerLevels.h"

#include <memory>

#include "foundation/csv/ContentTable.h"
#include "foundation/files/FileUtil.h"
#include "userdata/sections/PlayerProgression.h"

namespace UD = ZarnNet::Glimra::UserData;
using ZarnothUtils::ContentTable;

namespace {

ZarnothUtils::ContentTableDef LevelTable() {
  ZarnothUtils::ContentTableDef def;
  def.columns = {"Level", "XP For Next Level", "Soft", "Hard", "Rewind", "Nitro"};
  def.exactWidth = false;
  def.skipBlankRows = true;
  return def;
}

std::vector<UD::PlayerProgression::LevelInfo> ReadRows(const ContentTable& t) {
  std::vector<UD::PlayerProgression::LevelInfo> table;
  for (const ContentTable::Row& row : t.rows()) {
    const int32_t level = row.Int("Level");
    // Levels must run 1, 2, 3 without gaps or repeats, so the entry at index i describes level i +
    // 1.
    if (level != static_cast<int32_t>(table.size()) + 1)
      row.Refuse("level " + std::to_string(level) + " is out of order (expected " + std::to_string(table.size() + 1) +
                 ")");
    UD::PlayerProgression::LevelInfo info;
    info.xpForNextLevel = row.Int("XP For Next Level");
    // The top level may have zero XP, as nothing follows it.
    if (info.xpForNextLevel <= 0 && level < UD::PlayerProgression::maxLevel)
      row.Refuse("level " + std::to_string(level) + " needs no XP for the next level");
    Reward reward;
    reward.soft = row.Int("Soft");
    reward.hard = row.Int("Hard");
    reward.rewind = row.Int("Rewind");
    reward.nitro = row.Int("Nitro");
    // A row whose four amounts are all zero leaves the reward unset.
    if (reward.soft || reward.hard || reward.rewind || reward.nitro) info.reward = reward;
    table.push_back(std::move(info));
  }
  // With a maxLevel of 10, rows 1 to 9 are required and a row for level 10 is optional.
  const int32_t last = UD::PlayerProgression::maxLevel - 1;
  if (static_cast<int32_t>(table.size()) < last)
    t.Refuse(0, "the table ends at level " + std::to_string(table.size()) + ", before level " + std::to_string(last));
  return table;
}

}  // namespace

engine::Result<void> PlayerLevels::ParseTable(const std::vector<uint8_t>& bytes) {
  std::vector<UD::PlayerProgression::LevelInfo> table;
  auto ran = ZarnothUtils::ReadContentTable(fileName, bytes, LevelTable(),
                                            [&](const ContentTable& t) { table = ReadRows(t); });
  if (!ran) return ran;
  UD::PlayerProgression::levelTable() = std::move(table);
  return {};
}

Tessolt::Promise<> PlayerLevels::Load(const engine::Handle<engine::Component>& listener) {
  // Shared because the callbacks can run after this function has returned. The second one runs on
  // success only, so a failed load keeps the table in use.
  auto table = std::make_shared<std::vector<UD::PlayerProgression::LevelInfo>>();
  return ZarnothUtils::LoadContentTable(listener, fileName, LevelTable(),
                                        [table](const ContentTable& t) { *table = ReadRows(t); })
      .Then([table] { UD::PlayerProgression::levelTable() = std::move(*table); });
}
