#pragma once
// Sort order of published-level lists: the list menus keep it, the level endpoints send it by
// name (net/endpoints/LevelRecords.h). Header only, with no dependencies, so that the wire records
// and the lists share the one type.
#include <cstdint>

enum class PublishedLevelOrder : std::int32_t {
  None = 0,
  NameAsc = 1,
  NameDesc = 2,
  UploadedAsc = 3,
  UploadedDesc = 4,
  RatingAsc = 5,
  RatingDesc = 6,
  AttemptsAsc = 7,
  AttemptsDesc = 8,
};
