/*
 * Drives a sled with a small neural network whose weights come from a genome. SetGenome must run
 * first; until then HandleInput returns empty controls. After that each call fills the inputs from
 * the sled and the track, evaluates the network and thresholds its outputs.
 */
#include "race/ai/NeuralAI.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "core/Log.h"
#include "race/participant/PhysicsScaleWrapper.h"

namespace {

// 5 above the ground gives 0.5; from 10 on it stays at 1, and below ground it goes down to -1.
float HeightInput(float y, float ground) { return std::clamp((y - ground) / 10.0f, -1.0f, 1.0f); }

}  // namespace

void NeuralAI::SetGenome(const Genome& g) {
  // Refused before anything changes; the modulo below would otherwise divide by zero.
  if (g.chromosomes.empty()) throw std::invalid_argument("a genome without chromosomes");
  genome = g;
  neural = std::make_unique<NeuralNetwork>(kInputs, kOutputs, std::vector<int>{8, 7});
  std::vector<float> weights(static_cast<size_t>(neural->weightCount));
  // Three chromosomes fill the weights as 0, 1, 2, 0, 1 and so on; surplus ones go unused.
  for (size_t i = 0; i < weights.size(); ++i) weights[i] = g.chromosomes[i % g.chromosomes.size()];
  neural->SetWeights(weights);
}

void NeuralAI::FillInputs() {
  const PlayerPhysics& physics = *player->aiPhysics();
  const Snowmobile& sled = *physics.snowmobile;
  const engine::Vector2 band = PhysicsScaleWrapper::ToScene(sled.rearBand->damperAttachmentLeft()->position);
  const engine::Vector2 ski = PhysicsScaleWrapper::ToScene(sled.frontSki->center->position);
  std::vector<float>& in = neural->inputs;
  in[0] = 0;
  in[1] = static_cast<float>(physics.gyro->bikeAngle) / 6.2831855f;
  in[2] = HeightInput(band.y, CachedElevation(band.x));
  in[3] = HeightInput(ski.y, CachedElevation(ski.x));
  // Inputs 4 to 7 compare the band's present height with the ground 3 to 6 ahead, so a climb
  // lowers them: height 2 against ground 5 gives -0.3.
  for (int k = 3; k <= 6; ++k)
    in[static_cast<size_t>(k + 1)] = HeightInput(band.y, CachedElevation(band.x + static_cast<float>(k)));
  in[8] = static_cast<float>(sled.frame->velocity.x) / 20.0f;
}

PhysicsInput NeuralAI::HandleInput() {
  PhysicsInput out;
  const PlayerPhysics* physics = player ? player->aiPhysics() : nullptr;
  if (!neural || !physics || !physics->snowmobile || !level || !player->isGameCoreLoaded() ||
      !player->hasRaceStarted() || player->hasCrossedFinishLine() || player->isRagdolling())
    return out;
  FillInputs();
  neural->Evaluate();
  if (engine::Log::debugEnabled()) engine::Log::Debug(fmt::format("NeuralAI input 1: {}", neural->inputs[1]));
  const std::vector<float>& o = neural->outputs;
  // Each output is judged alone, so throttle and brake, or both leans, can be on together.
  out.throttle = o[0] > 0.5f;
  out.brake = o[1] > 0.5f;
  out.leanLeft = o[2] > 0.5f;
  out.leanRight = o[3] > 0.5f;
  out.scrub = o[4] > 0.5f;
  return out;
}
