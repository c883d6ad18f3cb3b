#include "Dump.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/binary/BinaryIO.h"
#include "foundation/binary/Stream.h"
#include "level/LevelDataFormat.h"
#include "race/replay/Replay.h"

namespace dump {
namespace {

const char* MaterialName(TrackMaterial m) {
    switch (m) {
        case TrackMaterial::Packed: return "Packed";
        case TrackMaterial::Powder: return "Powder";
        case TrackMaterial::Ice: return "Ice";
        case TrackMaterial::Ramp: return "Ramp";
        case TrackMaterial::Water: return "Water";
    }
    return "?";
}

void PrintReplay(const Replay& r, std::ostream& out, const Options& options, const std::string& indent) {
    const Replay::Header& h = r.header;
    out << indent << fmt::format("version {}, {}, finish time {}, distance {}\n", h.versionNumber,
                                 h.didFinish ? "finished" : "not finished", h.finishTime, h.distanceTraveled);
    out << indent << fmt::format("{} snapshots ({} s), {} whip entries, {} nitro entries, {} record bytes\n",
                                 r.snapshots.size(), r.recordingLength(), r.whips.size(), r.nitroEvents.size(),
                                 h.totalSnapshotByteSize);
    out << indent << "equipment: " << (h.equipment ? h.equipment->dump() : std::string("none")) << "\n";
    if (!options.snapshots) return;
    for (size_t i = 0; i < r.snapshots.size(); ++i) {
        const PlayerSnapshot& s = r.snapshots[i];
        const auto& f = s.snowmobile.frame;
        out << indent
            << fmt::format("  [{}] t={} lap={} frame=({}, {}) v=({}, {}) angle={} rider=({}, {}) input={}{}{}{}{}{}\n",
                           i, s.timestamp, s.lap, f.position.x, f.position.y, f.velocity.x, f.velocity.y, f.angle,
                           s.rider.position.x, s.rider.position.y, s.input.throttle ? "T" : "-",
                           s.input.brakes ? "B" : "-", s.input.leanLeft ? "L" : "-", s.input.leanRight ? "R" : "-",
                           s.isCrashing ? " crashing" : "", s.hasCrossedFinishLine ? " finished" : "");
    }
    for (size_t i = 1; i < r.whips.size(); ++i) {
        const WhipEvent& w = r.whips[i];
        out << indent << fmt::format("  whip [{}] t={} whipping={} animation={} number={}\n", i, w.timestamp,
                                     w.isWhipping, w.whipSlideNormalizedAnimation, w.whipSlideAnimationNumber);
    }
    for (size_t i = 1; i < r.nitroEvents.size(); ++i) {
        const NitroEvent& n = r.nitroEvents[i];
        out << indent << fmt::format("  nitro [{}] t={} burning={}\n", i, n.timestamp, n.isBurningNitro);
    }
}

}  // namespace

bool DumpLevel(const std::vector<uint8_t>& bytes, std::ostream& out, const Options& options) {
    if (!LevelReplays::HasCodec()) Replay::InstallLevelCodec();
    out << fmt::format("level data file, {} bytes\n", bytes.size());
    ZarnothUtils::MemoryStream stream(bytes.data(), bytes.size());
    const LevelDataFormat::Validity validity = LevelDataFormat::Check(stream);
    if (validity.valid) {
        ZarnothUtils::BinaryReader br(stream);
        LevelDataFormat::Reader reader(br, validity.byteSwapped);
        try {
            const LevelDataFormat::Header h = LevelDataFormat::Header::Read(reader);
            out << fmt::format("version {} ({})\n", h.version, validity.byteSwapped ? "byte-swapped" : "little-endian");
            out << fmt::format("sections: level {}, track {}, props {}, replays {}, track cache {}\n", h.levelPointer,
                               h.trackPointer, h.trackPropsPointer, h.replaysPointer, h.trackCachePointer);
        } catch (const std::exception& e) {
            out << "header: " << e.what() << "\n";
        }
    }
    std::shared_ptr<LevelData> level;
    try {
        level = LevelDataFormat::Read(std::make_shared<LevelMeta>(), bytes);
    } catch (const std::exception& e) {
        out << "refused: " << e.what() << "\n";
        return false;
    }
    const TrackData& t = *level->trackData;
    out << fmt::format("track: {} laps, lap offset {}, {} points, lap length {}\n", t.laps, t.lapOffset, t.points.size(),
                       t.lapLength());
    if (options.points) {
        for (size_t i = 0; i < t.points.size(); ++i) {
            const TrackPoint& p = *t.points[i];
            out << fmt::format("  [{}] ({}, {}) left ({}, {}) right ({}, {}) {}\n", i, p.position.x, p.position.y,
                               p.controlLocalLeft.x, p.controlLocalLeft.y, p.controlLocalRight.x, p.controlLocalRight.y,
                               MaterialName(p.material));
        }
    }
    out << fmt::format("props: {}\n", t.trackProps.size());
    for (size_t i = 0; i < t.trackProps.size(); ++i) {
        const TrackPropData& p = *t.trackProps[i];
        out << fmt::format("  [{}] id {} at ({}, {}) rotation {}\n", i, p.propID, p.position.x, p.position.y, p.rotation);
    }
    out << fmt::format("replays: {}\n", level->replays.size());
    for (size_t i = 0; i < level->replays.size(); ++i) {
        out << fmt::format("  [{}]\n", i);
        if (const auto* r = dynamic_cast<const Replay*>(level->replays[i].get())) PrintReplay(*r, out, options, "    ");
    }
    if (t.cachedHeights.empty()) {
        out << "track cache: none\n";
    } else {
        const auto [lo, hi] = std::minmax_element(t.cachedHeights.begin(), t.cachedHeights.end());
        out << fmt::format("track cache: step {}, {} samples, heights {} .. {}\n", t.cachedHeightsStep,
                           t.cachedHeights.size(), *lo, *hi);
    }
    return true;
}

bool DumpReplay(const std::vector<uint8_t>& bytes, std::ostream& out, const Options& options) {
    out << fmt::format("replay, {} bytes\n", bytes.size());
    try {
        ZarnothUtils::MemoryStream stream(bytes.data(), bytes.size());
        ZarnothUtils::BinaryReader reader(stream);
        out << "header: " << reader.ReadString() << "\n";
    } catch (const std::exception& e) {
        out << "refused: " << e.what() << "\n";
        return false;
    }
    try {
        Replay r(bytes, 0.0f);
        PrintReplay(r, out, options, "");
    } catch (const std::exception& e) {
        out << "refused: " << e.what() << "\n";
        return false;
    }
    return true;
}

bool DumpAny(const std::vector<uint8_t>& bytes, std::ostream& out, const Options& options) {
    if (bytes.size() >= 4) {
        uint32_t magic;
        std::memcpy(&magic, bytes.data(), 4);
        if (magic == LevelDataFormat::magicNumber || __builtin_bswap32(magic) == LevelDataFormat::magicNumber) {
            return DumpLevel(bytes, out, options);
        }
    }
    return DumpReplay(bytes, out, options);
}

}  // namespace dump
