/*
 * Stores a pool of genomes as raw binary and loads it back. Reading takes the whole file into
 * memory and moves one offset through it, checking each count and length before using it. Writing
 * builds all the bytes first and hands them to WriteTextFile, which replaces the target by a
 * rename.
 */
#include "race/ai/GenomesFile.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "foundation/util/Errors.h"

namespace genome {

namespace {

// Integers and floats are copied byte for byte with no swapping, so a big-endian build would read
// and write another format.
static_assert(std::endian::native == std::endian::little, "the genomes file is little-endian");

void Put(std::string& out, const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }

}  // namespace

std::vector<Genome> ReadGenomesFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ZarnothUtils::IOError("Cannot read " + path.string());
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = 0;
  auto readInt = [&](const char* what) {
    int32_t v = 0;
    // at never passes the end, so this subtraction cannot wrap, whereas adding to at first would
    // need an overflow check of its own.
    if (bytes.size() - at < sizeof v)
      throw ZarnothUtils::FormatError(fmt::format("{}: ends inside {}", path.string(), what));
    // Copied rather than cast, which needs no alignment of the bytes.
    std::memcpy(&v, bytes.data() + at, sizeof v);
    at += sizeof v;
    return v;
  };
  const int32_t count = readInt("the count");
  if (count < 0 || count > kMaxPoolGenomes)
    throw ZarnothUtils::FormatError(
        fmt::format("{}: {} genomes, expected 0 to {}", path.string(), count, kMaxPoolGenomes));
  std::vector<Genome> pool;
  for (int32_t g = 0; g < count; ++g) {
    const int32_t length = readInt("a genome's length");
    if (length < 1 || length > kMaxGenomeLength)
      throw ZarnothUtils::FormatError(
          fmt::format("{}: genome {} holds {} values, expected 1 to {}", path.string(), g, length, kMaxGenomeLength));
    const size_t n = static_cast<size_t>(length) * sizeof(float);
    // Tested before the resize, so a length the file cannot back allocates nothing. One genome of
    // two values takes 4 + 4 + 8 = 16 bytes with the count.
    if (bytes.size() - at < n)
      throw ZarnothUtils::FormatError(fmt::format("{}: ends inside genome {}", path.string(), g));
    Genome genome;
    genome.chromosomes.resize(static_cast<size_t>(length));
    std::memcpy(genome.chromosomes.data(), bytes.data() + at, n);
    at += n;
    // Any bit pattern can come out of the raw copy, NaN and infinity included, so the values are
    // checked afterwards.
    for (float v : genome.chromosomes)
      if (!std::isfinite(v))
        throw ZarnothUtils::FormatError(fmt::format("{}: genome {} holds a non-finite value", path.string(), g));
    pool.push_back(std::move(genome));
  }
  // Anything after the counted genomes is an older, longer pool's tail.
  return pool;
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    // The inner scope closes the stream before the rename below.
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << text;
    // Buffered text may fail only when it is pushed out, so the flush is what shows a failed write
    // while the target is still untouched.
    if (!file.flush()) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      throw ZarnothUtils::IOError("Cannot write " + temp.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    throw ZarnothUtils::IOError("Cannot replace " + path.string() + ": " + ec.message());
  }
}

// The read limits are not applied here: a pool must keep to them, with no empty genome, to be
// readable again. Fitness is dropped and comes back as 0.
void WriteGenomesFile(const std::filesystem::path& path, const std::vector<Genome>& pool) {
  std::string out;
  const int32_t count = static_cast<int32_t>(pool.size());
  Put(out, &count, sizeof count);
  for (const Genome& g : pool) {
    const int32_t length = static_cast<int32_t>(g.chromosomes.size());
    Put(out, &length, sizeof length);
    Put(out, g.chromosomes.data(), g.chromosomes.size() * sizeof(float));
  }
  WriteTextFile(path, out);
}

}  // namespace genome
