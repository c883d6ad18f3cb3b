// Board id texts: formatting, parsing in any order, the nation table's say, and the lists of
// boards a score goes to.

#include <gtest/gtest.h>

#include "core/Log.h"
#include "net/BoardId.h"
#include "net/NetServices.h"

namespace {

using ZarnNet::NetServices;
using ZarnNet::Glimra::BoardId;

// A nation table knowing nation "se" with regions "1" and "2"; the record is put back after.
class BoardIds : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps a copy of the whole record, so that TearDown also undoes the edits the tests make on
    // their own.
    saved_ = NetServices::Get();
    NetServices::Edit([](NetServices& s) {
      // The table itself logs an unknown nation, so a logged error shows that Parse asked it.
      s.isKnownNation = [](const std::string& id) {
        if (id == "se") return true;
        engine::Log::Error("Unknown nation id=" + id);
        return false;
      };
      s.isKnownRegion = [](const std::string& nation, const std::string& region) {
        return nation == "se" && (region == "1" || region == "2");
      };
      // There is no profile nation or region to begin with; the boards-per-track test relies on
      // this for its first count of 2.
      s.nation = {};
      s.region = {};
    });
  }
  void TearDown() override { NetServices::Install(saved_); }

 private:
  NetServices saved_;
};

struct ParseCase {
  const char* name;
  const char* text;
  const char* base;
  const char* nation;  // nullptr: none
  const char* region;
  bool nitro;
  const char* formatted;
};

class BoardIdParse : public BoardIds, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(BoardIdParse, ReadsThePartsAndFormatsThemInCanonicalOrder) {
  const ParseCase& c = GetParam();
  const BoardId id = BoardId::Parse(c.text);
  EXPECT_EQ(id.baseBoardId(), c.base);
  // Making a string from a null pointer is undefined, so null is turned into nullopt first.
  EXPECT_EQ(id.nation(), c.nation ? std::optional<std::string>(c.nation) : std::nullopt);
  EXPECT_EQ(id.region(), c.region ? std::optional<std::string>(c.region) : std::nullopt);
  EXPECT_EQ(id.isNitro(), c.nitro);
  EXPECT_EQ(id.ToString(), c.formatted);
  // The formatted text reads back as the same value.
  EXPECT_EQ(BoardId::Parse(id.ToString()), id);
}

// Parts are told by how they start: nitrous and nitrotrack both count as nitro and vanish from the
// base, and nat-nat-se gives se. Parts that match nothing, even empty ones, stay in the base in
// their order. A region counts only together with a known nation, but the nation may come after
// it, as in Full, so the region cannot be judged on the spot. An unknown nation does not block a
// known one that follows.
INSTANTIATE_TEST_SUITE_P(
    Texts, BoardIdParse,
    ::testing::Values(
        ParseCase{"Plain", "career-abc", "career-abc", nullptr, nullptr, false, "career-abc"},
        ParseCase{"AnyOrder", "career-abc|nitro|nat-se", "career-abc", "se", nullptr, true, "career-abc|nat-se|nitro"},
        ParseCase{"Full", "career-abc|reg-1|nitro|nat-se", "career-abc", "se", "1", true,
                  "career-abc|nat-se|reg-1|nitro"},
        ParseCase{"UnknownNation", "career-abc|nitro|nat-xx", "career-abc", nullptr, nullptr, true, "career-abc|nitro"},
        ParseCase{"UnknownRegion", "career-abc|nat-se|reg-9", "career-abc", "se", nullptr, false, "career-abc|nat-se"},
        ParseCase{"RegionWithUnknownNation", "career-abc|nat-xx|reg-1", "career-abc", nullptr, nullptr, false,
                  "career-abc"},
        ParseCase{"RegionWithoutNation", "slow|slow|event-7|reg-2", "slow|slow|event-7", nullptr, nullptr, false,
                  "slow|slow|event-7"},
        ParseCase{"ExtraPartsStayInBase", "career-abc|extra|nat-se", "career-abc|extra", "se", nullptr, false,
                  "career-abc|extra|nat-se"},
        ParseCase{"PrefixesMatchTheStart", "career-abc|nitrous|nat-nat-se", "career-abc", "se", nullptr, true,
                  "career-abc|nat-se|nitro"},
        ParseCase{"LaterNationWins", "career-abc|nat-xx|nat-se", "career-abc", "se", nullptr, false,
                  "career-abc|nat-se"},
        ParseCase{"EventTrack", "event-42|track7|nat-se", "event-42|track7", "se", nullptr, false,
                  "event-42|track7|nat-se"},
        ParseCase{"TrackIdReadAsNitro", "event-42|nitrotrack", "event-42", nullptr, nullptr, true, "event-42|nitro"},
        ParseCase{"EmptyPartsKept", "career-a||b", "career-a||b", nullptr, nullptr, false, "career-a||b"},
        ParseCase{"OnlySlow", "slow|slow", "slow|slow", nullptr, nullptr, false, "slow|slow"},
        ParseCase{"Empty", "", "", nullptr, nullptr, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardIds, UnknownNationIsLoggedByTheTable) {
  engine::LogCapture log;
  EXPECT_FALSE(BoardId::Parse("career-abc|nat-zz").nation());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Unknown nation id=zz"));
}

TEST_F(BoardIds, WithoutANationTableNoNationIsKept) {
  // Calling an empty std::function would throw, so Parse must not call these. It treats the nation
  // as unknown instead, and the region falls with it.
  NetServices::Edit([](NetServices& s) {
    s.isKnownNation = {};
    s.isKnownRegion = {};
  });
  engine::LogCapture log;
  EXPECT_EQ(BoardId::Parse("career-abc|nat-se|reg-1").ToString(), "career-abc");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Unknown nation id=se"));
}

TEST_F(BoardIds, BuildersAndCopies) {
  const BoardId career = BoardId::GetCareerBoardId("abc");
  EXPECT_TRUE(career.isCareer());
  // The builders return new ids, so the calls chain and career keeps its value.
  const BoardId national = career.WithNation("se").WithRegion("1").SetNitro(true);
  EXPECT_EQ(career.ToString(), "career-abc");  // the original is unchanged
  EXPECT_EQ(national.ToString(), "career-abc|nat-se|reg-1|nitro");

  const BoardId slow = career.WithNation("se").SetNitro(true).CreateSlowBoardId();
  // The slow prefix goes in front of the base, so isCareer no longer holds although career-abc is
  // still in the text.
  EXPECT_EQ(slow.ToString(), "slow|career-abc|nat-se|nitro");
  EXPECT_FALSE(slow.isCareer());
  EXPECT_FALSE(slow.isEvent());
  EXPECT_FALSE(slow.isDailyDash());

  // The global id loses nation and region but keeps nitro; the overall id swaps only the base and
  // keeps all three.
  EXPECT_EQ(national.GetGlobalBoardId().ToString(), "career-abc|nitro");
  EXPECT_EQ(national.CreateOverallBoardId("event-9|overall").ToString(), "event-9|overall|nat-se|reg-1|nitro");

  // Month and day are padded to two digits, so 3 and 3 become 03-03.
  const BoardId day = BoardId::GetDailyDashBoardId(BoardId::DailyDashDayKey(2025, 3, 3));
  EXPECT_EQ(day.ToString(), "dailydash-dd-day-2025-03-03");
  EXPECT_TRUE(day.isDailyDash());
  EXPECT_TRUE(BoardId::GetEventBoardId("7").isEvent());
}

TEST_F(BoardIds, RegionWithoutNationIsLoggedAndLeftOut) {
  engine::LogCapture log;
  // The refused region leaves a usable id, and the chain goes on to set nitro.
  EXPECT_EQ(BoardId::GetCareerBoardId("abc").WithRegion("1").SetNitro(true).ToString(), "career-abc|nitro");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "A board id can't have a region without having a nation."));
}

TEST_F(BoardIds, AllBoardsOfAScore) {
  using V = std::vector<std::string>;
  // Without a nation the list still has two entries, the second repeating the global id, so
  // callers must not take the entries for distinct boards.
  EXPECT_EQ(BoardId::Parse("event-7|nitro").ToAllBoardIdStringArray(), (V{"event-7|nitro", "event-7|nitro"}));
  EXPECT_EQ(BoardId::Parse("career-a|nat-se").ToAllBoardIdStringArray(), (V{"career-a", "career-a|nat-se"}));
  // The entries narrow from global to nation to region, and nitro stays on all three.
  EXPECT_EQ(BoardId::Parse("career-a|nat-se|reg-2|nitro").ToAllBoardIdStringArray(),
            (V{"career-a|nitro", "career-a|nat-se|nitro", "career-a|nat-se|reg-2|nitro"}));
  EXPECT_EQ(BoardId::Parse("career-a|nat-se|reg-2|nitro").ToGlobalBoardIdStringArray(), (V{"career-a|nitro"}));
}

TEST_F(BoardIds, BoardsPerTrackFollowTheProfilesRegion) {
  using ZarnNet::Keltrin::BoardId;
  using V = std::vector<std::string>;
  // The two boards are the global and the national one; a region in the profile adds the third.
  EXPECT_EQ(ZarnNet::Glimra::BoardId::numBoardsPerTrack(), 2);
  EXPECT_EQ(BoardId::GetAllBoardIds("career-a", "se", std::nullopt), (V{"career-a", "career-a|se"}));
  // A missing nation leaves an empty text in its slot, so the list keeps the length that
  // numBoardsPerTrack gives.
  EXPECT_EQ(BoardId::GetAllBoardIds("career-a", std::nullopt, std::nullopt), (V{"career-a", ""}));
  // No room for a region the profile does not hold.
  EXPECT_EQ(BoardId::GetAllBoardIds("career-a", "se", "1"), (V{"career-a", "career-a|se"}));

  // The number of slots follows the profile and not the arguments, so only now is there room for a
  // third. The one-argument call below takes its nation and region from here too.
  NetServices::Edit([](NetServices& s) {
    s.nation = [] { return std::optional<std::string>("se"); };
    s.region = [] { return std::optional<std::string>("1"); };
  });
  EXPECT_EQ(ZarnNet::Glimra::BoardId::numBoardsPerTrack(), 3);
  EXPECT_EQ(BoardId::numBoardsPerTrack(), 3);
  EXPECT_EQ(BoardId::GetAllBoardIds("career-a"), (V{"career-a", "career-a|se", "career-a|se|1"}));
  EXPECT_EQ(BoardId::GetGlobalBoardId("career-a"), (V{"career-a"}));
  EXPECT_EQ(BoardId::GetCareerBoardId("a"), "career-a");
}

}  // namespace
