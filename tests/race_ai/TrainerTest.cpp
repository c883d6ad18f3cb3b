// The genome trainer's pool file and its choice of riders, with a stand-in race.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "GeneticSearch.h"
#include "race/ai/GenomesFile.h"
#include "foundation/util/Errors.h"
#include "shared/TempDir.h"

namespace {

Genome Of(std::vector<float> values) {
  Genome g;
  g.chromosomes = std::move(values);
  return g;
}

std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GenomesFile, LayoutRoundTripAndRefusals) {
  testkit::TempDir dir("genomes");
  const auto path = dir / "genomes.dat";
  EXPECT_TRUE(genome::ReadGenomesFile(path).empty()) << "a missing file is an empty pool";

  genome::WriteGenomesFile(path, {Of({1.5f, -2}), Of({0.25f})});
  // count 2; length 2, 1.5, -2; length 1, 0.25: little-endian int32 and float32.
  std::string expected;
  auto put = [&](const void* p, size_t n) { expected.append(static_cast<const char*>(p), n); };
  const int32_t two = 2, one = 1;
  const float a = 1.5f, b = -2, c = 0.25f;
  put(&two, 4), put(&two, 4), put(&a, 4), put(&b, 4), put(&one, 4), put(&c, 4);
  EXPECT_EQ(Bytes(path), expected);
  const auto back = genome::ReadGenomesFile(path);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].chromosomes, (std::vector<float>{1.5f, -2}));
  EXPECT_EQ(back[1].chromosomes, (std::vector<float>{0.25f}));

  // An older, longer pool's tail after the counted genomes is ignored.
  { std::ofstream(path, std::ios::binary | std::ios::app) << "tail bytes"; }
  EXPECT_EQ(genome::ReadGenomesFile(path).size(), 2u);

  struct Case {
    const char* name;
    std::string bytes, reason;
  };
  auto i32 = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto f32 = [](float v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const Case cases[] = {
      {"empty", "", "ends inside the count"},
      {"negative count", i32(-1), "-1 genomes"},
      {"huge count", i32(1 << 30), "genomes, expected"},
      {"zero length", i32(1) + i32(0), "holds 0 values"},
      {"short values", i32(1) + i32(3) + f32(1), "ends inside genome 0"},
      {"not finite", i32(1) + i32(1) + f32(std::numeric_limits<float>::infinity()), "non-finite"},
  };
  for (const Case& k : cases) {
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << k.bytes; }
    try {
      genome::ReadGenomesFile(path);
      ADD_FAILURE() << k.name << ": accepted";
    } catch (const ZarnothUtils::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(k.reason), std::string::npos) << k.name << ": " << e.what();
    }
  }
}

TEST(GeneticSearch, UnscoredFirstThenMutatedCopiesAndTheBestKept) {
  genome::SearchConfig config;
  config.seed = 3;
  config.poolSize = 8;
  config.riders = 4;
  config.levels = {"a", "b"};
  int races = 0;
  // Fitness: the first chromosome, per level; the search adds the levels up.
  genome::GeneticSearch ga(config, {Of({5}), Of({1})}, [&](const std::string&, const std::vector<Genome>& g) {
    ++races;
    std::vector<float> f;
    for (const Genome& x : g) f.push_back(x.chromosomes[0]);
    return f;
  });
  // A short pool grows with new random genomes of the network's length.
  const auto first = ga.Choose();
  EXPECT_EQ(first, (std::vector<size_t>{2, 3, 4, 5}));
  EXPECT_EQ(ga.pool()[5].chromosomes.size(), 183u);

  ga.Step(1);  // pool 6 -> 8 (two new), then the two unscored seeds 0 and 1
  EXPECT_EQ(races, 2) << "one race per level";
  ga.Step(2);
  ASSERT_EQ(ga.pool().size(), 8u);
  for (size_t i = 0; i + 1 < ga.pool().size(); ++i)
    if (ga.scored()[i] && ga.scored()[i + 1]) {
      EXPECT_GE(ga.pool()[i].fitness, ga.pool()[i + 1].fitness);
    }
  // Every genome has been scored: the next riders drive mutated copies (network length, a few
  // values within 0.1 of the parent's).
  ga.Step(3);
  const size_t before = ga.pool().size();
  const auto next = ga.Choose();
  for (size_t i : next) {
    ASSERT_GE(i, before) << "a scored genome drives only as a copy";
    const Genome& child = ga.pool()[i];
    EXPECT_EQ(child.chromosomes.size(), 183u);
  }
  EXPECT_GE(ga.Best().fitness, 10.0f) << "the seed scoring 5 per level is kept";
}

}  // namespace
