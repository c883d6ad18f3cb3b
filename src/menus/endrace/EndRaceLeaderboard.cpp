#include "menus/endrace/EndRaceLeaderboard.h"

#include <fmt/format.h>

#include "core/GameObject.h"

namespace {
engine::Handle<EndRaceLeaderboard>& Live() {
  static engine::Handle<EndRaceLeaderboard> live;
  return live;
}
}  // namespace

void EndRaceLeaderboard::Init() {
  isOpen = false;
  if (Live().Identity() == this) Live().Reset();
}

void EndRaceLeaderboard::Open(const std::string& board, int64_t playerRank, int64_t lastRank, int64_t players,
                              bool eventEnded) {
  boardId = board;
  startingRank = lastRank;
  finishRankIndex = playerRank;
  totalCells = lastRank + 100;
  totalPlayers = players;
  hasEventEnded = eventEnded;
  isOpen = true;
  Live() = engine::Handle<EndRaceLeaderboard>(this);
}

void EndRaceLeaderboard::Close() { Init(); }

void EndRaceLeaderboard::OnDestroy() {
  if (Live().Identity() == this) Live().Reset();
}

EndRaceLeaderboard* EndRaceLeaderboard::live() { return Live().Get(); }

std::vector<std::string> EndRaceLeaderboard::StatusLines() {
  EndRaceLeaderboard* board = live();
  if (!board || !board->isOpen) return {"leaderboard closed"};
  std::vector<std::string> lines = {fmt::format("leaderboard from {} to {} cells {}", board->startingRank,
                                                board->finishRankIndex, board->totalCells)};
  for (const auto& [rank, row] : board->playerRanks)
    if (rank <= board->totalPlayers)
      lines.push_back(fmt::format("{}\t{}\t{}\t{}", rank, row.name, row.time, row.timeDifference));
  return lines;
}
