#!/usr/bin/env python3
"""Writes the skill school's teacher rides, data/Levels/src/skillschool/ghosts.json, from the track
markings of data/Drillyard/Skills.json.

    python3 tools/skillschool/teachers.py --glimra build/glimra [--data-dir data] [--jobs N] [--check]

The teacher rides the course as its markings say: full throttle, leaning back over lean-back and
wheelie markings, forward over lean-forward and scrub markings, braking (throttle off) over brake
markings and whipping over whip markings. The script of the developer race counts time, the
markings count metres, so each marking's start and end are found by racing the ride so far (the
race's camera log names the rider's place every fixed step) and reading when the rider gets
there. The same sources and game give the same file; glimra-ghostgen then records the rides.
--check writes nothing and exits 1 when the file differs.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile
from collections import OrderedDict

START_LINE = 100.0  # the track's start extent: track x 0 is world x 100
SEED = 101

# What the rider does over a marking: keys held from its start to its end.
KEYS = {"LeanBack": ["a"], "Wheelie": ["a"], "LeanForward": ["d"], "Scrub": ["d"], "Whip": ["space"], "Brake": ["c"]}


def actions(track):
    """(metres, key, down) in the order they happen; brakes lift the throttle while held."""
    out = []
    for m in track["trackMarkingPositions"]:
        keys = KEYS.get(m["appearance"], [])
        for k in keys:
            out.append((m["start"], k, True))
            out.append((m["end"], k, False))
            if k == "c":
                out.append((m["start"], "x", False))
                out.append((m["end"], "x", True))
    out.sort(key=lambda a: (a[0], not a[2]))
    return out


def line(t, key, down):
    return "%.4f key %s %s" % (t, "down" if down else "up", key)


def race(glimra, data, level, script, tier, work):
    path = os.path.join(work, "ride.txt")
    with open(path, "w") as f:
        f.write("\n".join(script) + "\n")
    log = os.path.join(work, "camera.csv")
    d = os.path.join(work, "data")
    subprocess.run(["rm", "-rf", d], check=True)
    r = subprocess.run([glimra, "--headless", "--content-dir", data, "--data-dir", d, "--dev-race", level,
                        "--ghosts", "0", "--input", path, "--tier", str(tier), "--seed", str(SEED),
                        "--camera-log", log], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    rows = []
    with open(log) as f:
        next(f)
        for row in f:
            cells = row.split(",")
            rows.append((float(cells[0]), float(cells[5])))
    result = [l for l in r.stdout.splitlines() if l.startswith("place ") or l.startswith("not-finished")]
    return rows, (result[0] if result else "no result (exit %d)" % r.returncode)


def arrival(rows, metres):
    for t, x in rows:
        if x >= START_LINE + metres:
            return t
    return None


def plan(glimra, data, level, track, work):
    tier = track["forcedBike"]["bikeTier"]
    script = ["0 key down x"]
    for metres, key, down in actions(track):
        rows, _ = race(glimra, data, level, script, tier, work)
        t = arrival(rows, metres)
        if t is None:
            raise SystemExit("%s: the rider never reaches %.1f m" % (level, metres))
        script.append(line(t, key, down))
    _, result = race(glimra, data, level, script, tier, work)
    return script, result, tier


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--data-dir", default=os.path.join(here, "..", "..", "data"))
    p.add_argument("--glimra", required=True)
    p.add_argument("--check", action="store_true")
    p.add_argument("--jobs", type=int, default=1, help="courses raced at once")
    a = p.parse_args()
    data = os.path.abspath(a.data_dir)
    with open(os.path.join(data, "Drillyard", "Skills.json"), encoding="utf-8-sig") as f:
        skills = json.load(f)["skills"]
    tracks = [t for skill in skills for t in skill["tracksInfo"]]

    def one(track):
        # Each course in its own folder: the races of a course follow each other.
        with tempfile.TemporaryDirectory() as work:
            return plan(a.glimra, data, track["levelID"], track, work)

    levels = OrderedDict()
    with concurrent.futures.ThreadPoolExecutor(max(1, a.jobs)) as pool:
        for track, (script, result, tier) in zip(tracks, pool.map(one, tracks)):
            print("%-22s %s" % (track["levelID"], result), file=sys.stderr)
            levels[track["levelID"]] = [OrderedDict(script=script, tier=tier, seed=SEED)]
    text = json.dumps(OrderedDict(ghostsPerLevel=1, levels=levels), indent=1) + "\n"
    path = os.path.join(data, "Levels", "src", "skillschool", "ghosts.json")
    if a.check:
        with open(path) as f:
            if f.read() != text:
                print("%s is not what the markings give" % path, file=sys.stderr)
                return 1
        return 0
    with open(path, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
