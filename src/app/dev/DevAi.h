#pragma once
// The computer riders' developer harness (`--dev-level ID --dev-ai N [--dev-ai-kind fuzzy|neural]`):
// races N computer riders on the built level, the gate open at once, the shared generator seeded
// with a fixed value, so every run is the same. It ends when every rider has finished or stays
// crashed (a network rider is never respawned), or after `maxRaceSeconds` of race time. The
// genome trainer and the race benchmark drive the same race with the engine's fake clock.
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "race/ai/Genome.h"

class GameMode;

namespace DevAi {

enum class Kind { Fuzzy, Neural };
enum class State { Idle, Loading, Racing, Done, Failed };

constexpr int kSeed = 20231;
constexpr int kMaxRiders = 8;
constexpr float kMaxRaceSeconds = 600;

struct Config {
  std::string levelId;
  Kind kind = Kind::Fuzzy;
  int riders = kMaxRiders;
  float maxRaceSeconds = kMaxRaceSeconds;
  // Above 0: a rider that has gained no ground for this long no longer holds the race open.
  float stallSeconds = 0;
  // Network riders: rider i drives genomes[i % size]; empty means the shipped genome.
  std::vector<Genome> genomes;
};

struct RiderResult {
  bool finished = false;
  float finishTime = 0;
  float distance = 0;
  // Crashed and not respawned when the race ended (network riders only).
  bool crashedOut = false;
};

// Parses "fuzzy" or "neural".
std::optional<Kind> ParseKind(const std::string& text);

// Starts a race once `startup` has settled and the level has been built. An earlier race's
// mode is unloaded first. False (with the reason in error()) when the config is refused.
bool Start(const Config& config, Tessolt::Promise<> startup);
// Races the same riders again on the level already built, network riders on new genomes
// (rider i drives genomes[i % size]); only once the previous race is Done.
bool Rerun(const std::vector<Genome>& genomes);
State state();
bool IsDone();
const std::string& error();
// One per rider, in start order, once Done.
const std::vector<RiderResult>& results();
// "rider N finish-time S" or "rider N distance D" for each rider, N from 1.
std::vector<std::string> ResultLines();
// The running race's mode (benchmarks step it), none before the level stands.
GameMode* mode();
// Unloads the race's mode; the harness is Idle again.
void Stop();
// Tools racing again: drops the race and every scene object (engine::Engine::Reset) so the next
// Start loads its level into a clean scene; services, templates and save sections stay.
void ResetScene();

// Tools and benchmarks: the game's services and race templates over `contentDir`, headless and
// offline, the player's files in `dataDir` (made when missing); then the start-up chain runs.
// False with the reason when a folder or the level table is refused.
bool PrepareOffline(const std::string& contentDir, const std::string& dataDir, std::string& error);
// The start-up chain PrepareOffline began.
Tessolt::Promise<> offlineStartup();
// Steps the engine's fake clock until the race is Done or Failed (or maxFrames have run).
// True when it is Done.
bool StepToEnd(int maxFrames);

}  // namespace DevAi
