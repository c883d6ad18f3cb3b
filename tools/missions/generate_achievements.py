#!/usr/bin/env python3
"""Writes the achievement table from data/Missions/src/achievements.json, the same byte for byte on
every run: DIR/Achievement Information.csv (families of trick and result steps, single rows, a sweep
per career zone with challenges and one over all zones, a part collection per sled tier and rarity
with every part type of the catalogue (up to eight), five championship steps per zone), the achievements' entries of
DIR/Store/src/rewards.json (then run tools/economy/generate_content.py) and the Achievements/ terms
of DIR/Localization/en.json.

  python3 tools/missions/generate_achievements.py [--data-dir DIR] [--check]

Sweeps count the tracks and challenges of DIR/Career/CareerChallenges.json; the skill rows (one a
skill, all its tracks completed) follow DIR/Drillyard/Skills.json. --check writes nothing
and exits 1 naming each file that differs from the source.
"""
import argparse
import collections
import csv
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = "Achievement Information.csv"
HEADER = ["Type", "Family Order", "Name", "Trigger", "Amount", "Part", "Zone", "Reward", "Name Term",
          "Name Fallback", "Description Term", "Description Fallback", "Deeplink"]
PART_TABLES = ["Bar", "Seat", "ECU", "Skis", "Track", "Hood", "Engine"]


def csv_text(rows):
    out = []
    for row in rows:
        cells = [fmt(c) for c in row]
        out.append(",".join('"' + c + '"' if "," in c else c for c in cells))
    return "\n".join(out) + "\n"


def fmt(value):
    if isinstance(value, float):
        return ("%.4f" % value).rstrip("0").rstrip(".")
    return str(value)


def row(kind, order, name, trigger, amount, zone, reward, term, title, text, part=""):
    return [kind, order, name, trigger, amount, part, zone, reward, term + "_name", title, term + "_desc", text, ""]


def sled_parts(data_dir):
    """(tier, rarity) -> part ids in the catalogue's order."""
    parts = collections.OrderedDict()
    for table in PART_TABLES:
        with open(os.path.join(data_dir, "Sled Upgrades - %s.csv" % table), newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
        tier = None
        for cells in rows[2:]:
            if not cells or len(cells) < 8:
                continue
            if cells[0].strip():
                tier = int(cells[0])
            if tier is None or not cells[7].strip():
                continue
            parts.setdefault((tier, cells[1].strip() or "Common"), []).append(cells[7].strip())
    return parts


def drillyard_skills(data_dir):
    with open(os.path.join(data_dir, "Drillyard", "Skills.json"), encoding="utf-8-sig") as f:
        return json.load(f)["skills"]


def zone_counts(data_dir):
    with open(os.path.join(data_dir, "Career", "CareerChallenges.json"), encoding="utf-8") as f:
        zones = json.load(f)["zoneChallenges"]
    counts = []
    for z in zones:
        tracks = z.get("trackChallenges", [])
        counts.append((len(tracks), sum(len(t.get("trackChallengeBlueprints", [])) for t in tracks)))
    return counts


def build(source, data_dir):
    rows = [HEADER]
    rewards = []
    terms = collections.OrderedDict()
    hard = source["stepRewardsHard"]

    def add(r, hard_amount):
        key = r[7]
        rewards.append({"key": key, "rows": [["hard_currency", hard_amount]]})
        terms["Achievements/" + r[8]] = r[9]
        terms["Achievements/" + r[10]] = r[11]
        rows.append(r)

    for fam in source["families"]:
        for i, amount in enumerate(fam["steps"]):
            name = "%s%d" % (fam["name"], i + 1)
            shown = amount
            if fam["trigger"] == "Airtime":
                shown = -(-amount // 60)
            title = "%s %s" % (fam["title"], ["I", "II", "III", "IV", "V", "VI"][i])
            # A count of one reads in the singular where the source gives it.
            text = fam["textOne"] if shown == 1 and "textOne" in fam else fam["text"]
            add(row("Actions", i + 1, name, fam["trigger"], amount, "", "rwd_ach_" + name.lower(),
                    name.lower(), title, text.replace("{0}", fmt(shown))), hard[i])
    for single in source["singles"]:
        name = single["name"]
        add(row("Actions", -1, name, single["trigger"], single["amount"], "", "rwd_ach_" + name.lower(),
                name.lower(), single["title"], single["text"].replace("{0}", fmt(single["amount"]))),
            single["reward"])
    # One a skill of the skill school: every track of it completed.
    skills = source["skills"]
    for skill in drillyard_skills(data_dir):
        name = skill["skillID"]
        title = skill["title"]
        add(row("Actions", -1, name, "Complete all skills", len(skill["tracksInfo"]), "", "rwd_ach_" + name.lower(),
                name.lower(), skills["title"].replace("{skill}", title), skills["text"].replace("{skill}", title.lower())),
            skills["reward"])
    sweeps = source["sweeps"]
    total_tracks = total_challenges = 0
    for number, (tracks, challenges) in enumerate(zone_counts(data_dir), start=1):
        if tracks == 0:
            continue
        total_tracks += tracks
        total_challenges += challenges
        zone = "Zone %d" % number
        name = "SweepZone%d" % number
        add(row("Sweep", "", name, "Complete Challenge", tracks, zone, "rwd_ach_" + name.lower(), name.lower(),
                sweeps["title"].replace("{zone}", zone), sweeps["text"].replace("{zone}", zone)), sweeps["reward"])
        rows.append(["", "", "", "", challenges, "", "", "", "", "", "", "", ""])
    if total_tracks:
        add(row("Sweep", "", "SweepAll", "Complete Challenge", total_tracks, "All", "rwd_ach_sweepall", "sweepall",
                sweeps["allTitle"], sweeps["allText"]), sweeps["reward"] * 2)
        rows.append(["", "", "", "", total_challenges, "", "", "", "", "", "", "", ""])
    col = source["collections"]
    parts = sled_parts(data_dir)
    # A collection's tier is the last digit of its name's first piece: tiers 1 to 9.
    for tier in sorted({t for t, _ in parts if 1 <= t <= 9}):
        order = 0
        for r_index, rarity in enumerate(col["rarities"]):
            ids = parts.get((tier, rarity), [])
            # A set is every part type of the tier in that rarity; the table's eighth line stays
            # empty while the catalogue has seven types.
            if len(ids) < len(PART_TABLES):
                continue
            ids = (ids + [""] * 8)[:8]
            order += 1
            name = "Tier%d_%s" % (tier, rarity)
            title = col["title"].replace("{tier}", str(tier)).replace("{rarity}", rarity)
            text = col["text"].replace("{tier}", str(tier)).replace("{rarity}", rarity.lower())
            add(row("Collection", order, name, "Collect Item", 1, "", "rwd_ach_" + name.lower(), name.lower(),
                    title, text, ids[0]), col["reward"][r_index])
            for part in ids[1:8]:
                rows.append(["", "", "", "", 1, part, "", "", "", "", "", "", ""])
    champ = source["championships"]
    for zone_number in range(1, champ["zones"] + 1):
        zone = "Zone %d" % zone_number
        for i, step in enumerate(champ["steps"]):
            name = "ChampionshipZone%d_%d" % (zone_number, i + 1)
            add(row("Championships", i + 1, name, step["trigger"], i + 1, zone, "rwd_ach_" + name.lower(),
                    name.lower(), "%s %s" % (zone, step["title"]), step["text"].replace("{zone}", zone)), hard[i])
    return csv_text(rows), rewards, terms


def splice_rewards(text, rewards):
    """The rewards source with its achievements list replaced, the other tables' lines untouched."""
    start_tag = '    "Achievements Rewards.csv": ['
    start = text.index(start_tag)
    end = text.index('    "Color Rewards.csv"', start)
    lines = ['      {"key": %s, "rows": %s}' % (json.dumps(r["key"]), json.dumps(r["rows"])) for r in rewards]
    body = start_tag + ("\n" + ",\n".join(lines) + "\n    ],\n" if lines else "],\n")
    return text[:start] + body + text[end:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data-dir", default=os.path.join(HERE, "..", "..", "data"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    data_dir = os.path.abspath(args.data_dir)
    with open(os.path.join(data_dir, "Missions", "src", "achievements.json"), encoding="utf-8") as f:
        source = json.load(f)
    table, rewards, terms = build(source, data_dir)

    rewards_path = os.path.join(data_dir, "Store", "src", "rewards.json")
    with open(rewards_path, encoding="utf-8") as f:
        rewards_text = f.read()
    new_rewards = splice_rewards(rewards_text, rewards)

    en_path = os.path.join(data_dir, "Localization", "en.json")
    with open(en_path, encoding="utf-8") as f:
        en_text = f.read()
    en = json.loads(en_text, object_pairs_hook=collections.OrderedDict)
    for key, value in terms.items():
        en[key] = value
    new_en = json.dumps(en, indent="\t", ensure_ascii=False) + "\n"

    table_path = os.path.join(data_dir, TABLE)
    outputs = [(table_path, table), (rewards_path, new_rewards), (en_path, new_en)]
    if args.check:
        stale = []
        for path, text in outputs:
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    current = f.read()
            except OSError:
                current = None
            if current != text:
                stale.append(path)
        for path in stale:
            print("generate_achievements: %s differs from its source" % os.path.relpath(path, data_dir))
        return 1 if stale else 0
    for path, text in outputs:
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
