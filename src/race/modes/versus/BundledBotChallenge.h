#pragma once
// A bot made on the device from the replays shipped in the level: its runs are those replays,
// slowest first, so the best is raced last. Nothing is downloaded for it (its blob keys are
// empty) and the backend never sends one.
#include <string>
#include <vector>

#include "race/replay/Replay.h"
#include "net/endpoints/DuelEndpoints.h"

class BundledBotChallenge : public ZarnNet::API::Keltrin::Versus::BotChallenge {
 public:
  std::vector<ReplayRef> replays;

  std::string ToString() const override { return "level_" + levelId + "_bundled_bot"; }
  bool useBundledReplay() const override { return true; }
  // The stored id (0) stays for code holding the record as a BotChallenge.
  static constexpr int64_t bundledId = -1;

  // Takes the replays as the bot's runs, sorted slowest first: each run's finish time (none for
  // a run that did not finish), distance and recording length; no blob keys.
  void SetReplays(std::vector<ReplayRef> levelReplays);
};
