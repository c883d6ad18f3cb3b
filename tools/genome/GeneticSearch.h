#pragma once
// The evolutionary search behind `glimra-genome --seed S --generations N`: each generation eight
// network riders race every training level headless (the developer race harness, 120 s of race
// time at most), a rider's fitness per level being 120 minus its race time when it finished,
// else its distance over the track's length (so at most 1); a genome's fitness is the sum over
// the levels. The pool is sorted (unscored first, then best first) and cut to `poolSize`; new
// riders take unscored genomes first, then mutated copies (1 to 5 changes of at most 0.1) of
// pool genomes drawn at random. A pool short of `poolSize` is filled with genomes of uniform
// values in [-1, 1].
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "race/ai/Genome.h"

namespace genome {

struct SearchConfig {
  unsigned seed = 0;
  int generations = 1;
  int poolSize = 24;
  std::vector<std::string> levels{"forest_first_tracks", "forest_loop"};
  float runTime = 120;
  int riders = 8;
  float mutationPower = 0.1f;
  int mutationMinCount = 1, mutationMaxCount = 5;
};

class GeneticSearch {
 public:
  // Races the riders' genomes on one level: one fitness per genome, or an error thrown.
  using RaceFn = std::function<std::vector<float>(const std::string& level, const std::vector<Genome>& genomes)>;

  GeneticSearch(SearchConfig config, std::vector<Genome> pool, RaceFn race);

  // One generation: choose, race, score, sort and cut. The log line it would print.
  std::string Step(int generation);
  const std::vector<Genome>& pool() const { return pool_; }
  // Whether a genome has been scored since it joined (fitness is kept only in memory).
  const std::vector<bool>& scored() const { return scored_; }
  // The best scored genome; the first one when none is scored.
  Genome Best() const;

  // The choice for `riders` riders (exposed for tests): pool indices, new genomes appended.
  std::vector<size_t> Choose();

 private:
  Genome Random();
  Genome Mutated(const Genome& parent);
  void SortAndCut();

  SearchConfig config_;
  std::vector<Genome> pool_;
  std::vector<bool> scored_;
  RaceFn race_;
  std::mt19937 rng_;
};

}  // namespace genome
