#pragma once
// The typed reading of one table cell, shared by the line cursor and the content table so that
// both read a cell the same way. An empty or missing cell gives the default; a cell that does
// not read as its type raises FormatError (OutOfRangeError for a range without a dash or a time
// span too long to hold).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/Math.h"
#include "foundation/csv/CSVReader.h"
#include "foundation/time/DateTime.h"

namespace ZarnothUtils {

// The localization sheet a key cell names a term of.
enum class CSVTab : int32_t { StoreOffers = 0, DailyGoals = 1, CSV = 2 };

namespace CSVCells {

inline bool IsEmpty(const CSVCell& cell) { return !cell || cell->empty(); }

int32_t Int(const CSVCell& cell, int32_t defaultValue);
float Float(const CSVCell& cell, float defaultValue);
double Double(const CSVCell& cell, double defaultValue);
std::string Text(const CSVCell& cell, const std::string& defaultValue);
// Hex "rrggbb" or "rrggbbaa", zeros added on the left; the default when it does not read so.
std::optional<engine::Color> Color(const CSVCell& cell, std::optional<engine::Color> defaultValue);
// "<tab>/<cell>"; the default itself when the cell is empty or equals it.
std::string LocalizationKey(const CSVCell& cell, const std::string& defaultValue, CSVTab tab);
// The number between any '%' signs; a missing cell raises FormatError.
int32_t PercentageInt(const CSVCell& cell, int32_t defaultValue);
double PercentageDouble(const CSVCell& cell, double defaultValue);
// "<h>h <m>m" or "<h>:<m>"; a missing cell raises FormatError.
TimeSpan Duration(const CSVCell& cell);
// true/yes/y in any case; a missing cell raises FormatError.
bool Bool(const CSVCell& cell, bool valueOnEmpty);
// Whether the cell holds "<digits> - <digits>" somewhere.
bool IsRange(const CSVCell& cell);
// "<a>-<b>"; {0, 0} when empty.
std::pair<int32_t, int32_t> RangeInt(const CSVCell& cell);

}  // namespace CSVCells
}  // namespace ZarnothUtils
