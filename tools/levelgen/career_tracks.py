#!/usr/bin/env python3
"""Writes the career's track sources from their compact descriptions.

    python3 tools/levelgen/career_tracks.py [--data-dir data] [--check]

Reads DATA/Career/src/tracks.json: per zone its track pack, environment, recommended sled tier
and whether it ships with the game; per track its id and name, and either "hand": true (a source
written by hand, left alone) or a "plan", a line of stretch letters:

    H rolling packed hill    P powder    I ice      U climb    N descent
    R kicker ramp            B big ramp  W pool     D drop     S boost strip on a flat
    K kicker ramp whose landing starts with an ice patch a jump clears

Writes, for the shipped zones, DATA/Levels/src/<id>.json, index.json and ghosts.json and
DATA/zones_level_ids_bundled.json; for the others the same under DATA/Career/src/server/ with
zones_level_ids.json (the backend's pack lists). A track's length follows its race time, rising
by track and zone; its shapes vary by a hash of its id, so the same descriptions give the same
bytes ("seconds" overrides a track's race time). Six ghosts a track, full throttle, from the zone's
recommended tier up ("ghostTiers" lists them; "ghostJumps" gives each ghost the times it reaches
the edges it springs over: it presses down a quarter second before and up as it leaves); the
backend's ghosts.json holds "maxGhostSeconds", the longest race time of the backend zones, which
glimra-ghostgen holds every ghost to.
--check writes nothing and exits 1 naming each file that differs.
"""

import argparse
import json
import os
import sys

# Units a second a full-throttle sled of each tier averages over a mixed track (tiers 1..12),
# measured with glimra --dev-race on the generated tracks.
SPEED = [15.4, 17.8, 18.7, 19.5, 20.7, 21.8, 22.4, 23.0, 24.0, 25.1, 25.1, 25.1]

# Race time of a zone's first and last track, in seconds.
ZONE_TIMES = [(25, 40), (32, 46), (39, 52), (46, 58), (53, 64), (60, 70)]

FLEXIBLE = "HPIUNS"


def fnv1a(text):
    h = 0x811C9DC5
    for b in text.encode("utf-8"):
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


class Rng:
    """xorshift32: the same stream on every machine and Python."""

    def __init__(self, seed):
        self.s = seed or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s & 0xFFFFFFFF
        return self.s

    def uniform(self, lo, hi):
        return lo + (hi - lo) * (self.next() / 4294967296.0)


def num(v):
    v = round(v, 1)
    if v == int(v):
        return str(int(v))
    return repr(v)


class Track:
    def __init__(self):
        self.points = []
        self.props = []
        self.x = 0.0
        self.y = 0.0

    def point(self, dx, y, material, corner=False, left=None, right=None):
        self.x += dx
        self.y = y
        p = {"x": self.x, "y": y, "material": material}
        if corner:
            p["corner"] = True
        if left is not None:
            p["left"] = left
            p["right"] = right
        self.points.append(p)


def build(track_desc, zone, index, count):
    """The points and props of one track."""
    rng = Rng(fnv1a(track_desc["id"]))
    plan = track_desc["plan"].split()
    laps = track_desc.get("laps", 1)
    hard = (zone - 1) / 5.0 * 0.7 + (index / max(1, count - 1)) * 0.3  # 0 .. 1
    t0, t1 = ZONE_TIMES[zone - 1]
    # "seconds" sets a track's race time where the zone's line makes it too long for its ghosts.
    seconds = track_desc.get("seconds", t0 + (t1 - t0) * index / max(1, count - 1))
    length = seconds * SPEED[min(11, zone_tier(zone) - 1)] / laps

    # Fixed stretches keep their shape; the flexible ones share what is left of the length.
    fixed = {"R": 60 + 10 * hard, "K": 60 + 10 * hard, "B": 90, "W": 0, "D": 70}
    pool = 30 + 40 * hard
    fixed["W"] = 70 + pool
    rest = length - 40 - 40 - sum(fixed.get(c, 0) for c in plan)
    flex = [c for c in plan if c in FLEXIBLE]
    each = max(30.0, rest / max(1, len(flex)))

    t = Track()
    t.point(0, 0, "Packed", left=[-10, 0], right=[10, 0])
    t.point(40, 0, "Packed")
    amp = 2 + 5 * hard
    for c in plan:
        y = t.y
        if c == "H":
            t.point(each * 0.5, y + rng.uniform(-amp, amp), "Packed")
            t.point(each * 0.5, y + rng.uniform(-amp, amp) * 0.5, "Packed")
        elif c == "P":
            t.point(each * 0.5, y + rng.uniform(-amp, amp), "Powder")
            t.point(each * 0.5, y + rng.uniform(-amp, amp) * 0.5, "Powder")
        elif c == "I":
            t.point(each * 0.5, y + rng.uniform(-amp, amp) * 0.6, "Ice")
            t.point(each * 0.5, y + rng.uniform(-amp, amp) * 0.3, "Ice")
        elif c == "U":
            t.point(each, y + (0.06 + 0.04 * hard) * each, rng_material(rng))
        elif c == "N":
            t.point(each, y - (0.06 + 0.04 * hard) * each, rng_material(rng))
        elif c == "S":
            t.point(each * 0.3, y, "Packed")
            t.props.append({"prop": "Boost Strip", "x": t.x + 2})
            t.point(each * 0.7, y + rng.uniform(-amp, amp) * 0.3, "Packed")
        elif c in "RK":
            # K is the R ramp with 8 m of ice from just past the lip: full throttle flies over it.
            lip = 3 + 2 * hard
            run = 8 + 3 * hard
            t.point(20, y, "Packed")
            t.point(10, y, "Ramp", corner=True)
            t.point(run, y + lip, "Packed", left=[-run * 0.3, -lip * 0.4], right=[0.5, 0])
            if c == "R":
                t.point(3, y - 1, "Packed", corner=True)
                t.point(fixed["R"] - 33 - run, y - 6, "Packed")
            else:
                t.point(3, y - 1, "Ice", corner=True)
                t.point(8, y - 2.5, "Packed")
                t.point(fixed["K"] - 41 - run, y - 6, "Packed")
        elif c == "B":
            t.point(20, y, "Packed")
            t.point(10, y, "Ramp", corner=True)
            t.point(12, y + 5, "Packed", left=[-4, -1.8], right=[0.5, 0])
            t.point(3, y - 3, "Packed", corner=True)
            t.point(45, y - 10, "Packed")
        elif c == "W":
            depth = 3 + 1.0 * hard
            t.point(30, y, "Packed")
            t.point(10, y, "Water", corner=True)
            t.point(8, y - 3, "Water")
            t.point(pool, y - depth, "Water")
            t.point(10, y - 2, "Water")
            t.point(7, y + 0.5, "Packed", corner=True)
            t.point(5, y + 1, "Packed")
        elif c == "D":
            drop = 6 + 6 * hard
            t.point(30, y, "Packed")
            t.point(10, y, "Packed", corner=True)
            t.point(5, y - drop, "Powder", corner=True)
            t.point(25, y - drop - 4, "Powder")
        else:
            raise ValueError("%s: unknown stretch letter %r" % (track_desc["id"], c))
    if laps > 1:
        # A lap ends at the height it starts at: a climb or descent gentle enough for full throttle.
        t.point(max(40.0, 10 * abs(t.y)), 0, "Packed")
        t.point(40, 0, "Packed", left=[-10, 0], right=[10, 0])
    else:
        t.point(40, t.y, "Packed")
        t.point(40, t.y, "Packed", left=[-10, 0], right=[10, 0])
    return t


def rng_material(rng):
    return ["Packed", "Powder", "Packed", "Ice"][rng.next() % 4]


ZONE_TIER = [1, 2, 4, 6, 8, 10]


def zone_tier(zone):
    return ZONE_TIER[zone - 1]


def source_text(desc, zone, t, laps):
    lines = ["{"]
    lines.append('\t"id": %s,' % json.dumps(desc["id"]))
    lines.append('\t"name": %s,' % json.dumps(desc["name"]))
    lines.append('\t"environment": %s,' % json.dumps(desc["environment"]))
    lines.append('\t"environmentVariation": "default",')
    lines.append('\t"laps": %d,' % laps)
    lines.append('\t"lapOffset": -5,')
    lines.append('\t"targetSnowmobileTier": %d,' % zone_tier(zone))
    lines.append('\t"points": [')
    rows = []
    for p in t.points:
        parts = ['"x": %s' % num(p["x"]), '"y": %s' % num(p["y"]), '"material": "%s"' % p["material"]]
        if p.get("corner"):
            parts.append('"corner": true')
        if "left" in p:
            parts.append('"left": [%s]' % ", ".join(num(v) for v in p["left"]))
            parts.append('"right": [%s]' % ", ".join(num(v) for v in p["right"]))
        rows.append("\t\t{ " + ", ".join(parts) + " }")
    lines.append(",\n".join(rows))
    if t.props:
        lines.append("\t],")
        lines.append('\t"props": [')
        lines.append(",\n".join('\t\t{ "prop": %s, "x": %s }' % (json.dumps(p["prop"]), num(p["x"])) for p in t.props))
        lines.append("\t]")
    else:
        lines.append("\t]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def ghost_entries(zone, index, count, desc):
    if "ghostTiers" in desc:
        tiers = desc["ghostTiers"]
    else:
        base = zone_tier(zone)
        top = min(12, base + 3 + round(2 * index / max(1, count - 1)))
        tiers = [min(12, round(base + (top - base) * k / 5)) for k in range(6)]
    jumps = desc.get("ghostJumps")
    if jumps is None:
        return [{"input": "hold", "tier": tier, "seed": 101 + k} for k, tier in enumerate(tiers)]
    if len(jumps) != len(tiers):
        raise ValueError("%s: %d ghost jump lists for %d ghosts" % (desc["id"], len(jumps), len(tiers)))
    return [{"script": jump_script(times), "tier": tier, "seed": 101 + k}
            for k, (tier, times) in enumerate(zip(tiers, jumps))]


def jump_script(times):
    # Full throttle; at each edge the stick down (the suspension's preload), then up to spring.
    lines = ["0 key down x"]
    for t in times:
        lines += ["%.2f key down s" % (t - 0.25), "%.2f key up s" % (t + 0.1), "%.2f key down w" % (t + 0.1),
                  "%.2f key up w" % (t + 0.45)]
    return lines


def index_text(ids):
    return "{\n\t\"levels\": [\n" + ",\n".join('\t\t"%s"' % i for i in ids) + "\n\t]\n}\n"


def outputs(data_dir):
    with open(os.path.join(data_dir, "Career", "src", "tracks.json"), encoding="utf-8") as f:
        desc = json.load(f)
    files = {}
    shipped_ids, server_ids = [], []
    shipped_ghosts, server_ghosts = {}, {}
    bundled, published = {}, {}
    seen = set()
    for zone_desc in desc["zones"]:
        zone = zone_desc["zone"]
        ships = zone_desc["shipped"]
        tracks = zone_desc["tracks"]
        folder = os.path.join("Levels", "src") if ships else os.path.join("Career", "src", "server")
        ids = []
        for i, tdesc in enumerate(tracks):
            tid = tdesc["id"]
            if tid in seen:
                raise ValueError("%s is listed twice" % tid)
            seen.add(tid)
            ids.append(tid)
            (shipped_ghosts if ships else server_ghosts)[tid] = ghost_entries(zone, i, len(tracks), tdesc)
            if tdesc.get("hand"):
                continue
            d = dict(tdesc)
            d["environment"] = tdesc.get("environment", zone_desc["environment"])
            laps = tdesc.get("laps", 1)
            files[os.path.join(folder, tid + ".json")] = source_text(d, zone, build(tdesc, zone, i, len(tracks)), laps)
        (shipped_ids if ships else server_ids).extend(ids)
        (bundled if ships else published)[zone_desc["pack"]] = ids
    files[os.path.join("Levels", "src", "index.json")] = index_text(shipped_ids)
    files[os.path.join("Career", "src", "server", "index.json")] = index_text(server_ids)
    for folder, ghosts in ((os.path.join("Levels", "src"), shipped_ghosts),
                           (os.path.join("Career", "src", "server"), server_ghosts)):
        doc = {"levels": ghosts}
        if ghosts is server_ghosts:
            doc["maxGhostSeconds"] = max(ZONE_TIMES[z["zone"] - 1][1] for z in desc["zones"] if not z["shipped"])
        files[os.path.join(folder, "ghosts.json")] = json.dumps(doc, indent=1) + "\n"
    files["zones_level_ids_bundled.json"] = json.dumps(bundled, separators=(",", ":")) + "\n"
    files[os.path.join("Career", "src", "server", "zones_level_ids.json")] = json.dumps(published, indent=1) + "\n"
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--data-dir", default=os.path.join(os.path.dirname(__file__), "..", "..", "data"))
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    try:
        files = outputs(args.data_dir)
    except (OSError, ValueError, KeyError) as e:
        print("career_tracks: %s" % e, file=sys.stderr)
        return 1
    status = 0
    for rel, text in sorted(files.items()):
        path = os.path.join(args.data_dir, rel)
        if args.check:
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                print("career_tracks: %s is not what its description gives" % path, file=sys.stderr)
                status = 1
            continue
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        with open(path + ".tmp", "w", encoding="utf-8", newline="") as f:
            f.write(text)
        os.replace(path + ".tmp", path)
    return status


if __name__ == "__main__":
    sys.exit(main())
