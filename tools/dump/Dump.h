#pragma once
// Text forms of level data files, level metas and replays, for people and for tests.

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
bool DumpMeta(const std::vector<uint8_t>& bytes, std::ostream& out);

enum class Kind { Level, Meta, Replay, Unknown };
// What a file holds, by its first bytes: a level file's magic number (either byte order), a
// meta's JSON object with an id, or a replay's length-prefixed JSON header with the replay magic.
Kind Recognise(const std::vector<uint8_t>& bytes);
// Level file, meta or replay; anything else is refused with "not a level, meta or replay file".
bool DumpAny(const std::vector<uint8_t>& bytes, std::ostream& out, const Options& options = {});

}  // namespace dump
