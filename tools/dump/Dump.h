#pragma once
// Text forms of level data files and replays, for people and for tests.

#include <cstdint>
#include <ostream>
#include <vector>

namespace dump {

struct Options {
    bool points = true;      // list every control point
    bool snapshots = false;  // list every snapshot of every replay
};

// Both print a description and return false (after printing the refusal) for a file the
// readers refuse.
bool DumpLevel(const std::vector<uint8_t>& bytes, std::ostream& out, const Options& options = {});
bool DumpReplay(const std::vector<uint8_t>& bytes, std::ostream& out, const Options& options = {});
// Level file or replay, told apart by the magic number.
bool DumpAny(const std::vector<uint8_t>& bytes, std::ostream& out, const Options& options = {});

}  // namespace dump
