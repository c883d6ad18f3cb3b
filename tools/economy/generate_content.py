#!/usr/bin/env python3
"""Regenerates the store economy's shipped tables and product catalogue from data/Store/src/.

Run from anywhere: python3 tools/economy/generate_content.py [--data-dir DIR]. Reads DIR/Store/src/
(rewards.json, referrals.json, products.json and, through tools/economy/store_content.py when it
is present, offers.json) and writes, the same byte for byte on every run:
  DIR/Resource Packs Rewards.csv, Bundled Offers.csv, Achievements Rewards.csv, Color Rewards.csv
      (the general reward tables: key, item, amount; a key's first row names it, later rows of
      the same key leave the name cell empty),
  DIR/Friend Referral Rewards.csv,
  DIR/Daily Dash Default Rewards.csv (from dailydash.json: two header lines, then a line per
      reward, its text in the second of five cells; at most 25),
  DIR/Store/ProductCatalog.json,
  and the store tables that store_content.py writes.

The store hook: store_content.generate(src_dir, data_dir, write_csv, reward_keys, write_terms_block)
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


KEY_CHARS = set("abcdefghijklmnopqrstuvwxyz0123456789_.-")
MAX_KEY = 100
GENERAL_TABLES = ["Resource Packs Rewards.csv", "Bundled Offers.csv", "Achievements Rewards.csv", "Color Rewards.csv"]
# Keys the game resolves without a table row.
BUILT_IN_KEYS = ["rwd_subscription_pro_pass_regular", "rwd_subscription_pro_pass_elite", "rwd_battle_pass_premium"]
PRODUCT_TYPES = ("Consumable", "NonConsumable", "Subscription")


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def check_key(key, what):
    if not key or len(key) > MAX_KEY or not set(key) <= KEY_CHARS:
        raise ValueError("%s %r: 1 to %d of [a-z0-9_.-]" % (what, key, MAX_KEY))


def reward_tables(src, data):
    """The four general tables; returns every key they hold."""
    tables = read_json(os.path.join(src, "rewards.json"))["tables"]
    if sorted(tables) != sorted(GENERAL_TABLES):
        raise ValueError("rewards.json names the tables %s" % ", ".join(GENERAL_TABLES))
    keys = set()
    for name in GENERAL_TABLES:
        rows = [["Reward Key", "Item", "Amount"]]
        for reward in tables[name]:
            key = reward["key"]
            check_key(key, "reward key")
            if key in keys or key in BUILT_IN_KEYS:
                raise ValueError("reward key %s named twice" % key)
            keys.add(key)
            if not reward["rows"]:
                raise ValueError("reward key %s has no rows" % key)
            for i, (item, amount) in enumerate(reward["rows"]):
                check_key(item, "item of " + key)
                if not isinstance(amount, int) or not 0 < amount < 2 ** 31:
                    raise ValueError("amount of %s in %s: a whole number from 1" % (item, key))
                rows.append([key if i == 0 else "", item, amount])
        write_csv(os.path.join(data, name), rows)
    return keys


def referral_table(src, data):
    amounts = read_json(os.path.join(src, "referrals.json"))["rewards"]
    rows = [["Referral", "Hard currency"]]
    for i, amount in enumerate(amounts):
        if not isinstance(amount, int) or not 0 <= amount < 2 ** 31:
            raise ValueError("referral %d: a whole number from 0" % (i + 1))
        rows.append(["Referral %d" % (i + 1), amount])
    write_csv(os.path.join(data, "Friend Referral Rewards.csv"), rows)


MAX_DAILY_DASH_REWARDS = 25


def daily_dash_table(src, data):
    rewards = read_json(os.path.join(src, "dailydash.json"))["defaultRewards"]
    if len(rewards) > MAX_DAILY_DASH_REWARDS:
        raise ValueError("dailydash.json: at most %d default rewards" % MAX_DAILY_DASH_REWARDS)
    rows = [["Daily Dash", "Default season rewards", "", "", ""], ["Day", "Reward", "", "", ""]]
    for i, text in enumerate(rewards):
        # A reward text: "&"-separated terms, each a key or key=amount.
        for term in str(text).split("&"):
            key, _, amount = term.partition("=")
            check_key(key, "daily dash reward %d" % (i + 1))
            if amount and not (amount.isdigit() and 0 < int(amount) < 2 ** 31):
                raise ValueError("daily dash reward %d: %s needs a whole number from 1" % (i + 1, key))
        rows.append([i + 1, text, "", "", ""])
    write_csv(os.path.join(data, "Daily Dash Default Rewards.csv"), rows)


def product_catalogue(src, data, reward_keys):
    source = read_json(os.path.join(src, "products.json"))
    products, seen = [], set()
    for product in source["products"]:
        key, kind, price, reward = product["key"], product["type"], product["price"], product["reward"]
        check_key(key, "product key")
        if key in seen:
            raise ValueError("product %s named twice" % key)
        seen.add(key)
        if kind not in PRODUCT_TYPES:
            raise ValueError("product %s: type one of %s" % (key, ", ".join(PRODUCT_TYPES)))
        if reward not in reward_keys:
            raise ValueError("product %s grants %s, which no reward table names" % (key, reward))
        full = source["prefix"] + key + "." + source["variant"]
        products.append({"id": full, "type": kind, "price": price})
    text = json.dumps({"products": products}, indent=2, ensure_ascii=False)
    write(os.path.join(data, "Store", "ProductCatalog.json"), text + "\n")


def write_terms_block(path, new):
    """Puts the terms into the language file as one block, where the block already is (at the end
    the first time); the file's other terms keep their places."""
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


def write_terms(src, path):
    """The economy's own terms (terms.json) as their block."""
    write_terms_block(path, read_json(os.path.join(src, "terms.json"))["terms"])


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
    try:
        reward_keys = reward_tables(src, data) | set(BUILT_IN_KEYS)
        referral_table(src, data)
        daily_dash_table(src, data)
        product_catalogue(src, data, reward_keys)
        store = load_store_hook()
        if store is not None:
            store.generate(src, data, write_csv, set(reward_keys), write_terms_block)
        terms = os.path.join(data, "Localization", "en.json")
        if os.path.exists(terms):
            write_terms(src, terms)
    except (KeyError, ValueError, OSError) as e:
        print("generate_content: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
