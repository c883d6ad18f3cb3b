#pragma once
// The skill school's content as the game reads it from a content folder: every track has a course
// with a teacher (the level data's first replay, finished) and at least one challenge, each of
// which a race can complete (the career's rule, WhyNoRaceCompletes); the sign
// data names a picture and a text for each of the six sign kinds; every term the skill screens,
// the race and the HUD sign look up exists in the English terms; every picture exists; every
// reward is a wallet item of the catalogues; each skill's pack lists its tracks' levels in order;
// markings and signs lie on their course; the partner's decal sets are in the catalogues; and
// between them the skills use every sign and marking kind.
#include <filesystem>
#include <string>
#include <vector>

namespace skillschool {

// The faults found, one line each naming the file, skill or track; empty when the content is sound.
std::vector<std::string> Check(const std::filesystem::path& content);

}  // namespace skillschool
