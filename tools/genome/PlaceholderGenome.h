#pragma once
// The placeholder network rider until the evolutionary search exists: a hand-set 9-8-7-5
// genome that always throttles, never brakes or scrubs, leans back while the nose is down by
// more than about 10 degrees and forward while it is up by as much. Built from the network's
// second input (the sled angle / 2 pi) through one detector per direction:
//   hidden 1, neuron 0: 40 x angle - 1.12   (above 0 when the nose is down past 0.028 turns)
//   hidden 1, neuron 1: -40 x angle - 1.12  (nose up)
//   hidden 2, neurons 0 and 1: 10 x (detector - 0.5), passing each detector's side of 0.5 on
//   outputs: throttle +1, brake -1, lean left and lean right 10 x (hidden 2 value - 0.5), scrub -1
// Every other weight and threshold is 0.
#include "race/ai/Genome.h"

namespace genome {

Genome PlaceholderGenome();

}  // namespace genome
