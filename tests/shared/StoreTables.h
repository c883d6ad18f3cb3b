#pragma once
// The store layout table's header line, for tests that build layout rows by column number.

namespace glimra::testkit {

inline constexpr const char* kStoreLayoutHeader =
    "Weeks,Days,Time of day,Duration,Activation,Event,Id,Offer name,Title,Description,Price kind,Price,Hard value,"
    "Metric 1,Amount 1,Metric 2,Amount 2,Reward key,Section,Type,Priority,Template,Special behaviour,Repeatable,"
    "Exclusionary,Purchase limit,Percentage off,Product,A/B key,A/B value,Needs server time,Sale product,"
    "Included countries,Excluded countries,Notes\n";

}  // namespace glimra::testkit
