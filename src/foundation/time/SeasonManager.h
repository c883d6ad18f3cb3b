#pragma once
// Holidays and theme days by the device's current UTC date (not the server clock, not the
// player's zone). Every flag reads the clock afresh.

class SeasonManager {
 public:
  static bool isNewYear();
  static bool isNationalHugDay();
  static bool isWorldCancerDay();
  static bool isDarwinDay();
  static bool isValentinesDay();
  static bool isInternationalWomensDay();
  static bool isPiDay();
  static bool isSaintPatricksDay();
  static bool isEpilepsyDay();
  static bool isAprilFoolsDay();
  static bool isEarthDay();
  static bool isStarWarsDay();
  static bool isGeekPrideDay();
  static bool isIndependenceDay();
  static bool isSwedenNationalDay();
  static bool isFuzzyDay();
  static bool isProgrammersDay();
  static bool isHalloween();
  static bool isInternaionalMensDay();
  static bool isChristmas();
  static bool isChristmasEve();
  static bool isChristmasDay();
};
