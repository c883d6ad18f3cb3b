/*
 * Runs a fully connected network forward. The constructor sizes each layer to the one before it
 * and fills it with random weights, SetWeights can replace those from one flat list, and Evaluate
 * passes the inputs through the layers. The neuron layout, input weights plus one threshold, ties
 * the weight count to the order SetWeights reads.
 */
#include "race/ai/NeuralNetwork.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "foundation/util/SharedRandom.h"

using ZarnothUtils::SharedRandom;

Neuron::Neuron(int inputCount) {
  weights.reserve(static_cast<size_t>(inputCount));
  for (int i = 0; i < inputCount; ++i) weights.push_back(SharedRandom::Range(-1.0f, 1.0f));
  threshold = SharedRandom::Range(-1.0f, 1.0f);
}

float Neuron::Sigmoid(float netInput, float response) { return 1.0f / (1.0f + std::exp(-netInput / response)); }

float Neuron::Evaluate(const std::vector<float>& in) const {
  float net = 0;
  // Only the shorter length is summed, so extra inputs or weights are ignored instead of read out
  // of bounds.
  const size_t n = std::min(in.size(), weights.size());
  for (size_t i = 0; i < n; ++i) net += in[i] * weights[i];
  // bias is -1, so the threshold is subtracted: a weighted sum equal to it gives a net of 0 and an
  // output of 0.5.
  net += threshold * bias;
  return Sigmoid(net, activationResponse);
}

NeuronLayer::NeuronLayer(int neuronCount, int inputsPerNeuron) {
  neurons.reserve(static_cast<size_t>(neuronCount));
  for (int i = 0; i < neuronCount; ++i) neurons.emplace_back(inputsPerNeuron);
}

std::vector<float> NeuronLayer::Evaluate(const std::vector<float>& in) const {
  std::vector<float> out;
  out.reserve(neurons.size());
  for (const Neuron& n : neurons) out.push_back(n.Evaluate(in));
  return out;
}

int NeuronLayer::GetWeightCount() const {
  int count = 0;
  for (const Neuron& n : neurons) count += static_cast<int>(n.weights.size()) + 1;
  return count;
}

NeuralNetwork::NeuralNetwork(int inputCount, int outputCount, const std::vector<int>& hidden)
    : inputs(static_cast<size_t>(inputCount), 0.0f), outputs(static_cast<size_t>(outputCount), 0.0f) {
  int previous = inputCount;
  for (int size : hidden) {
    layers.emplace_back(size, previous);
    previous = size;
  }
  layers.emplace_back(outputCount, previous);
  // With 9 inputs, hidden sizes 8 and 7 and 5 outputs: 8 x 10 + 7 x 9 + 5 x 8 = 183.
  for (const NeuronLayer& l : layers) weightCount += l.GetWeightCount();
}

void NeuralNetwork::SetWeights(const std::vector<float>& w) {
  // Tested before the first write, so a short list throws with the old weights intact.
  if (w.size() < static_cast<size_t>(weightCount))
    throw std::invalid_argument("the network needs " + std::to_string(weightCount) + " weights, got " +
                                std::to_string(w.size()));
  size_t k = 0;
  for (NeuronLayer& l : layers) {
    for (Neuron& n : l.neurons) {
      for (float& weight : n.weights) weight = w[k++];
      n.threshold = w[k++];
    }
  }
}

void NeuralNetwork::Evaluate() {
  std::vector<float> values = inputs;
  for (const NeuronLayer& l : layers) values = l.Evaluate(values);
  outputs = std::move(values);
}
