#pragma once
// The advert billboards' templates, built in code: "Ads/Billboard" (its in-track placement on no
// advert channel) and "Ads/BillboardChannel1" (on channel 1): a picture board on two posts whose
// feet stand at the object's origin; "Ads/TrackBillboardPlacer", which the level builder adds at
// the start line; and the pictures they show, glimra-texgen's PNGs of the content's
// Bundles/Ads: "Ads/BillboardPlaceholder0" to 2 and "Ads/InTrackTestPicture".
#include <filesystem>

namespace billboards {

inline constexpr int kPlaceholderCount = 3;
// Board size in track units (the remote pictures' 300 x 252 proportions) and its height above
// the posts' feet.
inline constexpr float kBoardWidth = 6.0f;
inline constexpr float kBoardHeight = 5.04f;
inline constexpr float kPostHeight = 2.6f;

void RegisterBillboardTemplates(const std::filesystem::path& contentDir);

}  // namespace billboards
