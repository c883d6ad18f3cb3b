/*
 * Trains neural riders with a genetic algorithm: a pool of genomes is raced, scored, sorted and
 * mutated, generation after generation. LoadGame builds a track, then FinishLoading reads the
 * saved pool and adds the riders; Update runs one state step per frame once all riders stand.
 * Setup picks genomes, Simulate waits for the run to end, and Evaluate scores, trims and saves the
 * pool before returning to Setup or moving to ChangeLevel. The steps share driven_, which maps a
 * rider's index to a pool index and holds until Evaluate reorders the pool.
 */
#include "race/modes/GeneticMode.h"

#include <algorithm>
#include <set>
#include <string>

#include <fmt/format.h>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/util/RandomExt.h"
#include "foundation/util/SharedRandom.h"
#include "level/LevelMeta.h"
#include "level/TrackPoint.h"
#include "level/builder/Level.h"
#include "race/ai/GenomesFile.h"
#include "race/ai/NeuralAI.h"
#include "race/core/hud/HUD.h"
#include "race/participant/Player.h"
#include "ui/framework/Menu.h"

namespace {

using ZarnothUtils::SharedRandom;

// Counts the start point, so GenerateLevel adds 119 more.
constexpr int kTrackPoints = 120;
// The last points lie flat so every run ends on level ground.
constexpr int kFlatEndPoints = 3;

std::string FitnessText(const std::optional<float>& fitness) { return fitness ? fmt::format("{}", *fitness) : ""; }

GeneticMode::Genome RandomGenome() {
  GeneticMode::Genome g;
  g.chromosomes.resize(GeneticMode::chromosomeCount);
  for (float& v : g.chromosomes) v = SharedRandom::Range(-1.0f, 1.0f);
  return g;
}

// A scored parent's first values, repeated as the network repeats a short genome, then mutated.
GeneticMode::Genome MutatedCopy(const GeneticMode::Genome& parent, const GeneticMode::Mutation& mutation) {
  // The copy starts without a fitness, so it counts as unscored until it has been driven.
  GeneticMode::Genome copy;
  copy.chromosomes.resize(GeneticMode::chromosomeCount);
  for (size_t k = 0; k < copy.chromosomes.size(); ++k)
    copy.chromosomes[k] = parent.chromosomes[k % parent.chromosomes.size()];
  // The integer Range leaves out its upper bound, hence the + 1: counts 1 to 3 need Range(1, 4).
  const int count = SharedRandom::Range(mutation.minCount, mutation.maxCount + 1);
  for (int m = 0; m < count; ++m) {
    // The same position can be drawn more than once, in which case the changes add up. Results are
    // not clamped to the -1 to 1 range of a random genome.
    const int at = SharedRandom::Range(0, GeneticMode::chromosomeCount);
    copy.chromosomes[static_cast<size_t>(at)] += SharedRandom::Range(-mutation.power, mutation.power);
  }
  return copy;
}

::Genome ForRider(const GeneticMode::Genome& g) {
  ::Genome out;
  out.chromosomes = g.chromosomes;
  return out;
}

}  // namespace

void GeneticMode::RegisterTemplate() {
  GameModeTemplates::Add(kTemplateName, [] {
    auto object = engine::GameObject::Create(kTemplateName);
    GeneticMode* mode = object->AddComponent<GeneticMode>();
    mode->minDeltaElevation = -1;
    mode->maxDeltaElevation = 1;
    return static_cast<GameMode*>(mode);
  });
}

// Builds a one-lap track whose heights are drawn between the two bounds. The first step is 20 long
// and the other 118 are 8 to 10 each, so the track ends somewhere between x = 964 and x = 1200.
LevelDataRef GeneticMode::GenerateLevel(float minDeltaElevation, float maxDeltaElevation) {
  ZarnothUtils::SharedRandomScope keep(4);
  auto data = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  TrackData& track = *data->trackData;
  track.points.clear();
  track.points.push_back(MakeTrackPoint({0, 0, 0}, {-10, 0, 0}, {10, 0, 0}, TrackMaterial::Packed));
  const int steps = kTrackPoints - 1;
  for (int k = 0; k < steps; ++k) {
    const float prevX = track.points.back()->position.x;
    const float x = k == 0 ? prevX + 20 : prevX + SharedRandom::Range(8.0f, 10.0f);
    // With 119 steps, k = 0 and k = 116 to 118 are flat.
    const bool flat = k == 0 || k >= steps - kFlatEndPoints;
    // The height is drawn afresh for each point and not added to the previous one, so the bounds
    // limit the height itself and the track cannot drift up or down.
    const float y = flat ? 0.0f : SharedRandom::Range(minDeltaElevation, maxDeltaElevation);
    track.points.push_back(MakeTrackPoint({x, y, 0}, {-3, 0, 0}, {3, 0, 0}, TrackMaterial::Packed));
    // A material switch that never happens, drawn so the sequence stays the track's.
    (void)ZarnothUtils::RandomExt::Percent(0.0f);
  }
  track.laps = 1;
  return data;
}

// Returns one pool index per rider. A pool below genomeCount is first filled with random genomes;
// after that unscored genomes go first, and when none is free a scored one is picked at random as
// a parent. Indexes are returned because appending can move the genomes in memory but leaves their
// positions unchanged.
std::vector<size_t> GeneticMode::ChooseGenomes(std::vector<Genome>& pool, int riderCount, const Mutation& mutation) {
  std::vector<size_t> chosen;
  std::set<size_t> used;
  for (int i = 0; i < riderCount; ++i) {
    if (pool.size() < static_cast<size_t>(genomeCount)) {
      pool.push_back(RandomGenome());
      chosen.push_back(pool.size() - 1);
      continue;
    }
    // The pool size stands for "nothing found", since it is no valid index.
    size_t pick = pool.size();
    for (size_t j = 0; j < pool.size(); ++j)
      if (!used.count(j) && !pool[j].fitness) {
        pick = j;
        break;
      }
    if (pick == pool.size()) {
      // Ends only if an unused index exists. Each rider marks at most one, so riderCount must not
      // exceed genomeCount.
      do {
        pick = static_cast<size_t>(SharedRandom::Range(0, static_cast<int32_t>(pool.size())));
      } while (used.count(pick));
    }
    used.insert(pick);
    // A scored genome is not driven again: it keeps its score and a mutated copy joins the pool.
    // The pool may therefore exceed genomeCount until SortAndCut trims it.
    if (pool[pick].fitness) {
      pool.push_back(MutatedCopy(pool[pick], mutation));
      pick = pool.size() - 1;
    }
    chosen.push_back(pick);
  }
  return chosen;
}

// Orders unscored genomes first, then the rest from highest to lowest fitness, and drops what lies
// beyond genomeCount. A pool of 0.4, unscored and 12 becomes unscored, 12, 0.4, so a genome still
// waiting for its run is cut last.
void GeneticMode::SortAndCut(std::vector<Genome>& pool) {
  std::stable_sort(pool.begin(), pool.end(), [](const Genome& a, const Genome& b) {
    if (!a.fitness || !b.fitness) return !a.fitness && b.fitness;
    return *a.fitness > *b.fitness;
  });
  if (pool.size() > static_cast<size_t>(genomeCount)) pool.resize(genomeCount);
}

void GeneticMode::Load() {
  genomes.clear();
  // Fitness is not restored, so a loaded genome must be driven again before it can serve as a
  // parent.
  for (::Genome& g : genome::ReadGenomesFile(savePath)) genomes.push_back({std::move(g.chromosomes), std::nullopt});
}

void GeneticMode::Save() const {
  std::vector<::Genome> out;
  out.reserve(genomes.size());
  for (const Genome& g : genomes) out.push_back(ForRider(g));
  // The error code overload keeps a failed directory creation from throwing here.
  std::error_code ec;
  std::filesystem::create_directories(savePath.parent_path(), ec);
  genome::WriteGenomesFile(savePath, out);
}

// Resolves after FinishLoading has requested the riders, and rejects when the mode cannot be
// created, the level fails to load or the pool cannot be read.
Tessolt::Promise<GeneticMode*> GeneticMode::LoadGame() {
  Tessolt::Deferred<GeneticMode*> result;
  GeneticMode* mode = Create(kTemplateName);
  if (!mode) {
    result.Reject(Tessolt::Value(std::string("No GeneticMode")));
    return result.Promise();
  }
  mode->savePath = std::filesystem::path(engine::Application::PersistentDataPath()) / kDeveloperFolder / kGenomesFile;
  // The level arrives later, and the mode may have been destroyed by then; the callbacks check the
  // handle before touching it.
  engine::Handle<GeneticMode> handle(mode);
  mode->gameCore->LoadLevel(GenerateLevel(mode->minDeltaElevation, mode->maxDeltaElevation), -1)
      .Then([handle, result](Level* level) {
        GeneticMode* m = handle.Get();
        if (!m) {
          result.Reject(Tessolt::Value(std::string("The genetic mode is gone")));
          return;
        }
        m->level = level;
        m->FinishLoading(result);
      })
      .Fail([handle, result](const Tessolt::Value& reason) {
        if (GeneticMode* m = handle.Get()) engine::Destroy(&m->gameObject());
        result.Reject(reason);
      });
  return result.Promise();
}

void GeneticMode::FinishLoading(Tessolt::Deferred<GeneticMode*> result) {
  // Reseeded after the track is generated, so the genome draws start from a fixed state on each
  // load.
  SharedRandom::InitState(0);
  try {
    Load();
  } catch (const std::exception& e) {
    // A pool that cannot be read is not written over: the mode stops here.
    engine::Log::Error(std::string("Genetic training: ") + e.what());
    engine::Destroy(&gameObject());
    result.Reject(Tessolt::Value(std::string(e.what())));
    return;
  }
  engine::Handle<GeneticMode> handle(this);
  // Shared by the callbacks because they can run after this function has returned. A rider that
  // fails to arrive leaves the count above zero, and the training steps then do not start.
  auto pending = std::make_shared<int>(aiCount);
  for (int i = 0; i < aiCount; ++i) {
    AddAI<NeuralAI>()
        .Then([handle, pending](Player* player) {
          GeneticMode* m = handle.Get();
          if (!m || !player) return;
          if (auto* ai = dynamic_cast<NeuralAI*>(player->playerAI)) {
            // Both lists grow together, so index i means the same rider in each. The order is that
            // of arrival, and the name tag takes its number from it.
            m->ais.push_back(ai);
            m->riders.push_back(player);
            player->username = "#" + std::to_string(m->riders.size() - 1);
            m->InitNameTag(*player);
          }
          // The steps read every rider by index: the mode counts as loaded once all stand.
          if (--*pending == 0 && static_cast<int>(m->ais.size()) == m->aiCount) m->isLoaded = true;
        })
        .Fail([handle](const Tessolt::Value& reason) {
          engine::Log::Error("Genetic training: a rider could not be added: " + Tessolt::ValueText(reason));
        });
  }
  if (!players.empty()) currentPlayer(players.front());
  if (RaceCamera* camera = raceCamera()) camera->SetMode(RaceCamera::Mode::SpectateLeader);
  Menu<>::Stash();
  HUD::instance()->ShowSpectator(this, true);
  // Does not wait for the riders; Update holds the training steps back until isLoaded is set.
  result.Resolve(this);
}

void GeneticMode::Update() {
  GameMode::Update();
  if (!isLoaded) return;
  switch (state) {
    case State::Setup:
      Setup();
      break;
    case State::Simulate:
      Simulate();
      break;
    case State::Evaluate:
      Evaluate();
      break;
    case State::ChangeLevel:
      ChangeLevel();
      break;
  }
}

void GeneticMode::Setup() {
  startTimer = 0;
  state = State::Simulate;
  engine::Log::Info("Starting Generation " + std::to_string(generationNumber));
  if (HUDSpectator* spectator = HUD::instance()->existingSpectator())
    spectator->tournament.SetNetworkTime("Generation: " + std::to_string(generationNumber));
  // Evaluate writes the scores back through these indexes, so the pool must not be reordered
  // before then.
  driven_ = ChooseGenomes(genomes, aiCount, mutation);
  for (size_t i = 0; i < ais.size() && i < driven_.size(); ++i) ais[i]->SetGenome(ForRider(genomes[driven_[i]]));
}

void GeneticMode::Simulate() {
  for (size_t i = 0; i < riders.size(); ++i) riders[i]->username = "#" + std::to_string(i);
  if (!gameCore->hasRaceStarted) {
    startTimer += engine::Time::deltaTime();
    // The riders wait until delayStart seconds of frame time have passed since Setup cleared the
    // timer.
    if (startTimer >= delayStart) gameCore->StartRace();
    return;
  }
  bool allDone = true;
  // A crashed rider counts as done, so a generation in which everybody falls ends without using up
  // runTime.
  for (const Player* p : players) allDone = allDone && (p->hasCrossedFinishLine() || p->isRagdolling());
  if (gameCore->raceClock.pausableTime > runTime || allDone) state = State::Evaluate;
}

void GeneticMode::Evaluate() {
  const TrackData& track = *level->levelData->trackData;
  // Taking at least one lap keeps the length from becoming zero through the lap count.
  const float length = track.lapLength() * static_cast<float>(std::max(1, track.laps));
  for (size_t i = 0; i < riders.size() && i < driven_.size(); ++i) {
    const Player& p = *riders[i];
    // A finisher scores the seconds left, anyone else the share of the track covered. With a
    // runTime of 60, finishing in 45 gives 15, while stopping at 300 of 1000 gives 0.3.
    const float fitness = p.hasCrossedFinishLine() ? runTime - p.raceTime() : p.distanceTraveled() / length;
    genomes[driven_[i]].fitness = fitness;
    engine::Log::Info(fmt::format("{}) Fitness: {}", i, fitness));
  }
  // The sort below moves genomes around, which would leave these indexes pointing at the wrong
  // ones.
  driven_.clear();
  SortAndCut(genomes);
  engine::Log::Info("Best:");
  for (size_t i = 0; i < std::min<size_t>(3, genomes.size()); ++i)
    engine::Log::Info(fmt::format("{}) Fitness: {}", i, FitnessText(genomes[i].fitness)));
  engine::Log::Info("Worst:");
  // Subtracting at most the pool's own size keeps the unsigned start from wrapping: a pool of two
  // starts at 0.
  for (size_t i = genomes.size() - std::min<size_t>(3, genomes.size()); i < genomes.size(); ++i)
    engine::Log::Info(fmt::format("{}) Fitness: {}", i, FitnessText(genomes[i].fitness)));
  // A failed save is logged and training goes on with the pool in memory.
  try {
    Save();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Genetic training: ") + e.what());
  }
  // A genome passes with more than one second to spare; an unscored one, or a finish with 0.5 s
  // left, keeps the current track.
  const bool allFinished =
      std::all_of(genomes.begin(), genomes.end(), [](const Genome& g) { return g.fitness && *g.fitness > 1; });
  if (allFinished) {
    // No Restart here: ChangeLevel calls it once the new track stands.
    state = State::ChangeLevel;
    return;
  }
  state = State::Setup;
  ++generationNumber;
  Restart();
}

void GeneticMode::ChangeLevel() {
  // Update calls this each frame while the build runs; without the guard every frame would widen
  // the bounds and begin another build.
  if (building_) return;
  const float change = SharedRandom::Range(0.1f, 0.5f);
  // One bound moves outward at a time, so the height range only grows: from -1 to 1, a change of
  // 0.3 gives -1.3 to 1 or -1 to 1.3.
  if (SharedRandom::value() < 0.5f)
    minDeltaElevation -= change;
  else
    maxDeltaElevation += change;
  ++levelIndex;
  engine::Log::Info(fmt::format("Level ({}) Min: {}, Max: {} ", levelIndex, minDeltaElevation, maxDeltaElevation));
  building_ = true;
  const LevelDataRef data = GenerateLevel(minDeltaElevation, maxDeltaElevation);
  engine::Handle<GeneticMode> handle(this);
  level->Build(*data, true, true)
      .Then([handle] {
        GeneticMode* m = handle.Get();
        if (!m) return;
        m->building_ = false;
        // Replacing the track destroys the old one, so the players are given the new one before
        // the restart.
        m->gameCore->track = std::make_unique<LevelRaceTrack>(*m->level);
        for (Player* p : m->players) p->UpdateLevel(*m->gameCore->track);
        // Scores earned on the old track do not compare with the new one. Clearing them makes the
        // next Setup drive existing genomes as they are before it mutates any.
        for (Genome& g : m->genomes) g.fitness.reset();
        m->state = State::Setup;
        ++m->generationNumber;
        m->Restart();
      })
      .Fail([handle](const Tessolt::Value& reason) {
        // Tried again next frame with wider bounds.
        engine::Log::Error("Genetic training: the new track could not be built: " + Tessolt::ValueText(reason));
        if (GeneticMode* m = handle.Get()) m->building_ = false;
      });
}
