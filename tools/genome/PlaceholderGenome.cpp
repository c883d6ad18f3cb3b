#include "PlaceholderGenome.h"

#include <vector>

namespace genome {

namespace {

// Weight layout of a 9-8-7-5 network: per neuron its input weights, then its threshold.
constexpr int kInputs = 9, kHidden1 = 8, kHidden2 = 7;
constexpr int kHidden1At = 0;
constexpr int kHidden2At = kHidden1At + kHidden1 * (kInputs + 1);
constexpr int kOutputAt = kHidden2At + kHidden2 * (kHidden1 + 1);

constexpr int Weight(int layerAt, int inputs, int neuron, int input) { return layerAt + neuron * (inputs + 1) + input; }
constexpr int Threshold(int layerAt, int inputs, int neuron) { return layerAt + neuron * (inputs + 1) + inputs; }

}  // namespace

Genome PlaceholderGenome() {
  std::vector<float> w(Genome::kChromosomeCount, 0.0f);
  // The sled angle past 0.028 turns: nose down (neuron 0), nose up (neuron 1). A neuron's net
  // input is its weighted sum minus its threshold.
  w[Weight(kHidden1At, kInputs, 0, 1)] = 40.0f;
  w[Threshold(kHidden1At, kInputs, 0)] = 1.12f;
  w[Weight(kHidden1At, kInputs, 1, 1)] = -40.0f;
  w[Threshold(kHidden1At, kInputs, 1)] = 1.12f;
  for (int n = 0; n < 2; ++n) {
    w[Weight(kHidden2At, kHidden1, n, n)] = 10.0f;
    w[Threshold(kHidden2At, kHidden1, n)] = 5.0f;
  }
  constexpr int throttle = 0, brake = 1, leanLeft = 2, leanRight = 3, scrub = 4;
  w[Threshold(kOutputAt, kHidden2, throttle)] = -1.0f;
  w[Threshold(kOutputAt, kHidden2, brake)] = 1.0f;
  w[Threshold(kOutputAt, kHidden2, scrub)] = 1.0f;
  // Nose down: lean back (left); nose up: lean forward (right).
  w[Weight(kOutputAt, kHidden2, leanLeft, 0)] = 10.0f;
  w[Threshold(kOutputAt, kHidden2, leanLeft)] = 5.0f;
  w[Weight(kOutputAt, kHidden2, leanRight, 1)] = 10.0f;
  w[Threshold(kOutputAt, kHidden2, leanRight)] = 5.0f;
  static_assert(kOutputAt + 5 * (kHidden2 + 1) == Genome::kChromosomeCount);
  Genome g;
  g.chromosomes = std::move(w);
  return g;
}

}  // namespace genome
