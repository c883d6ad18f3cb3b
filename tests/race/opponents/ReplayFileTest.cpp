// The byte-level reader the server checks uploads with against the game's own replay writer and
// reader: both directions must agree field for field and byte for byte.

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/replay/ReplayFile.h"
#include "race/opponents/ReplayTestUtil.h"

namespace {

TEST(ReplayFile, ReadsEveryFieldTheGameWrites) {
  Replay game = replaytest::MakeReplay(40, true, 1.3f, 3, 2);
  game.snapshots[5].isStuckInStartGate = true;
  game.snapshots[5].startGateAngle = 45.0f;
  const std::vector<uint8_t> bytes = game.Serialize();
  const Replay back(bytes, 0.0f);  // what the game reads (the gate angle is stored quantised)

  const replayfile::Content plain = replayfile::Read(bytes);
  EXPECT_EQ(plain.header.ToJson(), game.header.ToJson());
  ASSERT_EQ(plain.snapshots.size(), game.snapshots.size());
  for (size_t i = 0; i < plain.snapshots.size(); ++i) {
    const auto& p = plain.snapshots[i];
    const auto& g = back.snapshots[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(p.timestamp, g.timestamp);
    EXPECT_EQ(p.lap, g.lap);
    EXPECT_EQ(p.hasCrossedFinishLine, g.hasCrossedFinishLine);
    EXPECT_EQ(p.startGateAngle, g.startGateAngle);
    EXPECT_EQ(p.snowmobile.frame.position.x, g.snowmobile.frame.position.x);
    EXPECT_EQ(p.snowmobile.frame.position.y, g.snowmobile.frame.position.y);
    EXPECT_EQ(p.snowmobile.rearBand.frontWheelVelocity.x, g.snowmobile.rearBand.frontWheelVelocity.x);
    EXPECT_EQ(p.rider.position.y, g.rider.position.y);
    EXPECT_EQ(p.input.leanLeft, g.input.leanLeft);
    EXPECT_EQ(p.landingBonusAmount, g.landingBonusAmount);
    EXPECT_EQ(p.frameModVisualActive, g.frameModVisualActive);
  }
  ASSERT_EQ(plain.whips.size(), game.whips.size());
  EXPECT_EQ(plain.whips.back().whipSlideAnimationNumber, game.whips.back().whipSlideAnimationNumber);
  ASSERT_EQ(plain.nitroEvents.size(), game.nitroEvents.size());

  // Written back, the plain records give the same bytes.
  replayfile::Content copy = plain;
  EXPECT_EQ(replayfile::Write(copy), bytes);
}

TEST(ReplayFile, RefusesBytesTheRecordsDoNotFillExactly) {
  const std::vector<uint8_t> bytes = replaytest::MakeReplay(20, true, 0.7f, 1, 1).Serialize();
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
  EXPECT_THROW(replayfile::Read(longer), std::exception);
  EXPECT_THROW(replayfile::Read(cut), std::exception);
  // A header with no snapshots or a bad magic number.
  replayfile::Content c = replayfile::Read(bytes);
  c.header.magicNumber = 7;
  EXPECT_THROW(replayfile::Read(replayfile::Write(c)), ReplayFormatError);
  c = replayfile::Read(bytes);
  c.snapshots.clear();
  EXPECT_THROW(replayfile::Read(replayfile::Write(c)), ReplayFormatError);
}

}  // namespace
