// The network rider: its network's shape and weight order, the genome fill, the output test,
// the genome file and the placeholder genome shipped with the game.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "AITestUtil.h"
#include "PlaceholderGenome.h"
#include "foundation/util/Errors.h"
#include "foundation/util/SharedRandom.h"
#include "race/ai/NeuralAI.h"
#include "shared/TempDir.h"

namespace {

using aitest::Flags;

// Every weight and threshold of a network in SetWeights order.
std::vector<float> Flatten(const NeuralNetwork& n) {
  std::vector<float> out;
  for (const NeuronLayer& l : n.layers)
    for (const Neuron& neuron : l.neurons) {
      out.insert(out.end(), neuron.weights.begin(), neuron.weights.end());
      // The threshold follows its neuron's weights, so a neuron with 9 inputs takes 10 places.
      out.push_back(neuron.threshold);
    }
  return out;
}

TEST(NeuralNetwork, ShapeWeightOrderAndLogisticOutput) {
  ZarnothUtils::SharedRandomScope seed(7);
  NeuralNetwork n(9, 5, {8, 7});
  // Each neuron has one weight per input plus a threshold: 8 * 10 + 7 * 9 + 5 * 8 = 80 + 63 + 40 =
  // 183.
  EXPECT_EQ(n.weightCount, 183);
  ASSERT_EQ(n.layers.size(), 3u);
  EXPECT_EQ(n.layers[0].neurons.size(), 8u);
  EXPECT_EQ(n.layers[0].neurons[0].weights.size(), 9u);
  EXPECT_EQ(n.layers[1].neurons[0].weights.size(), 8u);
  EXPECT_EQ(n.layers[2].neurons.size(), 5u);
  EXPECT_EQ(n.layers[2].neurons[0].weights.size(), 7u);
  for (float w : Flatten(n)) {
    EXPECT_GE(w, -1.0f);
    EXPECT_LE(w, 1.0f);
  }

  std::vector<float> w(183);
  // The values 0 to 182 are all different and exact as floats, so two swapped places would show in
  // the comparison.
  for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<float>(i);
  n.SetWeights(w);
  EXPECT_EQ(Flatten(n), w) << "layer by layer, neuron by neuron, weights then threshold";
  EXPECT_THROW(n.SetWeights(std::vector<float>(182)), std::invalid_argument);

  // One neuron: the logistic function of the weighted sum minus the threshold.
  NeuralNetwork one(2, 1, {});
  // The sum is 0.5 * 2 - 2 * 0.5 = 0, less the threshold 0.25 gives -0.25, and the logistic
  // function turns that into about 0.438.
  one.SetWeights({0.5f, -2.0f, 0.25f});
  one.inputs = {2.0f, 0.5f};
  one.Evaluate();
  ASSERT_EQ(one.outputs.size(), 1u);
  EXPECT_FLOAT_EQ(one.outputs[0], 1.0f / (1.0f + std::exp(-(1.0f - 1.0f - 0.25f))));
}

// Holds a rider that is initialised but has no network yet; a test must call SetGenome before it
// can expect flags.
class NetworkRider : public ::testing::Test {
 protected:
  NetworkRider()
      : flat_(400, TrackMaterialProportions::AllPacked()),
        ride_(flat_, aitest::Content(), BikePartAttributes{0.5, 0.5, 0.5, 0.5, 0.5}, false, 20),
        who_(&ride_.physics()),
        level_(400, [](float) { return 0.0f; }) {
    ai_.Init(&who_, level_.level);
  }
  FlatSledTrack flat_;
  sledsim::Ride ride_;
  aitest::Participant who_;
  aitest::FixtureLevel level_;
  NeuralAI ai_;
};

TEST_F(NetworkRider, AShortGenomeRepeatsCyclically) {
  Genome g;
  // Ten different values from -0.45 to 0.45, so a wrong position in the cycle is visible.
  for (int i = 0; i < 10; ++i) g.chromosomes.push_back(0.1f * static_cast<float>(i) - 0.45f);
  ai_.SetGenome(g);
  ASSERT_TRUE(ai_.neural);
  const std::vector<float> w = Flatten(*ai_.neural);
  ASSERT_EQ(w.size(), 183u);
  // The last weight, 182, takes chromosome 182 % 10 = 2, which is -0.25.
  for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(w[i], g.chromosomes[i % 10]) << i;
  // The rider keeps the genome at its own length; only the network's weights are the repeated
  // form.
  EXPECT_EQ(ai_.genome.chromosomes, g.chromosomes);
  // An empty genome has nothing to repeat and is refused.
  EXPECT_THROW(ai_.SetGenome(Genome{}), std::invalid_argument);
}

TEST_F(NetworkRider, ZeroWeightsGiveOneHalfEverywhereAndNoFlag) {
  // With all weights and thresholds zero the sum is 0 whatever the inputs are, and 1 / (1 + 1) is
  // exactly 0.5.
  ai_.SetGenome(Genome{std::vector<float>(183, 0.0f), 0});
  const PhysicsInput in = ai_.HandleInput();
  for (float o : ai_.neural->outputs) EXPECT_EQ(o, 0.5f);
  EXPECT_EQ(Flags(in), "") << "an output of exactly 0.5 sets nothing";
}

TEST_F(NetworkRider, InputsAndTheStatesInWhichItHoldsStill) {
  // Throttle and scrub thresholds -1 (on), the others +1 (off); all weights 0.
  std::vector<float> w(183, 0.0f);
  // The output layer starts at 80 + 63 = 143 and takes 8 places per neuron, the threshold last:
  // index 150 for throttle, 182 for scrub. A threshold of -1 gives about 0.73, +1 about 0.27.
  for (int o = 0; o < 5; ++o) w[143 + o * 8 + 7] = (o == 0 || o == 4) ? -1.0f : 1.0f;
  ai_.SetGenome(Genome{w, 0});
  EXPECT_EQ(Flags(ai_.HandleInput()), "throttle scrub");

  // The inputs: angle, both heights over the ground (clamped), the ground ahead, the speed.
  const auto& in = ai_.neural->inputs;
  const Snowmobile& s = ride_.sled();
  EXPECT_EQ(in[0], 0.0f);
  EXPECT_FLOAT_EQ(in[1], static_cast<float>(ride_.physics().gyro->bikeAngle) / 6.2831855f);
  // The ground lies at 0, so the attachment's own y is its height over the ground; a height of 10
  // scene units gives an input of 1.
  const float bandY = static_cast<float>(s.rearBand->damperAttachmentLeft()->position.y * SledTrack::verlet2Meters);
  EXPECT_NEAR(in[2], bandY / 10.0f, 1e-6);
  for (int k = 4; k <= 7; ++k) EXPECT_NEAR(in[k], bandY / 10.0f, 1e-6) << "flat ground ahead";
  EXPECT_NEAR(in[8], s.frame->velocity.x / 20.0, 1e-6);
  {
    aitest::FixtureLevel deep(400, [](float) { return -50.0f; });
    ai_.Init(&who_, deep.level);
    ai_.HandleInput();
    // Ground at -50 would give about 5, so 1 shows the upper clamp.
    EXPECT_EQ(in[2], 1.0f);
    EXPECT_EQ(in[3], 1.0f);
    // Back to the shared level before deep is destroyed at the end of this block.
    ai_.Init(&who_, level_.level);
  }

  struct State {
    const char* name;
    bool loaded, started, crossed, ragdolling;
  };
  // Each state differs in one field from the one that drove with "throttle scrub" above, so that
  // field alone must silence the rider.
  for (const State& st : {State{"loading", false, true, false, false}, State{"not started", true, false, false, false},
                          State{"finished", true, true, true, false}, State{"crashed", true, true, false, true}}) {
    who_.loaded = st.loaded;
    who_.started = st.started;
    who_.crossed = st.crossed;
    who_.ragdolling = st.ragdolling;
    EXPECT_EQ(Flags(ai_.HandleInput()), "") << st.name;
  }
  NeuralAI noNetwork;
  noNetwork.Init(&who_, level_.level);
  // A rider without a genome returns empty input instead of failing.
  EXPECT_EQ(Flags(noNetwork.HandleInput()), "");
}

TEST_F(NetworkRider, ThePlaceholderGenomeThrottlesAndLeansAgainstThePitch) {
  ai_.SetGenome(genome::PlaceholderGenome());
  struct Case {
    double bikeAngleDegrees;
    const char* flags;
  };
  // The bike angle grows as the nose goes down; leaning left lifts it.
  for (const Case& c :
       {Case{0, "throttle"}, Case{8, "throttle"}, Case{15, "throttle leanLeft"}, Case{-15, "throttle leanRight"}}) {
    // The angle is written in radians straight to the gyro. The placeholder tolerates 8 degrees
    // and corrects at 15, in either direction.
    ride_.physics().gyro->bikeAngle = c.bikeAngleDegrees * 3.14159265358979 / 180.0;
    EXPECT_EQ(Flags(ai_.HandleInput()), c.flags) << c.bikeAngleDegrees;
  }
}

// ---------------------------------------------------------------- the genome file

TEST(GenomeFile, TheShippedGenomeIsAFullTrainedOneAndRoundTrips) {
  const Genome shipped = Genome::Load(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / Genome::kNeuralGenomeFile);
  EXPECT_EQ(shipped.chromosomes.size(), 183u);
  // The search scores a finish of both training levels above 1 each.
  EXPECT_GT(shipped.fitness, 2.0f) << "regenerate it with glimra-genome --seed S --generations N";
  Genome g;
  // A tiny, a huge and a nine-digit value: text with too few digits would bring back a different
  // float.
  g.chromosomes = {0.1f, -3.25e-7f, 1e30f, -0.333333343f};
  g.fitness = 12.5f;
  const Genome back = Genome::FromJsonText(g.ToJsonText(), "test");
  EXPECT_EQ(back.chromosomes, g.chromosomes) << "every float survives its text";
  EXPECT_EQ(back.fitness, g.fitness);
}

TEST(GenomeFile, BadGenomesAreRefusedWithTheirReason) {
  std::string big = "{\"chromosomes\": [";
  // 184 zeros, one more than the network has weights.
  for (int i = 0; i < 184; ++i) big += i ? ",0" : "0";
  big += "]}";
  struct Case {
    const char* name;
    std::string text, reason;
  };
  // 1e39 is a valid number in JSON and fits a double, but a float ends near 3.4e38.
  const Case cases[] = {
      {"not JSON", "{\"chromosomes\": [1, 2", "not JSON"},
      {"an array, not an object", "[1, 2]", "\"chromosomes\" array"},
      {"no chromosomes", "{\"genes\": [1]}", "\"chromosomes\" array"},
      {"empty", "{\"chromosomes\": []}", "holds 0 values"},
      {"too long", big, "holds 184 values"},
      {"a string among them", "{\"chromosomes\": [1, \"2\"]}", "chromosome 1 is not a finite number"},
      {"beyond single precision", "{\"chromosomes\": [1e39]}", "chromosome 0 is not a finite number"},
      {"a bad fitness", "{\"chromosomes\": [1], \"fitness\": \"high\"}", "\"fitness\""},
  };
  for (const Case& c : cases) {
    // Caught by hand because the message is checked as well as the type; ADD_FAILURE lets the
    // remaining cases run.
    try {
      Genome::FromJsonText(c.text, "g.json");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const ZarnothUtils::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
      // rfind with position 0 can match only at the start, so the message has to begin with the
      // source name.
      EXPECT_EQ(std::string(e.what()).rfind("g.json", 0), 0u) << "names its source";
    }
  }
  testkit::TempDir dir;
  EXPECT_THROW(Genome::Load(dir.path() / "missing.json"), ZarnothUtils::IOError);
  { std::ofstream(dir.path() / "huge.json") << std::string(2 << 20, ' '); }
  // This file opens, so its 2097152 spaces are refused as a FormatError, unlike the missing file's
  // IOError.
  EXPECT_THROW(Genome::Load(dir.path() / "huge.json"), ZarnothUtils::FormatError);
}

}  // namespace
