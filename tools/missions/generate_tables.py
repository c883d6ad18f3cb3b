#!/usr/bin/env python3
"""Writes the daily goal tables from data/Missions/src/daily_goals.json, the same byte for byte on
every run: DIR/Daily Goals Glimra - Goals.csv (zone, trigger, difficulty, amount, text key,
deeplink), DIR/Daily Goals Glimra - Tracks.csv (regular and hard career track ids) and
DIR/Daily goals Rewards.csv (soft currency per zone and difficulty).

  python3 tools/missions/generate_tables.py [--data-dir DIR] [--check]

--check writes nothing and exits 1 naming each table that differs from its source, or a text key
missing from DIR/Localization/en.json.
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GOALS = "Daily Goals Glimra - Goals.csv"
TRACKS = "Daily Goals Glimra - Tracks.csv"
REWARDS = "Daily goals Rewards.csv"


def csv_text(rows):
    out = []
    for row in rows:
        cells = [str(c) for c in row]
        out.append(",".join('"' + c + '"' if "," in c else c for c in cells))
    return "\n".join(out) + "\n"


def tables(source):
    goals = [["Zone", "Trigger Type", "Difficulty", "Amount", "Description", "Deeplink"]]
    rewards = [["Zone", "Regular", "Difficult", "Complete all"]]
    keys = set()
    for zone in source["zones"]:
        z = zone["zone"]
        goals.append([z, "Complete All Goals", "complete all", 1, "complete_all", ""])
        keys.add("complete_all")
        for difficulty in ("regular", "difficult"):
            for trigger, amount, key in zone[difficulty]:
                goals.append([z, trigger, difficulty, amount, key, ""])
                keys.add(key)
        r = zone["rewards"]
        rewards.append([z, r["regular"], r["difficult"], r["complete all"]])
    regular, hard = source["tracks"]["regular"], source["tracks"]["hard"]
    tracks = [["Regular", "Hard", "Notes"]]
    for i in range(max(len(regular), len(hard))):
        tracks.append([regular[i] if i < len(regular) else "", hard[i] if i < len(hard) else "", ""])
    return {GOALS: csv_text(goals), TRACKS: csv_text(tracks), REWARDS: csv_text(rewards)}, keys


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data-dir", default=os.path.join(HERE, "..", "..", "data"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    data = os.path.normpath(args.data_dir)
    with open(os.path.join(data, "Missions", "src", "daily_goals.json"), encoding="utf-8") as f:
        source = json.load(f)
    made, keys = tables(source)
    with open(os.path.join(data, "Localization", "en.json"), encoding="utf-8") as f:
        terms = json.load(f)
    problems = ["%s: no term DailyGoals/%s" % ("en.json", k) for k in sorted(keys) if "DailyGoals/" + k not in terms]
    for name, text in made.items():
        path = os.path.join(data, name)
        if args.check:
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    if f.read() != text:
                        problems.append("%s differs from its source" % name)
            except OSError:
                problems.append("%s is missing" % name)
        else:
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
