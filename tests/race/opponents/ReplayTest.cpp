// Replays: the JSON header, stable round trips, event lists, forced and old versions, bad records,
// the ranking order, recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "core/Log.h"
#include "foundation/binary/ObjectSerializer.h"
#include "race/replay/Replay.h"
#include "race/opponents/ReplayTestUtil.h"

using replaytest::MakeReplay;
using ZarnothUtils::BinaryReader;
using ZarnothUtils::BinaryWriterNoAlloc;
using ZarnothUtils::MemoryStream;

namespace {

// A record opens with its JSON header written as one string, so a single ReadString returns the
// header and leaves the snapshot, whip and nitro records unread.
std::string HeaderText(const std::vector<uint8_t>& bytes) {
  MemoryStream s(bytes.data(), bytes.size());
  BinaryReader r(s);
  return r.ReadString();
}

// A replay record with a hand-made header and the given record bytes.
std::vector<uint8_t> WithHeader(const std::string& header, const std::vector<uint8_t>& records) {
  // Writes the layout that HeaderText and RecordsOf take apart: first the header string, then the
  // raw record bytes. Nothing checks that the two agree, which is how the tests below pair a
  // header with records it does not describe.
  MemoryStream s;
  BinaryWriterNoAlloc w(s);
  w.WriteString(header);
  w.Write(std::span<const uint8_t>(records.data(), records.size()));
  return s.ToArray();
}

// The header is read only to move the stream past it; what lies from that position to the end is
// the record part. With WithHeader this lets a test change the header and keep the records byte
// for byte.
std::vector<uint8_t> RecordsOf(const std::vector<uint8_t>& bytes) {
  MemoryStream s(bytes.data(), bytes.size());
  BinaryReader r(s);
  (void)r.ReadString();
  return std::vector<uint8_t>(bytes.begin() + s.Position(), bytes.end());
}

// Turns the outcome of the reading constructor into text: the exception message when it throws, or
// "accepted" when it does not. Tests can then compare refusals by message, and a wrongly accepted
// record shows up as a plain string mismatch.
std::string ErrorOf(const std::vector<uint8_t>& bytes) {
  try {
    Replay r(bytes, 0.0f);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "accepted";
}

}  // namespace

TEST(Replay, HeaderJsonKeysAndNumbers) {
  Replay r = MakeReplay(3, true, 61.2f);
  const std::vector<uint8_t> bytes = r.Serialize();
  const std::string text = HeaderText(bytes);
  EXPECT_EQ(text.find('\n'), std::string::npos) << "compact";
  // ordered_json keeps the members in the order of the text. The default nlohmann json type sorts
  // its keys, which would hide a changed key order from the comparison below.
  const auto j = nlohmann::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"magicNumber", "versionNumber", "didFinish", "secondsPerFrame",
                                            "frameCount", "finishTime", "distanceTraveled", "equipment",
                                            "whipFrameCount", "nitroFrameCount", "totalSnapshotByteSize"}));
  // The numbers are checked in the raw text because parsing would hide how they are spelled.
  // 0.033333335 is the shortest decimal that reads back as the float nearest to 1/30.
  EXPECT_NE(text.find("\"magicNumber\":464386577"), std::string::npos);
  EXPECT_NE(text.find("\"secondsPerFrame\":0.033333335"), std::string::npos) << text;
  EXPECT_NE(text.find("\"finishTime\":61.2"), std::string::npos) << text;
  EXPECT_NE(text.find("\"equipment\":null"), std::string::npos);
  // The header stands before the records yet states their size, so the size has to be known before
  // the header is written. It counts only the bytes after the header string.
  EXPECT_EQ(j["totalSnapshotByteSize"].get<int64_t>(), static_cast<int64_t>(RecordsOf(bytes).size()))
      << "the first write already carries its own byte size";
}

TEST(Replay, WriteReadWriteIsStable) {
  Replay original = MakeReplay(40, true, 12.5f, /*whips=*/3, /*nitro=*/2);
  const std::vector<uint8_t> bytes = original.Serialize();
  Replay back(bytes, 5.0f);
  EXPECT_TRUE(back.isFinalized);
  EXPECT_EQ(back.startLinePosition, 5.0f);
  // The list sizes are asserted, not just expected, because the lines below index into the lists
  // and would read out of bounds on a short one.
  ASSERT_EQ(back.snapshots.size(), 40u);
  ASSERT_EQ(back.whips.size(), 4u) << "default head plus three changes";
  ASSERT_EQ(back.nitroEvents.size(), 3u);
  EXPECT_EQ(back.whips[2].whipSlideAnimationNumber, original.whips[2].whipSlideAnimationNumber);
  EXPECT_EQ(back.nitroEvents[1].isBurningNitro, true);
  EXPECT_TRUE(back.hasUsedNitro());
  EXPECT_EQ(back.snapshots[17].snowmobile.frame.position, original.snapshots[17].snowmobile.frame.position);
  // MakeReplay sets this velocity to 2, so reading 0 shows that the record does not carry it. The
  // byte comparison at the end cannot reveal such a field, since it is absent from both outputs.
  EXPECT_EQ(back.snapshots[0].snowmobile.frontSki.angularVelocity, 0);
  EXPECT_EQ(back.header.finishTime, 12.5f);
  EXPECT_EQ(back.Serialize(), bytes);
}

TEST(Replay, RecordingWithoutNitroStoresNoNitroRecords) {
  Replay r = MakeReplay(10, false, 4.0f, 0, 0);
  // The count includes the default start entry, which is not written as a record. A count of 1
  // therefore means no nitro bytes in the output, and the reader puts the start entry back by
  // itself.
  EXPECT_EQ(r.header.nitroFrameCount, 1);
  const std::vector<uint8_t> bytes = r.Serialize();
  Replay back(bytes, 0);
  ASSERT_EQ(back.nitroEvents.size(), 1u);
  EXPECT_FALSE(back.hasUsedNitro());
  // Ten snapshot records and nothing else.
  MemoryStream s(bytes.data(), bytes.size());
  BinaryReader reader(s);
  (void)reader.ReadString();
  for (int i = 0; i < 10; ++i) {
    PlayerSnapshot snap;
    // The version decides which fields are read, so it must be set before Deserialize; 5 is the
    // version the replay was written with.
    snap.SetVersionNumber(5);
    ZarnothUtils::ObjectSerializer::Deserialize(snap, reader);
  }
  // Reaching the end after ten snapshots also shows that the whip start entry left no bytes
  // behind.
  EXPECT_EQ(s.Position(), s.Length());
}

TEST(Replay, RecordsBackToBackReadOneByOne) {
  MemoryStream s;
  BinaryWriterNoAlloc w(s);
  std::vector<Replay> written;
  written.push_back(MakeReplay(5, true, 3));
  written.push_back(MakeReplay(12, false, 4, 2, 1));
  written.push_back(MakeReplay(1, true, 1));
  std::vector<int64_t> ends;
  for (Replay& r : written) {
    // Serialize appends at the stream's current position, so the position after each call marks
    // where that record ends and the next header starts.
    r.Serialize(w);
    ends.push_back(s.Position());
  }
  s.SetPosition(0);
  BinaryReader reader(s);
  for (size_t i = 0; i < written.size(); ++i) {
    // The forced version of -1 is below the stored 5 and so raises nothing. The constructor must
    // consume exactly one record: a byte too many or too few would make the next pass read its
    // header from the wrong place.
    Replay r(reader, 0, -1);
    EXPECT_EQ(r.frameCount(), written[i].frameCount());
    EXPECT_EQ(s.Position(), ends[i]) << "reader ends where the next header begins";
  }
}

TEST(Replay, ForcedVersionRaisesOlderHeadersOnly) {
  Replay v5 = MakeReplay(3, true, 2);
  std::vector<uint8_t> bytes = v5.Serialize();
  MemoryStream s(bytes.data(), bytes.size());
  BinaryReader r(s);
  // Forcing 4 on a version 5 header leaves 5 in place, so the forced version acts as a lower bound
  // and does not replace a newer one.
  Replay read(r, 0, 4);
  EXPECT_EQ(read.header.versionNumber, 5);

  // A version-3 header over records written with the version-4 snapshot fields: forced to 4,
  // the records are read with those fields.
  Replay old = MakeReplay(6, true, 2, 1, 1);
  MemoryStream records;
  BinaryWriterNoAlloc w(records);
  for (PlayerSnapshot& snap : old.snapshots) {
    snap.SetVersionNumber(4);
    ZarnothUtils::ObjectSerializer::Serialize(snap, w);
  }
  // Starts at 1 because entry 0 is the default start entry, which the format leaves out; the
  // reader would take a stored one for the first change.
  for (size_t i = 1; i < old.whips.size(); ++i) {
    old.whips[i].SetVersionNumber(4);
    ZarnothUtils::ObjectSerializer::Serialize(old.whips[i], w);
  }
  for (size_t i = 1; i < old.nitroEvents.size(); ++i) ZarnothUtils::ObjectSerializer::Serialize(old.nitroEvents[i], w);
  old.header.versionNumber = 3;
  // The size must be that of the hand-written records, not the one a version 5 write would give,
  // as the reader checks it against the data.
  old.header.totalSnapshotByteSize = records.Length();
  const std::vector<uint8_t> mislabelled = WithHeader(old.header.ToJson(), records.ToArray());
  MemoryStream s2(mislabelled.data(), mislabelled.size());
  BinaryReader r2(s2);
  Replay forced(r2, 0, 4);
  EXPECT_EQ(forced.header.versionNumber, 4);
  // Frame 5 was made with a groundedForTime of 0.5, so the match shows that the field was really
  // read and not left at its default.
  EXPECT_EQ(forced.snapshots[5].groundedForTime, old.snapshots[5].groundedForTime);
  EXPECT_EQ(forced.nitroEvents.size(), 2u);
  EXPECT_EQ(s2.Position(), s2.Length());
}

TEST(Replay, VersionOneHeaderWithVersionTwoWhipsIsReadAgain) {
  Replay r = MakeReplay(4, true, 2, /*whips=*/3, 0);
  // Records as version 2 (whips carry the animation number), header says version 1.
  MemoryStream records;
  BinaryWriterNoAlloc w(records);
  for (PlayerSnapshot& s : r.snapshots) {
    s.SetVersionNumber(1);
    ZarnothUtils::ObjectSerializer::Serialize(s, w);
  }
  for (size_t i = 1; i < r.whips.size(); ++i) {
    r.whips[i].SetVersionNumber(2);
    ZarnothUtils::ObjectSerializer::Serialize(r.whips[i], w);
  }
  Replay::Header h = r.header;
  h.versionNumber = 1;
  h.frameCount = 4;
  // The count covers the start entry plus the three changes, although only the three changes are
  // in the records.
  h.whipFrameCount = 4;
  // This is the size with the longer version 2 whips, so it does not fit the version 1 layout that
  // the header claims.
  h.totalSnapshotByteSize = records.Length();
  const std::vector<uint8_t> bytes = WithHeader(h.ToJson(), records.ToArray());
  Replay back(bytes, 0);
  ASSERT_EQ(back.whips.size(), 4u);
  for (size_t i = 1; i < 4; ++i) {
    // Both fields must match for each stored change: reading version 2 whips with the version 1
    // layout would drop the animation number and shift the entries that follow.
    EXPECT_EQ(back.whips[i].timestamp, r.whips[i].timestamp) << i;
    EXPECT_EQ(back.whips[i].whipSlideAnimationNumber, r.whips[i].whipSlideAnimationNumber) << i;
  }
}

// A read then a write is stable whatever event counts the stored header gives: versions that
// store no whip or nitro records, and counts of zero or below.
TEST(Replay, ReadWriteIsStableForEveryStoredEventCount) {
  struct Case {
    const char* name;
    // Both counts are in header terms and include the start entry: a count of 3 stands for two
    // stored records, and 1, 0 or a negative count for none.
    int32_t version, whipCount, nitroCount;
  };
  const Case cases[] = {
      {"version 0 stores no events", 0, 3, 2}, {"version 2 stores no nitro", 2, 3, 2}, {"no start entries", 5, 0, 0},
      {"negative counts", 5, -4, -1},          {"start entries only", 5, 1, 1},        {"changes", 5, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Replay r = MakeReplay(5, true, 2.0f, /*whips=*/3, /*nitro=*/3);
    MemoryStream records;
    BinaryWriterNoAlloc w(records);
    for (PlayerSnapshot& snap : r.snapshots) {
      snap.SetVersionNumber(c.version);
      ZarnothUtils::ObjectSerializer::Serialize(snap, w);
    }
    // Whip records exist from version 1 on and nitro records from version 3 on. Below that the
    // header still states its count, so the reader has to ignore it.
    if (c.version >= 1) {
      for (int32_t i = 1; i < c.whipCount; ++i) {
        r.whips[static_cast<size_t>(i)].SetVersionNumber(c.version);
        ZarnothUtils::ObjectSerializer::Serialize(r.whips[static_cast<size_t>(i)], w);
      }
    }
    if (c.version >= 3) {
      for (int32_t i = 1; i < c.nitroCount; ++i)
        ZarnothUtils::ObjectSerializer::Serialize(r.nitroEvents[static_cast<size_t>(i)], w);
    }
    Replay::Header h = r.header;
    h.versionNumber = c.version;
    h.whipFrameCount = c.whipCount;
    h.nitroFrameCount = c.nitroCount;
    h.totalSnapshotByteSize = records.Length();

    Replay first(WithHeader(h.ToJson(), records.ToArray()), 0);
    // The first read may bring odd counts into a regular form, so its output is the reference.
    // Comparing with the hand-made input would fail for cases such as the negative counts.
    const std::vector<uint8_t> once = first.Serialize();
    Replay second(once, 0);
    EXPECT_EQ(second.whips.size(), first.whips.size());
    EXPECT_EQ(second.nitroEvents.size(), first.nitroEvents.size());
    EXPECT_EQ(second.Serialize(), once) << HeaderText(once) << "\n" << HeaderText(second.Serialize());
  }
}

TEST(Replay, HeaderWithAnOddMemberFallsBackToTheCoreKeys) {
  Replay r = MakeReplay(3, true, 2.5f);
  const std::vector<uint8_t> records = RecordsOf(r.Serialize());
  auto j = nlohmann::ordered_json::parse(r.header.ToJson());
  j["equipment"] = "an old equipment form";
  // A number given as a string is still read as 3 by the fallback, while the odd equipment member
  // is passed over.
  j["frameCount"] = "3";
  // The capture has to exist before the replay is built, because the warning is logged inside the
  // constructor.
  engine::LogCapture log;
  Replay back(WithHeader(j.dump(), records), 0);
  EXPECT_EQ(back.frameCount(), 3);
  EXPECT_EQ(back.header.finishTime, 2.5f);
  // The header made by MakeReplay held 1 here, so 0 shows that the fallback left the default in
  // place.
  EXPECT_EQ(back.header.nitroFrameCount, 0) << "not one of the core keys";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Failed to deserialize replay header."));

  // Missing one of the core keys fails the read.
  j.erase("whipFrameCount");
  // The odd equipment is still in the JSON, so this read goes through the fallback too, and the
  // error names the missing key.
  EXPECT_NE(ErrorOf(WithHeader(j.dump(), records)).find("whipFrameCount"), std::string::npos);
}

TEST(Replay, BadRecordsAreRefused) {
  Replay r = MakeReplay(3, true, 2.0f);
  const std::vector<uint8_t> records = RecordsOf(r.Serialize());
  // Each call parses a fresh copy of the good header, so edits do not add up and a refusal comes
  // from the one member changed.
  auto header = [&](auto edit) {
    auto j = nlohmann::ordered_json::parse(r.header.ToJson());
    edit(j);
    return WithHeader(j.dump(), records);
  };
  engine::LogCapture quiet;
  EXPECT_EQ(ErrorOf(header([](auto& j) { j["magicNumber"] = 1; })), "Wrong magic number");
  EXPECT_EQ(ErrorOf(header([](auto& j) { j["frameCount"] = 0; })),
            "Header should never have 0 frames or 0 finish time if it did finish");
  EXPECT_EQ(ErrorOf(header([](auto& j) { j["finishTime"] = 0; })),
            "Header should never have 0 frames or 0 finish time if it did finish");
  // 2000000000 still fits a signed 32-bit integer, so the count itself parses; the refusal comes
  // from records too short to back it.
  EXPECT_NE(ErrorOf(header([](auto& j) { j["frameCount"] = 2000000000; })).find("truncated"), std::string::npos);
  EXPECT_NE(ErrorOf(header([](auto& j) { j["whipFrameCount"] = 2000000000; })).find("truncated"), std::string::npos);
  EXPECT_EQ(ErrorOf(header([](auto& j) { j["totalSnapshotByteSize"] = 1 << 30; })), "Replay byte size out of range");
  EXPECT_EQ(ErrorOf(header([](auto& j) { j["totalSnapshotByteSize"] = -1; })), "Replay byte size out of range");
  EXPECT_NE(ErrorOf(WithHeader("not json", records)).find("not JSON"), std::string::npos);
  // Every truncation of a good record fails cleanly.
  const std::vector<uint8_t> good = r.Serialize();
  // Stops one byte short of the full length, which would be accepted. Length 0 covers empty input,
  // and the rest cut through both the header string and the records.
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_NE(ErrorOf(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n))), "accepted") << n;
  }
}

TEST(Replay, ComparisonIsATotalOrderKeepingTheRanking) {
  std::vector<Replay> rs;
  // Ranking looks at the header only, so these replays need no snapshots.
  auto add = [&](bool finished, float time, float distance) {
    Replay r;
    r.header.didFinish = finished;
    r.header.finishTime = time;
    r.header.distanceTraveled = distance;
    rs.push_back(std::move(r));
  };
  add(true, 61.2f, 500);  // 0
  add(true, 59.8f, 500);  // 1
  add(false, 30, 200);    // 2 unfinished, valid
  add(false, 40, 150);    // 3 unfinished, valid, shorter
  add(false, 0, 300);     // 4 invalid
  add(true, 0, 300);      // 5 invalid: finished without a time
  add(true, 59.8f, 100);  // 6 ties with 1
  std::vector<const Replay*> all;
  // The pointers are taken after the last add, because a growing vector moves its elements and
  // would leave earlier pointers dangling.
  for (auto& r : rs) all.push_back(&r);
  all.push_back(nullptr);

  // A result of 1 places the first argument after the second, so -1 means it ranks ahead.
  EXPECT_EQ(Replay::ComparisonDesc(&rs[0], &rs[1]), 1) << "59.8 before 61.2";
  EXPECT_EQ(Replay::ComparisonDesc(&rs[2], &rs[0]), 1) << "unfinished after finished";
  EXPECT_EQ(Replay::ComparisonDesc(&rs[0], &rs[2]), -1) << "finished before unfinished, whatever the times";
  EXPECT_EQ(Replay::ComparisonDesc(&rs[4], &rs[5]), 0) << "two invalid runs are equal";
  EXPECT_EQ(Replay::ComparisonDesc(&rs[0], nullptr), -1);
  EXPECT_EQ(Replay::ComparisonAsc(&rs[0], &rs[1]), -1);

  // Strict weak ordering over every triple.
  auto less = [](const Replay* a, const Replay* b) { return Replay::ComparisonDesc(a, b) < 0; };
  // Seven runs and a null pointer give 512 triples, covering ties, invalid runs and null together.
  for (auto* a : all) {
    EXPECT_FALSE(less(a, a));
    EXPECT_EQ(Replay::ComparisonDesc(a, a), 0);
    for (auto* b : all) {
      EXPECT_EQ(Replay::ComparisonDesc(a, b), -Replay::ComparisonDesc(b, a));
      for (auto* c : all) {
        if (less(a, b) && less(b, c)) {
          EXPECT_TRUE(less(a, c));
        }
        // Equivalence must carry over as well: if a ties with b and b with c, then a ties with c.
        // std::sort has undefined behaviour with an order that breaks this.
        const bool eqAB = !less(a, b) && !less(b, a), eqBC = !less(b, c) && !less(c, b);
        if (eqAB && eqBC) {
          EXPECT_TRUE(!less(a, c) && !less(c, a));
        }
      }
    }
  }
  std::vector<const Replay*> sorted = all;
  std::sort(sorted.begin(), sorted.end(), less);
  // Runs 1 and 6 tie at 59.8 and std::sort does not keep the order of equals, so the first place
  // is checked by its time and not by its pointer.
  EXPECT_EQ(sorted[0]->header.finishTime, 59.8f);
  EXPECT_EQ(sorted[2], &rs[0]);
  EXPECT_EQ(sorted[3], &rs[3]) << "of two unfinished runs the shorter distance first";
  EXPECT_EQ(sorted[4], &rs[2]);
}

TEST(Replay, RestartCutsTheRecordingBack) {
  Replay r = MakeReplay(120, false, 3.9f, 2, 2);  // snapshots at 0, 1/30, ...
  // Snapshot 60 lies exactly at 2.0 and counts as not later, so snapshot 61 is the last one kept
  // and 62 remain. The whip change at 1.3 stays and the one at 2.6 goes.
  r.Restart(2.0f);
  EXPECT_FALSE(r.isFinalized);
  EXPECT_EQ(r.header.frameCount, 0);
  ASSERT_FALSE(r.snapshots.empty());
  EXPECT_GT(r.snapshots.back().timestamp, 2.0f);
  EXPECT_LE(r.snapshots[r.snapshots.size() - 2].timestamp, 2.0f) << "kept up to the first one after 2 s";
  EXPECT_EQ(r.snapshotIndex, static_cast<int32_t>(r.snapshots.size()) - 1);
  EXPECT_EQ(r.lastFrameTime, r.snapshots.back().timestamp);
  // The distance must follow the cut: snapshot 61 stands at x 30.5, while the full recording ended
  // at 59.5.
  EXPECT_EQ(r.header.distanceTraveled, r.snapshots.back().snowmobile.frame.position.x);
  for (const WhipEvent& e : r.whips) EXPECT_LE(e.timestamp, 2.0f);

  // Restart at 0 keeps the start snapshot and the first one after it.
  r.Restart(0);
  ASSERT_EQ(r.snapshots.size(), 2u);
  EXPECT_EQ(r.lastFrameTime, r.snapshots[1].timestamp);
  ASSERT_EQ(r.whips.size(), 1u) << "only the start entry is not later than 0";
  PlayerSnapshot next;
  // Half an interval after the last kept snapshot is too early and gets dropped; the full interval
  // below is stored.
  next.timestamp = r.lastFrameTime + r.header.secondsPerFrame * 0.5f;
  r.Record(next, NitroEvent{}, next.timestamp);
  EXPECT_EQ(r.snapshots.size(), 2u) << "recording goes on one grid interval after the kept snapshot";
  next.timestamp = r.lastFrameTime + r.header.secondsPerFrame;
  r.Record(next, NitroEvent{}, next.timestamp);
  EXPECT_EQ(r.snapshots.size(), 3u);

  // A negative time clears the list completely; it does not keep the first later snapshot as the
  // restart at 0 did.
  r.Restart(-1);
  EXPECT_TRUE(r.snapshots.empty());
  EXPECT_EQ(r.lastFrameTime, 0);
}

TEST(Replay, RecordStoresOneSnapshotPerGridInterval) {
  Replay r;
  NitroEvent nitro;
  PlayerSnapshot s;
  for (int step = 0; step <= 120; ++step) {  // two seconds of 60 Hz steps
    // The time is computed from the step number and not summed up, so rounding errors do not build
    // up over the 121 calls.
    s.timestamp = static_cast<float>(step) / 60.0f;
    s.snowmobile.frame.position.x = static_cast<float>(step);
    nitro.timestamp = s.timestamp;
    // Nitro burns from step 30 to step 44, which gives one change to on and one to off; the calls
    // in between repeat the state and add no entry.
    nitro.isBurningNitro = step >= 30 && step < 45;
    r.Record(s, nitro, s.timestamp);
  }
  // At most one per 1/30 s grid interval (a clock that lands just short of a grid point takes
  // the next one, so the rate may drop below 30 per second, never rise above it).
  EXPECT_GE(r.snapshots.size(), 30u);
  // Two seconds hold 61 grid points, counting both ends, and the limit leaves room for one more.
  EXPECT_LE(r.snapshots.size(), 62u);
  for (size_t i = 1; i < r.snapshots.size(); ++i) {
    EXPECT_GE(r.snapshots[i].timestamp - r.snapshots[i - 1].timestamp, r.header.secondsPerFrame - 1e-6f) << i;
  }
  EXPECT_EQ(r.nitroEvents.size(), 3u) << "start entry, on, off";
  EXPECT_EQ(r.header.distanceTraveled, 120);
  r.FinalizeReplay(2.0f, false);
  EXPECT_TRUE(r.isFinalized);
  EXPECT_EQ(r.header.frameCount, static_cast<int32_t>(r.snapshots.size()));
}

TEST(Replay, CopyIsDeepAndCurrent) {
  Replay a = MakeReplay(5, true, 3, 1, 1);
  // Lowering the source's version shows that the copy takes the current version 5 and not the
  // stored number.
  a.header.versionNumber = 3;
  Replay b(a);
  EXPECT_EQ(b.header.versionNumber, 5);
  EXPECT_EQ(b.header.frameCount, 5);
  EXPECT_EQ(b.whips.size(), a.whips.size());
  b.snapshots[0].timestamp = 99;
  EXPECT_NE(a.snapshots[0].timestamp, 99);
  // The end position is the midpoint of front ski and rear wheel: for frame 4 these are at x 3 and
  // x 1, which gives 2.
  EXPECT_EQ(b.endPosition().x, (a.snapshots.back().snowmobile.frontSki.position.x +
                                a.snapshots.back().snowmobile.rearBand.rearWheelPosition.x) /
                                   2);
}
