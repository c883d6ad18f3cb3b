#!/usr/bin/env python3
"""Writes the duel tables and terms from data/Versus/src/content.json.

"Versus Ranking.csv" (a header, then tier, name, term, badge, trophy floor, win and loss trophies),
"Duel Rewards.csv" (a block per season: the season line, the "Rank" header, a row per rank with
its item ids) and the duel terms' block of Localization/en.json. The bot names are written by
`glimra-duels botnames`."""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REWARD_CELLS = 10


CHECK = {"on": False, "differs": []}


def write(path, text):
    """Writes the file, or under --check notes it when it differs."""
    if CHECK["on"]:
        try:
            with open(path, encoding="utf-8", newline="") as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            CHECK["differs"].append(os.path.basename(path))
        return
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def ranking(content, data):
    lines = ["Tier,Name,Term,Badge,Trophy Floor,Win Trophies,Loss Trophies"]
    for r in content["ranks"]:
        lines.append("%d,%s,%s,%s,%d,%d,%d" % (r["tier"], r["name"], r["term"], r["badge"], r["floor"], r["win"], r["loss"]))
    write(os.path.join(data, "Versus Ranking.csv"), "\n".join(lines) + "\n")


def rewards(content, data):
    lines = []
    for number, season in enumerate(content["seasons"], 1):
        lines.append(",".join(["Season %d" % number] + [""] * (REWARD_CELLS - 1)))
        lines.append(",".join(["Rank"] + ["Item %d" % i for i in range(1, REWARD_CELLS)]))
        for rank, items in enumerate(season, 1):
            if len(items) > REWARD_CELLS - 1 or len(set(items)) != len(items):
                raise ValueError("season %d rank %d: up to %d distinct items" % (number, rank, REWARD_CELLS - 1))
            lines.append(",".join(["Rank %d" % rank] + items + [""] * (REWARD_CELLS - 1 - len(items))))
        lines.append("," * (REWARD_CELLS - 1))
    write(os.path.join(data, "Duel Rewards.csv"), "\n".join(lines) + "\n")


def terms_block(path, new):
    """The terms as one block of the language file, where the block already is (at the end the
    first time); the file's other terms keep their places."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().rstrip("\n").split("\n")
    body, at = [], None
    for line in lines[1:-1]:
        if not line.strip():
            continue
        if json.loads("{" + line.strip().rstrip(",") + "}").keys().isdisjoint(new):
            body.append(line.rstrip(","))
        elif at is None:
            at = len(body)
    block = ["\t%s: %s" % (json.dumps(k, ensure_ascii=False), json.dumps(v, ensure_ascii=False)) for k, v in new.items()]
    at = len(body) if at is None else at
    body[at:at] = block
    write(path, "{\n" + ",\n".join(body) + "\n}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data-dir", default=os.path.join(HERE, "..", "..", "data"))
    parser.add_argument("--check", action="store_true", help="compare with the shipped files instead of writing")
    args = parser.parse_args()
    data = os.path.normpath(args.data_dir)
    CHECK["on"] = args.check
    try:
        with open(os.path.join(data, "Versus", "src", "content.json"), encoding="utf-8") as f:
            content = json.load(f)
        ranking(content, data)
        rewards(content, data)
        terms = dict(content["terms"])
        for r in content["ranks"]:
            terms["CSV/" + r["term"]] = r["text"]
        terms_block(os.path.join(data, "Localization", "en.json"), terms)
    except (KeyError, ValueError, OSError) as e:
        print("generate_content: %s" % e, file=sys.stderr)
        return 1
    for name in CHECK["differs"]:
        print("generate_content: %s differs from data/Versus/src/content.json" % name, file=sys.stderr)
    return 1 if CHECK["differs"] else 0


if __name__ == "__main__":
    sys.exit(main())
