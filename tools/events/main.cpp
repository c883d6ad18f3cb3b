// glimra-events: race event documents (as the backend lists them) outside the game.
//
//   prize FILE RANK TOTAL
//       the prize of a final rank among TOTAL players: "prize position|percentage MIN-MAX REWARD"
//       (REWARD in the text form "soft=1000&a"), or "prize none"
//   prizes FILE
//       every prize of the event in display order, one such line each ("prizes none" without)
//   order FILE... --now T
//       the events in list order at T (milliseconds since 1970 or YYYY-MM-DDTHH:MM:SSZ):
//       "order ID,ID,..."
// A file that is no event document: exit 1 and the reason.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/time/DateTime.h"
#include "foundation/util/CliExit.h"
#include "progression/events/RaceEventPrizes.h"
#include "progression/events/RaceEventsManager.h"

namespace fs = std::filesystem;
using ZarnothUtils::DateTime;

namespace {

// An event document is a few kilobytes; a bigger file is refused before it is read.
constexpr std::uintmax_t kMaxEventBytes = 1 << 20;

std::optional<RaceEvent> ReadEvent(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) {
    std::cerr << "glimra-events: cannot read " << path << "\n";
    return std::nullopt;
  }
  if (size > kMaxEventBytes) {
    std::cerr << "glimra-events: " << path << " is larger than " << kMaxEventBytes << " bytes\n";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    std::cerr << "glimra-events: " << path << " is no event document (a JSON object)\n";
    return std::nullopt;
  }
  try {
    RaceEvent event = RaceEvent::FromJson(j);
    event.OnLoad();
    return event;
  } catch (const std::exception& e) {
    std::cerr << "glimra-events: " << path << ": " << e.what() << "\n";
    return std::nullopt;
  }
}

std::string Line(const MergedEventPrize& prize) {
  const bool percentage = prize.positionType == EventPrize::PositionType::percentage;
  return std::string(percentage ? "percentage " : "position ") + std::to_string(prize.positionMin) + "-" +
         std::to_string(prize.positionMax) + " " + (prize.reward ? prize.reward->ToWebString() : std::string());
}

std::optional<int64_t> Count(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoll(text);
}

std::optional<DateTime> ParseNow(const std::string& text) {
  if (const auto ms = Count(text))
    return DateTime(DateTime::UnixEpochTicks, ZarnothUtils::DateTimeKind::Utc)
        .AddMilliseconds(static_cast<double>(*ms));
  return DateTime::TryParseRoundTrip(text);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"glimra-events: race event documents' prizes and order"};
  app.require_subcommand(1);
  std::string file, rankText, totalText, nowText;
  std::vector<std::string> files;
  auto* prize = app.add_subcommand("prize", "the prize of a final rank");
  prize->add_option("FILE", file, "an event document")->required();
  prize->add_option("RANK", rankText, "the final rank")->required();
  prize->add_option("TOTAL", totalText, "the number of players")->required();
  auto* prizes = app.add_subcommand("prizes", "every prize in display order");
  prizes->add_option("FILE", file, "an event document")->required();
  auto* order = app.add_subcommand("order", "the events in list order");
  order->add_option("FILE", files, "event documents")->required();
  order->add_option("--now", nowText, "the time")->required();
  GLIMRA_CLI_PARSE(app, argc, argv);

  if (*prize) {
    const auto rank = Count(rankText), total = Count(totalText);
    if (!rank || !total) {
      std::cerr << "glimra-events: RANK and TOTAL are whole numbers from 0\n";
      return glimra::cli::kUsage;
    }
    const auto event = ReadEvent(file);
    if (!event) return 1;
    const MergedEventPrize won = RaceEventPrizes::GetMergedEventPrizesForRank(*event, *rank, *total);
    std::printf("prize %s\n", won.hasReward() ? Line(won).c_str() : "none");
    return 0;
  }
  if (*prizes) {
    const auto event = ReadEvent(file);
    if (!event) return 1;
    const auto all = RaceEventPrizes::GetAllMergedEventPrizes(*event);
    if (all.empty()) std::printf("prizes none\n");
    for (const auto& p : all) std::printf("prize %s\n", Line(p).c_str());
    return 0;
  }
  const auto now = ParseNow(nowText);
  if (!now) {
    std::cerr << "glimra-events: --now takes milliseconds since 1970 or YYYY-MM-DDTHH:MM:SSZ\n";
    return glimra::cli::kUsage;
  }
  RaceEventList events;
  for (const auto& f : files) {
    auto event = ReadEvent(f);
    if (!event) return 1;
    events.push_back(std::make_shared<RaceEvent>(std::move(*event)));
  }
  RaceEventsManager::Sort(events, *now);
  std::string ids;
  for (const auto& e : events) ids += (ids.empty() ? "" : ",") + std::to_string(e->id);
  std::printf("order %s\n", ids.c_str());
  return 0;
}
