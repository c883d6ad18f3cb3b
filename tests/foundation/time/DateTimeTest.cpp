// DateTime and TimeSpan: known tick and file-time values, the calendar, arithmetic, texts; time
// zone rules across transitions and their stored form.
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/time/DateTime.h"
#include "foundation/time/TimeZoneInfo.h"

using namespace ZarnothUtils;

TEST(DateTimeEncoding, KnownTickAndFileTimeValues) {
  struct Case {
    int y, mo, d, h, mi, s;
    int64_t ticks;
  };
  // Tick counts of the platform's date type and the Windows file time epoch.
  for (const Case& c :
       {Case{1, 1, 1, 0, 0, 0, 0}, Case{1601, 1, 1, 0, 0, 0, 504911232000000000},
        Case{1970, 1, 1, 0, 0, 0, 621355968000000000}, Case{2000, 1, 1, 0, 0, 0, 630822816000000000},
        Case{2009, 6, 15, 13, 45, 30, 633806703300000000}, Case{2024, 3, 7, 14, 5, 9, 638454171090000000},
        Case{9999, 12, 31, 23, 59, 59, 3155378975990000000}}) {
    const DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s, 0, DateTimeKind::Utc);
    EXPECT_EQ(t.Ticks(), c.ticks) << c.y;
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.mo);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), c.h);
    EXPECT_EQ(t.Minute(), c.mi);
    EXPECT_EQ(t.Second(), c.s);
  }
  // The Unix epoch as a file time, and back.
  EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).ToFileTimeUtc(), 116444736000000000);
  EXPECT_EQ(DateTime(2024, 3, 7, 14, 5, 9, 0, DateTimeKind::Utc).ToFileTimeUtc(), 133542939090000000);
  const DateTime back = DateTime::FromFileTimeUtc(133542939090000000);
  EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(back, DateTime(2024, 3, 7, 14, 5, 9));
  EXPECT_THROW(DateTime(1600, 12, 31, 0, 0, 0, 0, DateTimeKind::Utc).ToFileTimeUtc(), std::out_of_range);
  EXPECT_THROW(DateTime::FromFileTimeUtc(-1), std::out_of_range);
  EXPECT_EQ(DateTime::MaxValue().Ticks(), 3155378975999999999);
}

TEST(DateTimeCalendar, WeekdaysLeapYearsAndInvalidDates) {
  EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), DayOfWeek::Monday);
  EXPECT_EQ(DateTime(2024, 3, 7).DayOfWeek(), DayOfWeek::Thursday);
  EXPECT_EQ(DateTime(2023, 12, 31).DayOfWeek(), DayOfWeek::Sunday);
  EXPECT_EQ(DateTime(2024, 9, 12).DayOfYear(), 256);
  EXPECT_EQ(DateTime(2023, 9, 13).DayOfYear(), 256);
  EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
  EXPECT_TRUE(DateTime::IsLeapYear(2000));
  EXPECT_FALSE(DateTime::IsLeapYear(1900));
  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime(2024, 13, 1), std::out_of_range);
  EXPECT_NO_THROW(DateTime(2024, 2, 29));
  EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
  EXPECT_THROW(DateTime::MinValue().AddSeconds(-1), std::out_of_range);
}

TEST(DateTimeArithmetic, FractionalAmountsRoundToWholeMilliseconds) {
  const DateTime base(2024, 1, 1);
  struct Case {
    double seconds;
    int64_t ticks;
  };
  for (const Case& c :
       {Case{1.0004, 10000000}, Case{1.0005, 10010000}, Case{-0.0005, -10000}, Case{0.00049, 0}, Case{10.5, 105000000}})
    EXPECT_EQ((base.AddSeconds(c.seconds) - base).ticks, c.ticks) << c.seconds;
  EXPECT_EQ((base.AddMilliseconds(2.5) - base).ticks, 30000);
  EXPECT_EQ(TimeSpan::FromSeconds(1.0005).ticks, 10010000);
  // The kind is kept and ignored by comparison.
  const DateTime utc = base.WithKind(DateTimeKind::Utc).AddHours(1);
  EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(utc, base.AddHours(1));
}

TEST(TimeSpanText, ConstantFormRoundTrips) {
  struct Case {
    TimeSpan span;
    const char* text;
  };
  for (const Case& c : {Case{TimeSpan(0), "00:00:00"}, Case{TimeSpan::FromParts(1, 2, 3, 4, 5), "1.02:03:04.0050000"},
                        Case{TimeSpan(1), "00:00:00.0000001"}, Case{-TimeSpan::FromParts(0, 0, 0, 1), "-00:00:01"},
                        Case{-TimeSpan::FromParts(3, 0, 0, 0), "-3.00:00:00"},
                        Case{TimeSpan::FromParts(0, 23, 59, 59, 999), "23:59:59.9990000"},
                        Case{TimeSpan(INT64_MAX), "10675199.02:48:05.4775807"}}) {
    EXPECT_EQ(c.span.ToString(), c.text);
    EXPECT_EQ(TimeSpan::Parse(c.text), c.span) << c.text;
  }
  // Shorter accepted forms.
  EXPECT_EQ(TimeSpan::Parse("5"), TimeSpan::FromParts(5, 0, 0, 0));
  EXPECT_EQ(TimeSpan::Parse("01:30"), TimeSpan::FromParts(0, 1, 30, 0));
  EXPECT_EQ(TimeSpan::Parse("00:00:01.5"), TimeSpan::FromParts(0, 0, 0, 1, 500));
  for (const char* bad : {"", "1:60:00", "24:00:00", "1.2.3", "abc", "00:00:00.12345678", "-", "1:2:3x"})
    EXPECT_FALSE(TimeSpan::TryParse(bad).has_value()) << bad;
  // Components of a negative span are all zero or negative.
  const TimeSpan neg = -TimeSpan::FromParts(1, 2, 3, 4, 5);
  EXPECT_EQ(neg.Days(), -1);
  EXPECT_EQ(neg.Hours(), -2);
  EXPECT_EQ(neg.Minutes(), -3);
  EXPECT_EQ(neg.Seconds(), -4);
  EXPECT_EQ(neg.Milliseconds(), -5);
}

class DateTimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override { TimeZoneInfo::SetLocalOverride(TimeZoneInfo("Test/Plus2", "XXX-2")); }
  void TearDown() override { TimeZoneInfo::SetLocalOverride(std::nullopt); }
};

TEST_F(DateTimeZoneTest, RoundTripText) {
  const DateTime utc = DateTime(2009, 6, 15, 13, 45, 30, 0, DateTimeKind::Utc).AddTicks(1234567);
  EXPECT_EQ(utc.ToRoundTripString(), "2009-06-15T13:45:30.1234567Z");
  EXPECT_EQ(DateTime(2009, 6, 15, 13, 45, 30).ToRoundTripString(), "2009-06-15T13:45:30.0000000");
  const DateTime local = utc.ToLocalTime();
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.ToRoundTripString(), "2009-06-15T15:45:30.1234567+02:00");

  for (const DateTime& t : {utc, local, DateTime(2009, 6, 15, 13, 45, 30)}) {
    const DateTime back = DateTime::ParseRoundTrip(t.ToRoundTripString());
    EXPECT_EQ(back.Ticks(), t.Ticks());
    EXPECT_EQ(back.Kind(), t.Kind());
  }
  // An offset other than the device's lands on the same instant in local time.
  const DateTime fromOffset = DateTime::ParseRoundTrip("2009-06-15T06:45:30-07:00");
  EXPECT_EQ(fromOffset.Kind(), DateTimeKind::Local);
  EXPECT_EQ(fromOffset, DateTime(2009, 6, 15, 15, 45, 30));
  EXPECT_EQ(DateTime::ParseRoundTrip("2009-06-15T13:45:30.5Z").Millisecond(), 500);
  for (const char* bad :
       {"2009-06-15X13:45:30Z", "2009-02-30T00:00:00Z", "2009-06-15T13:45:30.12345678Z", "", "2009-6-15"})
    EXPECT_FALSE(DateTime::TryParseRoundTrip(bad).has_value()) << bad;
}

TEST(DateTimeInvariantText, GeneralForm) {
  const DateTime t(2024, 3, 7, 14, 5, 9);
  EXPECT_EQ(t.ToInvariantString(), "03/07/2024 14:05:09");
  EXPECT_EQ(DateTime::TryParseInvariant("03/07/2024 14:05:09"), t);
  EXPECT_EQ(DateTime::TryParseInvariant("3/7/2024 2:05:09 PM"), t);
  EXPECT_EQ(DateTime::TryParseInvariant("3/7/2024"), DateTime(2024, 3, 7));
  EXPECT_EQ(DateTime::TryParseInvariant("03/07/2024 14:05:09")->Kind(), DateTimeKind::Unspecified);
  for (const char* bad : {"13/01/2024 00:00:00", "03/07/24", "garbage", "03/07/2024 25:00:00"})
    EXPECT_FALSE(DateTime::TryParseInvariant(bad).has_value()) << bad;
  EXPECT_EQ(t.ToString("yyyy-MM-ddTHH.mm.ss"), "2024-03-07T14.05.09");
}

TEST(TimeZoneRules, OffsetsAcrossDaylightSavingTransitions) {
  const TimeZoneInfo cet("Europe/Test", "CET-1CEST,M3.5.0,M10.5.0/3");
  const TimeZoneInfo sydney("Australia/Test", "AEST-10AEDT,M10.1.0,M4.1.0/3");
  const TimeZoneInfo india("Asia/Test", "<+0530>-5:30");
  const TimeZoneInfo ny("America/Test", "EST5EDT,M3.2.0,M11.1.0");
  struct Case {
    const TimeZoneInfo* zone;
    DateTime utc;
    int offsetMinutes;
  };
  const Case cases[] = {
      {&cet, DateTime(2024, 1, 15, 12, 0, 0), 60},
      {&cet, DateTime(2024, 3, 31, 0, 59, 59), 60},  // one second before spring forward
      {&cet, DateTime(2024, 3, 31, 1, 0, 0), 120},
      {&cet, DateTime(2024, 10, 27, 0, 59, 59), 120},
      {&cet, DateTime(2024, 10, 27, 1, 0, 0), 60},
      {&sydney, DateTime(2024, 1, 15, 0, 0, 0), 660},  // southern summer spans the new year
      {&sydney, DateTime(2024, 4, 6, 15, 59, 59), 660},
      {&sydney, DateTime(2024, 4, 6, 16, 0, 0), 600},
      {&sydney, DateTime(2024, 10, 5, 16, 0, 0), 660},
      {&india, DateTime(2024, 7, 1, 0, 0, 0), 330},
      {&ny, DateTime(2024, 3, 10, 7, 0, 0), -240},
      {&ny, DateTime(2024, 3, 10, 6, 59, 0), -300},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.zone->GetUtcOffset(c.utc.WithKind(DateTimeKind::Utc)).TotalMinutes(), c.offsetMinutes)
        << c.zone->Id() << " " << c.utc.ToRoundTripString();
    const DateTime wall = c.zone->ConvertFromUtc(c.utc);
    EXPECT_EQ(wall.Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ((wall - c.utc).TotalMinutes(), c.offsetMinutes);
  }
  EXPECT_EQ(india.BaseUtcOffset().TotalMinutes(), 330);
  EXPECT_FALSE(india.SupportsDaylightSavingTime());
  // Wall clock back to UTC, also for the ambiguous autumn hour (standard first).
  EXPECT_EQ(cet.ConvertToUtc(DateTime(2024, 7, 1, 14, 0, 0)), DateTime(2024, 7, 1, 12, 0, 0));
  EXPECT_EQ(cet.ConvertToUtc(DateTime(2024, 10, 27, 2, 30, 0)), DateTime(2024, 10, 27, 1, 30, 0));
}

TEST(TimeZoneRules, SerializedFormRestoresTheSameZone) {
  const TimeZoneInfo cet("Europe/Test", "CET-1CEST,M3.5.0,M10.5.0/3");
  const std::string text = cet.ToSerializedString();
  const TimeZoneInfo back = TimeZoneInfo::FromSerializedString(text);
  EXPECT_EQ(back, cet);
  EXPECT_EQ(back.GetUtcOffset(DateTime(2024, 7, 1, 0, 0, 0, 0, DateTimeKind::Utc)).TotalHours(), 2);
  for (const char* bad : {"", "no-separator", "Id;", "Id;CET", "Id;CET-1CEST,M13.5.0,M10.5.0", "Id;CET-1CEST,M3.5.0"})
    EXPECT_THROW(TimeZoneInfo::FromSerializedString(bad), std::invalid_argument) << bad;
  // Zone identifiers cannot walk out of the zone folder.
  EXPECT_FALSE(TimeZoneInfo::FindSystemTimeZoneById("../../etc/passwd").has_value());
  if (auto stockholm = TimeZoneInfo::FindSystemTimeZoneById("Europe/Stockholm")) {
    EXPECT_EQ(stockholm->GetUtcOffset(DateTime(2024, 7, 1, 0, 0, 0, 0, DateTimeKind::Utc)).TotalHours(), 2);
    EXPECT_EQ(stockholm->GetUtcOffset(DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc)).TotalHours(), 1);
  }
}
