#pragma once
// The genetic trainer's pool file "genomes.dat", little-endian, no header:
//   int32 count, then per genome int32 length and length float32 chromosomes.
// Fitness is not stored. A count or length out of bounds, a short file or a non-finite value is
// refused with a FormatError naming the file.
#include <filesystem>
#include <vector>

#include "race/ai/Genome.h"

namespace genome {

constexpr int kMaxPoolGenomes = 100000;
constexpr int kMaxGenomeLength = 1 << 16;

// Missing file: an empty pool. Throws ZarnothUtils::IOError / FormatError.
std::vector<Genome> ReadGenomesFile(const std::filesystem::path& path);
// Written next to the target and renamed over it, so a failed write leaves the old file.
// Throws ZarnothUtils::IOError.
void WriteGenomesFile(const std::filesystem::path& path, const std::vector<Genome>& pool);
// The same atomic write of any text.
void WriteTextFile(const std::filesystem::path& path, const std::string& text);

}  // namespace genome
