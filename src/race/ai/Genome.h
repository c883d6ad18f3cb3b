#pragma once
// A network rider's training genome and its file, data/AI/NeuralGenome.json:
//   { "chromosomes": [ 183 numbers ], "fitness": number (optional) }
// A shorter genome is allowed (the rider repeats it); an empty, longer or non-finite one is
// refused with a FormatError naming the file.
#include <filesystem>
#include <string>
#include <vector>

struct Genome {
  // The weights of a 9-8-7-5 network.
  static constexpr int kChromosomeCount = 183;
  static constexpr const char* kNeuralGenomeFile = "AI/NeuralGenome.json";

  std::vector<float> chromosomes;
  float fitness = 0;

  // Throws ZarnothUtils::FormatError for a bad genome; `what` names its source in the message.
  static Genome FromJsonText(const std::string& text, const std::string& what);
  // Throws ZarnothUtils::IOError when the file cannot be read, FormatError when it is bad.
  static Genome Load(const std::filesystem::path& path);
  // Readable JSON, one value a line, as the file above.
  std::string ToJsonText() const;
};
