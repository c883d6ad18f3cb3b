#pragma once
// A small feed-forward network of logistic neurons: hidden layers, then the output layer.
// Weights are set from a flat list, layer by layer, neuron by neuron, each neuron's input
// weights in order and then its threshold.
#include <cstddef>
#include <vector>

class Neuron {
 public:
  static constexpr float bias = -1;
  static constexpr float activationResponse = 1;

  std::vector<float> weights;
  float threshold = 0;

  // Weights, then the threshold, drawn from -1..1 with the shared random generator.
  explicit Neuron(int inputCount);
  // 1 / (1 + e^(-(sum of input x weight + threshold x bias) / activationResponse)).
  float Evaluate(const std::vector<float>& inputs) const;
  static float Sigmoid(float netInput, float response);
};

class NeuronLayer {
 public:
  std::vector<Neuron> neurons;

  NeuronLayer(int neuronCount, int inputsPerNeuron);
  std::vector<float> Evaluate(const std::vector<float>& inputs) const;
  // Inputs plus threshold of every neuron.
  int GetWeightCount() const;
};

class NeuralNetwork {
 public:
  std::vector<NeuronLayer> layers;
  std::vector<float> inputs, outputs;
  int weightCount = 0;

  NeuralNetwork(int inputCount, int outputCount, const std::vector<int>& hiddenLayerSizes);
  // Takes the first weightCount values; throws std::invalid_argument on fewer.
  void SetWeights(const std::vector<float>& weights);
  // Reads `inputs`, fills `outputs`.
  void Evaluate();
};
