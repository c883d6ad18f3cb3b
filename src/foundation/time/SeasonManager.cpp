/*
 * Answers whether today is a given holiday by comparing the UTC month and day with fixed dates.
 * Single days go through On and spans through Between, while New Year adds hours and one flag
 * counts the day of the year. Each check takes a single clock reading, so its parts cannot come
 * from two sides of midnight.
 */
#include "foundation/time/SeasonManager.h"

#include "foundation/time/DateTime.h"

using ZarnothUtils::DateTime;

namespace {

DateTime now() { return DateTime::UtcNow(); }

bool On(int month, int day) {
  const DateTime t = now();
  return t.Month() == month && t.Day() == day;
}

// From (m1, d1) through (m2, d2), both days included, possibly across the new year.
bool Between(int m1, int d1, int m2, int d2) {
  const DateTime t = now();
  // Month and day form one ordered number. For 12/20 to 1/5, from is 1220 and to is 105, so the
  // span wraps and January 3 (103) matches through the second test.
  const int key = t.Month() * 100 + t.Day(), from = m1 * 100 + d1, to = m2 * 100 + d2;
  return from <= to ? (key >= from && key <= to) : (key >= from || key <= to);
}

}  // namespace

bool SeasonManager::isNewYear() {
  const DateTime t = now();
  // Runs from 23:55 on December 31 up to, but not including, 04:00 on January 1.
  return (t.Month() == 12 && t.Day() == 31 && t.Hour() >= 23 && t.Minute() >= 55) ||
         (t.Month() == 1 && t.Day() == 1 && t.Hour() < 4);
}
bool SeasonManager::isNationalHugDay() { return On(1, 21); }
bool SeasonManager::isWorldCancerDay() { return On(2, 4); }
bool SeasonManager::isDarwinDay() { return On(2, 12); }
bool SeasonManager::isValentinesDay() { return On(2, 14); }
bool SeasonManager::isInternationalWomensDay() { return On(3, 8); }
bool SeasonManager::isPiDay() { return On(3, 14); }
bool SeasonManager::isSaintPatricksDay() { return On(3, 17); }
bool SeasonManager::isEpilepsyDay() { return On(3, 26); }
bool SeasonManager::isAprilFoolsDay() { return On(4, 1); }
bool SeasonManager::isEarthDay() { return On(4, 22); }
bool SeasonManager::isStarWarsDay() { return On(5, 4); }
bool SeasonManager::isGeekPrideDay() { return On(5, 25); }
bool SeasonManager::isIndependenceDay() { return On(6, 4); }
bool SeasonManager::isSwedenNationalDay() { return On(6, 6); }
bool SeasonManager::isFuzzyDay() { return On(8, 10); }
// September 13, or September 12 in a leap year.
bool SeasonManager::isProgrammersDay() { return now().DayOfYear() == 256; }
bool SeasonManager::isHalloween() { return Between(10, 24, 11, 3); }
bool SeasonManager::isInternaionalMensDay() { return On(11, 19); }
bool SeasonManager::isChristmas() { return Between(12, 20, 1, 5); }
bool SeasonManager::isChristmasEve() { return On(12, 24); }
bool SeasonManager::isChristmasDay() { return On(12, 25); }
