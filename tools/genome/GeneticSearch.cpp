/*
 * Improves a pool of genomes over generations by mutation and selection, without crossover. Each
 * step picks a pool index per rider, races those genomes on every configured level, stores the
 * summed scores and then sorts and cuts the pool. The pool and its scored flags are parallel
 * vectors, so they must grow, reorder and shrink together. All random draws come from one seeded
 * generator, so adding or reordering a draw changes the rest of the run.
 */
#include "GeneticSearch.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

namespace genome {

// Members initialise in declaration order, so the class must declare config_ before rng_ and pool_
// before scored_. Every given genome starts unscored, whatever fitness it carries, and must race
// before it ranks.
GeneticSearch::GeneticSearch(SearchConfig config, std::vector<Genome> pool, RaceFn race)
    : config_(std::move(config)),
      pool_(std::move(pool)),
      scored_(pool_.size(), false),
      race_(std::move(race)),
      rng_(config_.seed) {
  if (config_.riders < 1 || config_.poolSize < 1 || config_.levels.empty())
    throw std::invalid_argument("a search needs riders, a pool and levels");
}

Genome GeneticSearch::Random() {
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  Genome g;
  g.chromosomes.resize(Genome::kChromosomeCount);
  for (float& v : g.chromosomes) v = value(rng_);
  return g;
}

Genome GeneticSearch::Mutated(const Genome& parent) {
  Genome child;
  // A copy holds the network's count: a longer parent gives its first values, a shorter one
  // repeats as the rider would.
  child.chromosomes.resize(Genome::kChromosomeCount);
  for (size_t i = 0; i < child.chromosomes.size(); ++i)
    child.chromosomes[i] = parent.chromosomes[i % parent.chromosomes.size()];
  std::uniform_int_distribution<int> count(config_.mutationMinCount, config_.mutationMaxCount);
  std::uniform_int_distribution<int> index(0, Genome::kChromosomeCount - 1);
  std::uniform_real_distribution<float> change(-config_.mutationPower, config_.mutationPower);
  // The same index may be drawn more than once, in which case the changes add up; values are not
  // clamped to the starting range of -1 to 1.
  for (int n = count(rng_); n > 0; --n) child.chromosomes[static_cast<size_t>(index(rng_))] += change(rng_);
  return child;
}

std::vector<size_t> GeneticSearch::Choose() {
  std::vector<size_t> chosen;
  std::set<size_t> used;
  for (int r = 0; r < config_.riders; ++r) {
    if (pool_.size() < static_cast<size_t>(config_.poolSize)) {
      pool_.push_back(Random());
      scored_.push_back(false);
      chosen.push_back(pool_.size() - 1);
      continue;
    }
    // The pool size stands for "nothing unscored left to pick".
    size_t pick = pool_.size();
    for (size_t i = 0; i < pool_.size(); ++i)
      if (!scored_[i] && !used.count(i)) {
        pick = i;
        break;
      }
    if (pick == pool_.size()) {
      std::uniform_int_distribution<size_t> any(0, pool_.size() - 1);
      // With every index used, the draw below would never end.
      if (used.size() >= pool_.size()) used.clear();
      do pick = any(rng_);
      while (used.count(pick));
    }
    used.insert(pick);
    if (scored_[pick]) {
      // The parent keeps its place and score; only the child races.
      pool_.push_back(Mutated(pool_[pick]));
      scored_.push_back(false);
      pick = pool_.size() - 1;
    }
    chosen.push_back(pick);
  }
  return chosen;
}

std::string GeneticSearch::Step(int generation) {
  const std::vector<size_t> chosen = Choose();
  std::vector<Genome> genomes;
  for (size_t i : chosen) genomes.push_back(pool_[i]);
  std::vector<float> total(chosen.size(), 0.0f);
  for (const std::string& level : config_.levels) {
    const std::vector<float> f = race_(level, genomes);
    if (f.size() != chosen.size()) throw std::runtime_error("a race scored " + std::to_string(f.size()) + " riders");
    for (size_t i = 0; i < f.size(); ++i) total[i] += f[i];
  }
  // A genome that drove two riders keeps the later rider's score.
  for (size_t i = 0; i < chosen.size(); ++i) {
    // The indices in chosen hold only until SortAndCut reorders the pool, so scores are stored
    // first.
    pool_[chosen[i]].fitness = total[i];
    scored_[chosen[i]] = true;
  }
  SortAndCut();
  return fmt::format("Generation {}: best {:.3f}, riders {}", generation, Best().fitness,
                     fmt::join(total.begin(), total.end(), " "));
}

void GeneticSearch::SortAndCut() {
  std::vector<size_t> order(pool_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    // Unscored genomes go first so that the cut takes the worst scored ones. With poolSize 3, the
    // pool 5, unscored, 9, 2 becomes unscored, 9, 5.
    if (scored_[a] != scored_[b]) return !scored_[a];
    return scored_[a] && pool_[a].fitness > pool_[b].fitness;
  });
  std::vector<Genome> pool;
  std::vector<bool> scored;
  for (size_t i : order) {
    pool.push_back(pool_[i]);
    scored.push_back(scored_[i]);
  }
  while (pool.size() > static_cast<size_t>(config_.poolSize)) {
    pool.pop_back();
    scored.pop_back();
  }
  pool_ = std::move(pool);
  scored_ = std::move(scored);
}

// The first scored genome is the fittest only while the order from SortAndCut stands.
Genome GeneticSearch::Best() const {
  for (size_t i = 0; i < pool_.size(); ++i)
    if (scored_[i]) return pool_[i];
  return pool_.empty() ? Genome{} : pool_.front();
}

}  // namespace genome
