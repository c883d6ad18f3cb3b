// The genetic training mode's pool rules and its generated track.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "foundation/util/SharedRandom.h"
#include "level/TrackData.h"
#include "race/modes/GeneticMode.h"

namespace {

using ZarnothUtils::SharedRandom;
using Pool = std::vector<GeneticMode::Genome>;

// One run's scoring: each rider's genome gets a fitness, a later rider on the same genome wins.
void Score(Pool& pool, const std::vector<size_t>& chosen, float base) {
  for (size_t i = 0; i < chosen.size(); ++i) pool[chosen[i]].fitness = base + static_cast<float>(i);
}

TEST(GeneticMode, FirstRunsFillThePoolThenShareTheLastFourGenomes) {
  SharedRandom::InitState(0);
  Pool pool;
  const GeneticMode::Mutation mutation;
  for (int run = 0; run < 12; ++run) {
    const auto chosen = GeneticMode::ChooseGenomes(pool, 8, mutation);
    ASSERT_EQ(chosen.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(chosen[i], static_cast<size_t>(run * 8) + i) << "run " << run;
    Score(pool, chosen, 0.1f * static_cast<float>(run));
    GeneticMode::SortAndCut(pool);
  }
  ASSERT_EQ(pool.size(), 96u);
  for (const auto& g : pool) {
    ASSERT_EQ(g.chromosomes.size(), static_cast<size_t>(GeneticMode::chromosomeCount));
    for (float v : g.chromosomes) ASSERT_TRUE(v >= -1 && v <= 1);
  }

  // The thirteenth run: four new genomes fill the pool; riders 4 to 7 take those same four, which
  // are neither scored nor entered as used, and nothing is copied.
  const auto chosen = GeneticMode::ChooseGenomes(pool, 8, mutation);
  EXPECT_EQ(pool.size(), 100u);
  EXPECT_EQ(chosen, (std::vector<size_t>{96, 97, 98, 99, 96, 97, 98, 99}));
  Score(pool, chosen, 50);
  EXPECT_EQ(*pool[96].fitness, 54) << "the rider with the higher index keeps its score";
}

TEST(GeneticMode, SortPutsUnscoredFirstThenBestAndKeepsAHundred) {
  Pool pool(105);
  for (size_t i = 0; i < pool.size(); ++i)
    if (i % 10 != 3) pool[i].fitness = static_cast<float>(i % 37) - 5;
  GeneticMode::SortAndCut(pool);
  ASSERT_EQ(pool.size(), 100u);
  size_t unscored = 0;
  while (unscored < pool.size() && !pool[unscored].fitness) ++unscored;
  EXPECT_EQ(unscored, 11u);
  for (size_t i = unscored; i < pool.size(); ++i) {
    ASSERT_TRUE(pool[i].fitness) << i;
    if (i > unscored) {
      EXPECT_GE(*pool[i - 1].fitness, *pool[i].fitness) << i;
    }
  }
  // The five cut were the lowest: the three of -5 and two of the -4s.
  EXPECT_GE(*pool.back().fitness, -4.0f);
}

TEST(GeneticMode, ScoredGenomesDriveAsMutatedCopiesOfDistinctParents) {
  SharedRandom::InitState(7);
  Pool pool(GeneticMode::genomeCount);
  for (size_t i = 0; i < pool.size(); ++i) {
    pool[i].chromosomes.assign(GeneticMode::chromosomeCount, static_cast<float>(i));
    pool[i].fitness = static_cast<float>(i);
  }
  const GeneticMode::Mutation mutation;
  // A copy is neither scored nor used, so the next rider takes it as it is: four copies, each of
  // another parent, drive two riders each.
  const auto chosen = GeneticMode::ChooseGenomes(pool, 8, mutation);
  ASSERT_EQ(pool.size(), 104u);
  EXPECT_EQ(chosen, (std::vector<size_t>{100, 100, 101, 101, 102, 102, 103, 103}));
  std::set<float> parents;
  for (size_t i = 100; i < pool.size(); ++i) {
    const auto& copy = pool[i];
    EXPECT_FALSE(copy.fitness);
    ASSERT_EQ(copy.chromosomes.size(), static_cast<size_t>(GeneticMode::chromosomeCount));
    // The parent is the value most of the copy still holds.
    std::map<float, int> counts;
    for (float v : copy.chromosomes) ++counts[v];
    float parent = 0;
    int most = 0;
    int changed = 0;
    for (auto [v, n] : counts)
      if (n > most) {
        most = n;
        parent = v;
      }
    for (float v : copy.chromosomes) {
      if (v == parent) continue;
      ++changed;
      EXPECT_LE(std::fabs(v - parent), mutation.power + 1e-5f);
    }
    EXPECT_LE(changed, mutation.maxCount);
    EXPECT_TRUE(parents.insert(parent).second) << "a parent used twice in one run";
  }

  // Longer genomes from the file: a copy holds a parent's first 183 values.
  for (auto& g : pool) {
    g.chromosomes.resize(200);
    for (size_t k = 0; k < g.chromosomes.size(); ++k) g.chromosomes[k] = static_cast<float>(k);
    g.fitness = 1;
  }
  pool.resize(GeneticMode::genomeCount);
  const auto next = GeneticMode::ChooseGenomes(pool, 2, mutation);
  const auto& copy = pool[next[0]].chromosomes;
  ASSERT_EQ(copy.size(), static_cast<size_t>(GeneticMode::chromosomeCount));
  int changed = 0;
  for (size_t k = 0; k < copy.size(); ++k) {
    EXPECT_LE(std::fabs(copy[k] - static_cast<float>(k)), mutation.power + 1e-4f) << k;
    changed += copy[k] != static_cast<float>(k);
  }
  EXPECT_LE(changed, mutation.maxCount);
}

TEST(GeneticMode, TrackIsTheSameForTheSameBoundsAndLeavesTheGeneratorAlone) {
  SharedRandom::InitState(123);
  const auto before = SharedRandom::state();
  const auto a = GeneticMode::GenerateLevel(-1, 1);
  EXPECT_EQ(SharedRandom::state(), before);
  const auto b = GeneticMode::GenerateLevel(-1, 1);
  const auto& points = a->trackData->points;
  ASSERT_EQ(points.size(), 120u);
  EXPECT_EQ(a->trackData->laps, 1);
  EXPECT_EQ(points[1]->position.x, 20);
  bool anyHeight = false;
  for (size_t i = 0; i < points.size(); ++i) {
    const auto& p = *points[i];
    EXPECT_EQ(p.position.x, b->trackData->points[i]->position.x);
    EXPECT_EQ(p.position.y, b->trackData->points[i]->position.y);
    EXPECT_EQ(p.material, TrackMaterial::Packed);
    if (i >= 2) {
      const float step = p.position.x - points[i - 1]->position.x;
      EXPECT_TRUE(step >= 8 && step <= 10) << i;
    }
    if (i <= 1 || i >= 117) {
      EXPECT_EQ(p.position.y, 0) << i;
    } else {
      EXPECT_TRUE(p.position.y >= -1 && p.position.y <= 1) << i;
    }
    anyHeight = anyHeight || p.position.y != 0;
  }
  EXPECT_TRUE(anyHeight);
}

}  // namespace
