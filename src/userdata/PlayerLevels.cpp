#include "userdata/PlayerLevels.h"

#include <memory>
#include <stdexcept>

#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/files/FileUtil.h"
#include "userdata/sections/PlayerProgression.h"

namespace UD = ZarnNet::Glimra::UserData;
using ZarnothUtils::CSVReaderStreamingAssets;

namespace {

constexpr int32_t kColumns = 6;

// Columns: Level, XP For Next Level, Soft, Hard, Rewind, Nitro.
std::vector<UD::PlayerProgression::LevelInfo> ReadRows(CSVReaderStreamingAssets& t) {
  std::vector<UD::PlayerProgression::LevelInfo> table;
  t.ReadNextLine();  // the header
  while (t.ReadNextLine()) {
    if (t.IsRowEmpty()) continue;
    const int32_t level = t.GetNextInt();
    if (level != static_cast<int32_t>(table.size()) + 1)
      throw std::runtime_error("level " + std::to_string(level) + " is out of order (expected " +
                               std::to_string(table.size() + 1) + ")");
    UD::PlayerProgression::LevelInfo info;
    info.xpForNextLevel = t.GetNextInt();
    Reward reward;
    reward.soft = t.GetNextInt();
    reward.hard = t.GetNextInt();
    reward.rewind = t.GetNextInt();
    reward.nitro = t.GetNextInt();
    if (reward.soft || reward.hard || reward.rewind || reward.nitro) info.reward = reward;
    table.push_back(std::move(info));
  }
  const int32_t last = UD::PlayerProgression::maxLevel - 1;
  if (static_cast<int32_t>(table.size()) < last)
    throw std::runtime_error("the table ends at level " + std::to_string(table.size()) + ", before level " +
                             std::to_string(last));
  for (int32_t level = 1; level <= last; ++level) {
    if (table[static_cast<size_t>(level - 1)].xpForNextLevel <= 0)
      throw std::runtime_error("level " + std::to_string(level) + " needs no XP for the next level");
  }
  return table;
}

}  // namespace

engine::Result<void> PlayerLevels::ParseTable(const std::vector<uint8_t>& bytes) {
  CSVReaderStreamingAssets cursor(fileName, kColumns);
  std::vector<UD::PlayerProgression::LevelInfo> table;
  auto ran = cursor.RunRows(bytes, [&](CSVReaderStreamingAssets& t) { table = ReadRows(t); });
  if (!ran) return ran;
  UD::PlayerProgression::levelTable = std::move(table);
  return {};
}

Tessolt::Promise<> PlayerLevels::Load(const engine::Handle<engine::Component>& listener) {
  auto cursor = std::make_shared<CSVReaderStreamingAssets>(fileName, kColumns);
  auto table = std::make_shared<std::vector<UD::PlayerProgression::LevelInfo>>();
  return cursor->LoadFile(listener, [table](CSVReaderStreamingAssets& t) { *table = ReadRows(t); }).Then([table] {
    UD::PlayerProgression::levelTable = std::move(*table);
  });
}
