#pragma once
// The network-driven computer rider: a 9-8-7-5 network reads the sled's angle, its heights over
// the ground and the ground ahead, and its speed, and sets throttle, brake, the two leans and
// scrub. Its weights come from a training genome; a participant it drives is not respawned
// after a crash.
#include <memory>

#include "race/ai/Genome.h"
#include "race/ai/NeuralNetwork.h"
#include "race/ai/PlayerAI.h"

class NeuralAI : public PlayerAI {
 public:
  static constexpr int kInputs = 9, kOutputs = 5;

  std::unique_ptr<NeuralNetwork> neural;
  Genome genome;

  // Builds the network and fills its weights from the genome, repeated when it is shorter.
  // Throws std::invalid_argument for a genome without chromosomes.
  void SetGenome(const Genome& g);
  PhysicsInput HandleInput() override;
  // The network's inputs for this step (written into `neural->inputs`).
  void FillInputs();
};
