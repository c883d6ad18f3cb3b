// glimra-genome: writes the network rider's genome file. `--placeholder` writes the hand-set
// genome (PlaceholderGenome.h). `--seed S --generations N` runs the evolutionary search
// (GeneticSearch.h), racing network riders headless on the built-in levels; it reads and writes
// the pool file "genomes.dat" and writes the best genome (data/AI/NeuralGenome.json's form).
// `pool FILE` lists a pool file: "pool N", then "genome I length L" for each genome.
#include <filesystem>
#include <iostream>
#include <random>

#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"
#include <fmt/format.h>

#include "GeneticSearch.h"
#include "race/ai/GenomesFile.h"
#include "PlaceholderGenome.h"
#include "app/dev/DevAi.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "level/builder/Level.h"
#include "race/core/GameMode.h"

namespace fs = std::filesystem;

namespace {

// One race of the harness; the fitness of each rider.
std::vector<float> Race(const std::string& level, const std::vector<Genome>& genomes, float runTime) {
  // The search calls this again for each level of each generation within one process, so every
  // race starts from a reset scene rather than on top of the last one.
  DevAi::ResetScene();
  DevAi::Config config;
  config.levelId = level;
  config.kind = DevAi::Kind::Neural;
  // The rider count follows the genomes handed in, one rider for each, which is what lets the
  // results be read back as one fitness per genome.
  config.riders = static_cast<int>(genomes.size());
  config.genomes = genomes;
  config.maxRaceSeconds = runTime;
  // A rider standing still scores no better by waiting.
  config.stallSeconds = 5;
  // With a runTime of 120 the step limit is 7200 + 3600 = 10800, so the race's own time limit has
  // room to end it first. A failed Start skips the stepping, and either failure throws, as RaceFn
  // expects.
  if (!DevAi::Start(config, DevAi::offlineStartup()) || !DevAi::StepToEnd(static_cast<int>(runTime * 60) + 60 * 60))
    throw std::runtime_error("the race on " + level + " failed: " + DevAi::error());
  const TrackData& track = *DevAi::mode()->level->levelData->trackData;
  // A track with no laps set counts as one lap, so the lap count cannot turn the divisor below
  // into 0.
  const float length = track.lapLength() * static_cast<float>(std::max(1, track.laps));
  std::vector<float> fitness;
  // With a runTime of 120, a finish after 45 s scores 75 and one after 30 s scores 90, while a
  // rider that stopped 300 into a track of 600 scores 0.5.
  for (const DevAi::RiderResult& r : DevAi::results())
    fitness.push_back(r.finished ? runTime - r.finishTime : r.distance / length);
  return fitness;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the network rider's genome"};
  std::string out, genomesPath = "genomes.dat", contentDir = "data", dataDir, start;
  bool placeholder = false;
  unsigned seed = 0;
  int generations = 0;
  genome::SearchConfig search;
  app.add_flag("--placeholder", placeholder, "write the hand-set placeholder genome");
  app.add_option("--out", out, "the genome file to write (default: standard output)");
  auto* seedOption = app.add_option("--seed", seed, "seed of the evolutionary search");
  auto* generationsOption = app.add_option("--generations", generations, "generations of the evolutionary search")
                                ->check(CLI::Range(1, 100000));
  app.add_option("--genomes", genomesPath,
                 "the search's pool file, read when present and written after every generation");
  // The option is bound straight to the config, so SearchConfig's default of 24 stands when it is
  // not given. The lower bound equals the default number of riders.
  app.add_option("--pool", search.poolSize, "genomes kept in the pool")->check(CLI::Range(8, 100));
  app.add_option("--content-dir", contentDir, "the shipped content the levels come from")
      ->check(CLI::ExistingDirectory);
  app.add_option("--data-dir", dataDir, "folder for the races' player files (default: a fresh temporary folder)");
  app.add_option("--start", start, "a genome file the first pool starts from (default: the placeholder genome)");
  std::string poolFile;
  auto* pool = app.add_subcommand("pool", "list a pool file: its count and each genome's length");
  pool->add_option("FILE", poolFile, "the pool file")->required();
  GLIMRA_CLI_PARSE(app, argc, argv);

  if (pool->parsed()) {
    try {
      const std::vector<Genome> genomes = genome::ReadGenomesFile(poolFile);
      // An empty list is an error only when the path does not exist; an existing file without
      // genomes is listed as "pool 0".
      if (genomes.empty() && !fs::exists(poolFile)) {
        std::cerr << "glimra-genome: no pool file " << poolFile << "\n";
        return 1;
      }
      std::cout << "pool " << genomes.size() << "\n";
      for (size_t i = 0; i < genomes.size(); ++i)
        std::cout << "genome " << i << " length " << genomes[i].chromosomes.size() << "\n";
    } catch (const std::exception& e) {
      std::cerr << "glimra-genome: " << e.what() << "\n";
      return 1;
    }
    return 0;
  }

  Genome result;
  // --placeholder wins when the search options are given as well. Otherwise both --seed and
  // --generations must be present on the command line; a seed of 0 counts, because count() is
  // tested and not the value.
  if (placeholder) {
    result = genome::PlaceholderGenome();
  } else if (seedOption->count() && generationsOption->count()) {
    try {
      std::vector<Genome> pool = genome::ReadGenomesFile(genomesPath);
      // A pool file with genomes resumes an earlier search, and --start is then ignored.
      if (pool.empty()) {
        pool.push_back(start.empty() ? genome::PlaceholderGenome() : Genome::Load(start));
      }
      // A short pool grows from mutated copies of its own genomes, not from blind noise.
      std::mt19937 rng(seed ^ 0x9e3779b9u);
      std::uniform_real_distribution<float> change(-0.3f, 0.3f);
      // Entry i is the parent of the i-th addition, and additions become parents in turn. From one
      // genome, entry 1 copies entry 0 and entry 2 copies entry 1, so the changes add up along the
      // chain. The pool is never empty here, so pool[i] exists on every pass.
      for (size_t i = 0; pool.size() < static_cast<size_t>(search.poolSize); ++i) {
        Genome copy = pool[i];
        copy.chromosomes.resize(Genome::kChromosomeCount);
        // A shorter parent is repeated to fill the full length: with 100 values, weight 130 takes
        // value 30.
        for (size_t k = pool[i].chromosomes.size(); k < copy.chromosomes.size(); ++k)
          copy.chromosomes[k] = pool[i].chromosomes[k % pool[i].chromosomes.size()];
        // Every weight moves, by at most 0.3 x 0.3 = 0.09.
        for (float& v : copy.chromosomes) v += change(rng) * 0.3f;
        pool.push_back(std::move(copy));
      }
      fs::path data = dataDir;
      if (data.empty()) {
        // The folder name comes from the random device and not from the seed, so two runs with the
        // same seed get different folders.
        std::random_device rd;
        data = fs::temp_directory_path() / fmt::format("glimra-genome-{:08x}{:08x}", rd(), rd());
      }
      std::string error;
      if (!DevAi::PrepareOffline(contentDir, data.string(), error)) {
        std::cerr << "glimra-genome: " << error << "\n";
        return 1;
      }
      search.seed = seed;
      search.generations = generations;
      // The callback holds `search` by reference, which works because `search` outlives `ga`.
      genome::GeneticSearch ga(search, std::move(pool), [&](const std::string& level, const std::vector<Genome>& g) {
        return Race(level, g, search.runTime);
      });
      for (int g = 1; g <= generations; ++g) {
        // Progress goes to standard error, since standard output may carry the genome itself.
        // Saving after each generation means that a stopped run loses only the one in progress.
        std::cerr << ga.Step(g) << "\n";
        genome::WriteGenomesFile(genomesPath, ga.pool());
      }
      result = ga.Best();
      // The harness is stopped before its folder is deleted. Only a folder made here is removed,
      // never one given with --data-dir, and a failed removal does not cost the result.
      DevAi::Stop();
      if (dataDir.empty()) {
        std::error_code ec;
        fs::remove_all(data, ec);
      }
    } catch (const std::exception& e) {
      std::cerr << "glimra-genome: " << e.what() << "\n";
      return 1;
    }
  } else {
    std::cerr << "glimra-genome: give --placeholder, or --seed S and --generations N; see --help\n";
    return 2;
  }
  const std::string text = result.ToJsonText();
  if (out.empty()) {
    std::cout << text;
    return 0;
  }
  try {
    genome::WriteTextFile(out, text);
  } catch (const std::exception& e) {
    std::cerr << "glimra-genome: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
