#!/usr/bin/env python3
"""Regenerates the store economy's shipped tables and product catalogue from data/Store/src/.

Run from anywhere: python3 tools/economy/generate_content.py [--data-dir DIR]. Reads DIR/Store/src/
(rewards.json, referrals.json, products.json and, through tools/economy/store_content.py when it
is present, offers.json) and writes, the same byte for byte on every run:
  DIR/Resource Packs Rewards.csv, Bundled Offers.csv, Achievements Rewards.csv, Color Rewards.csv
      (the general reward tables: key, item, amount; a key's first row names it, later rows of
      the same key leave the name cell empty),
  DIR/Daily goals Rewards.csv, Career challenges Rewards.csv (their header lines only until the
      daily goals and career challenges bring rows),
  DIR/Friend Referral Rewards.csv,
  DIR/Store/ProductCatalog.json,
  and the store tables that store_content.py writes.

The store hook: store_content.generate(src_dir, data_dir, write_csv, reward_keys)
  src_dir      the sources folder (DIR/Store/src),
  data_dir     the data folder to write into (DIR),
  write_csv    write_csv(path, rows): writes rows (lists of cells) as this generator writes its own
               tables (LF line ends, a cell holding a comma is quoted),
  reward_keys  every reward key the tables resolve (lower case): the general tables' keys and
               the keys resolved without a table row (pro-pass and premium battle pass keys);
               raise ValueError for an offer naming another.
"""
import argparse
import importlib.util
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def csv_line(cells):
    out = []
    for c in cells:
        c = str(c)
        out.append('"' + c + '"' if "," in c else c)
    return ",".join(out)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def write_csv(path, rows):
    write(path, "".join(csv_line(r) + "\n" for r in rows))


def load_store_hook():
    path = os.path.join(HERE, "store_content.py")
    if not os.path.exists(path):
        return None
    spec = importlib.util.spec_from_file_location("store_content", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data-dir", default=os.path.join(HERE, "..", "..", "data"))
    data = os.path.normpath(parser.parse_args().data_dir)
    src = os.path.join(data, "Store", "src")
    reward_keys = set()
    store = load_store_hook()
    if store is not None:
        store.generate(src, data, write_csv, reward_keys)


if __name__ == "__main__":
    sys.exit(main())
