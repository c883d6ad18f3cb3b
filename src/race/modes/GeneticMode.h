#pragma once
// The developer mode that trains the network riders with a genetic algorithm ("GameModes/GeneticMode",
// start location 3). Eight network riders race a generated track; each run scores the genomes that
// drove them, the pool is sorted (unscored first, then best first) and cut to 100, scored genomes
// are copied with mutations for the next run, and once every genome has finished the track it is
// generated again with a wider range of heights. The pool is read from and written to
// "genomes.dat" in the data folder's Developer folder after every run. The loop never ends.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "level/LevelData.h"
#include "race/core/GameMode.h"

class NeuralAI;

class GeneticMode : public TypedGameMode<GeneticMode> {
 public:
  struct Genome {
    std::vector<float> chromosomes;
    // Empty until the genome has driven a run on the current track.
    std::optional<float> fitness;
  };
  enum class State : int32_t { Setup = 0, Simulate = 1, Evaluate = 2, ChangeLevel = 3 };
  struct Mutation {
    float power = 0.1f;
    int minCount = 1, maxCount = 5;
  };

  static constexpr int chromosomeCount = 183;
  static constexpr int genomeCount = 100;
  static constexpr const char* kTemplateName = "GeneticMode";
  static constexpr const char* kGenomesFile = "genomes.dat";
  static constexpr const char* kDeveloperFolder = "Developer";

  int aiCount = 8;
  float delayStart = 5;
  float startTimer = 0;
  float runTime = 120;
  int generationNumber = 1;
  Mutation mutation;
  // The riders' controllers and the riders, in the order they loaded.
  std::vector<NeuralAI*> ais;
  std::vector<Player*> riders;
  std::vector<Genome> genomes;
  State state = State::Setup;
  // The height bounds of the generated points; the template presets them.
  float minDeltaElevation = 0, maxDeltaElevation = 0;
  std::filesystem::path savePath;
  int levelIndex = 0;

  // "GameModes/GeneticMode": the heights -1 to 1.
  static void RegisterTemplate();
  // Makes the mode, generates and loads its level and adds the riders; rejects (the mode gone)
  // when the level does not load.
  static Tessolt::Promise<GeneticMode*> LoadGame();

  // The pool from and to the genomes file. Throw ZarnothUtils::IOError / FormatError.
  void Load();
  void Save() const;

  void OnBackButton() override {}
  void OnCrossedFinishLine(Player&) override {}
  bool showPlayerNames() const override { return true; }
  void Update() override;

  // The track: 120 points from the shared generator seeded with 4 (its state kept), heights
  // drawn within the bounds on all but the first two and last three points.
  static LevelDataRef GenerateLevel(float minDeltaElevation, float maxDeltaElevation);
  // One run's genomes, a pool index per rider: new random genomes while the pool holds fewer
  // than genomeCount, else the first unscored genome not yet used this run (a random unused one
  // when none), a scored one replaced by a mutated copy appended to the pool.
  static std::vector<size_t> ChooseGenomes(std::vector<Genome>& pool, int riders, const Mutation& mutation);
  // Unscored first, then by descending fitness; cut to genomeCount.
  static void SortAndCut(std::vector<Genome>& pool);

 private:
  void Setup();
  void Simulate();
  void Evaluate();
  void ChangeLevel();
  void FinishLoading(Tessolt::Deferred<GeneticMode*> result);

  // The pool index each rider drives this run.
  std::vector<size_t> driven_;
  bool building_ = false;
};
