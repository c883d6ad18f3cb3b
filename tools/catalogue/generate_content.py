#!/usr/bin/env python3
"""Regenerates the garage's shipped tables, data assets and pictures under data/.

Run from anywhere: python3 tools/catalogue/generate_content.py [--data-dir DIR]. The output is the
same byte for byte on every run (no clocks, no randomness), so a diff shows every content change.
Brand names are the game's own inventions.
"""
import argparse
import json
import os
import struct
import zlib

TIERS = range(1, 13)
PART_FILES = [("Bar", "Sled Upgrades - Bar.csv"), ("Seat", "Sled Upgrades - Seat.csv"),
              ("ECU", "Sled Upgrades - ECU.csv"), ("Skis", "Sled Upgrades - Skis.csv"),
              ("Track", "Sled Upgrades - Track.csv"), ("Hood", "Sled Upgrades - Hood.csv"),
              ("Engine", "Sled Upgrades - Engine.csv")]
RARITIES = ["Common", "Rare", "Epic", "Legendary"]
UPGRADABLE = ("Track", "Engine")
DECAL_TYPES = ["bar", "seat", "ecu", "skis", "track", "hood"]
STATS = ["speed", "acceleration", "traction", "weight", "handling"]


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


def write_csv(path, lines):
    write(path, "\n".join(csv_line(l) for l in lines) + "\n")


def mesh_tier(tier):
    # Decal texture names carry one digit of mesh family; tiers 10-12 share the tier-9 body.
    return min(tier, 9)


# A sled's stat sum: 100 at the tier-1 common sled, 75 more per tier, 10 per rarity step of the
# track and of the engine (at most 985 of 1000 at the tier-12 legendary sled).
def base_sum(tier, stat_index):
    return 100 + (tier - 1) * 75 - 4 * stat_index


def part_stats(type_word, tier, rarity_index):
    stats = []
    for k in range(len(STATS)):
        total = base_sum(tier, k)
        share, rest = divmod(total, 7)
        order = [t for t, _ in PART_FILES].index(type_word)
        value = share + (1 if order < rest else 0)
        if type_word in UPGRADABLE:
            value += 10 * rarity_index
        stats.append(value)
    return stats


def part_id(type_word, tier, rarity):
    return "%s_t%d_%s" % (type_word.lower(), tier, rarity.lower())


def meshes(type_word, tier):
    t = mesh_tier(tier)
    w = type_word.lower()
    if w == "seat":
        return ["seat_t%d_mesh0_lod0" % t, "seat_t%d_mesh1_lod0" % t, ""]
    if w == "engine":
        return ["", "", ""]
    if w == "ecu":
        return ["ecu_t%d_mesh0_lod0" % t, "", ""]
    return ["%s_t%d_mesh0_lod0" % (w, t), "", ""]


BASE_COLOURS = ["1c1c1c", "ff", "d0d4d8", "2a3f5f", "8a1f11", "f2f2f2", "355e3b", "c9a227", "4b0082",
                "ff6600", "0a0a0a", "7f7f7f"]


def part_tables(data):
    for type_word, file_name in PART_FILES:
        lines = [["Tier", "Rarity"] + [s.capitalize() for s in STATS] + ["Id", "Mesh0", "Mesh1", "Mesh2", "Notes",
                  "Designer", "BaseColor0", "BaseColor1", "Decal0", "Decal1", "DecalAlpha", "DecalColor",
                  "Dirt", "Rough0", "Rough1", "RoughF0", "RoughF1", "Normal0", "Normal1", "Audio", "Holeshot",
                  "Name"],
                 ["", "text: common/rare/epic/legendary", "", "", "", "", "", "wallet id", "_lod0 is cut", "",
                  "", "", "", "hex", "hex", "", "", "0-1", "hex", "0-1", "", "", "", "", "", "", "", "yes/no",
                  "CSV/ term"]]
        rarities = RARITIES if type_word in UPGRADABLE else RARITIES[:1]
        w = type_word.lower()
        for tier in TIERS:
            for ri, rarity in enumerate(rarities):
                m = meshes(type_word, tier)
                stats = part_stats(type_word, tier, ri)
                mt = mesh_tier(tier)
                has_texture = w in ("bar", "seat", "hood")
                decal0 = "m%d_%s_diffuse_vantrel_focus" % (mt, w) if has_texture else ""
                rarity_cell = rarity if ri else ("Common" if tier % 2 else "")
                tier_cell = tier if ri == 0 else ""
                lines.append([tier_cell, rarity_cell] + stats + [part_id(type_word, tier, rarity)] + m + ["", "",
                              BASE_COLOURS[(tier + ri) % len(BASE_COLOURS)],
                              BASE_COLOURS[(tier + ri + 5) % len(BASE_COLOURS)], decal0, "",
                              "1" if has_texture else "", "ffffff" if has_texture else "",
                              "%.2f" % (0.05 * (tier % 5)), "%s_t%d_roughness0" % (w, mt),
                              "%s_t%d_roughness1" % (w, mt) if w in ("bar", "hood") else "",
                              "0.6", "0.4", "%s_t%d_normal0" % (w, mt), "", "%s_%s" % (w, rarity.lower()),
                              "yes" if (w == "engine" and ri == 3) else "",
                              "Part_%s_T%d_%s" % (type_word, tier, rarity)])
        write_csv(os.path.join(data, file_name), lines)


DECAL_BRANDS = [
    # (brand text, id keyword, brand tier, decal set, equips the full set)
    ("Aurvik", "aurvik", 1, "aurvik_classic", "yes"),
    ("Frostpeak", "frostpeak", 2, "frostpeak_summit", "yes"),
    ("Drift Kings", "drift_kings", 3, "drift_kings_street", ""),
    ("Zephyra", "zephyra", 4, "zephyra_storm", "yes"),
    ("Cyber", "cyber", 4, "cyber_neon", "yes"),
    ("velmora", "velmora", 0, "velmora_team", ""),
    ("Vantrel Pro", "vantrel_pro", 2, "vantrel_pro_line", ""),
    ("Default", "default", 0, "default_stripes", ""),
]

DRILLYARD_DECALS = [
    # (brand text, id keyword, decal set): the teacher's sled and the school's loan sled
    ("Dryx Breaker", "dryxbreaker", "tier7_dryxbreaker_set"),
    ("Dryx Carbon", "dryxcarbon", "tier7_dryxcarbon_set"),
]


def decal_table(data):
    lines = [["Tier", "Brand", "Type", "Name", "Id", "Default", "Available", "NotForSaleText", "Decal0", "Decal1",
              "Base0", "Base1", "BaseColor0", "BaseColor1", "Dirt", "Name", "BrandTier", "Set", "FullSet"],
             ["sled tier", "", "bar/seat/ecu/skis/track/hood", "", "wallet id", "yes/no", "empty/yes/no/rewardedad",
              "", "m<tier>_ texture", "", "", "", "hex or empty", "", "0-1", "CSV/ term", "0-4", "", "yes/no"]]
    for tier in TIERS:
        mt = mesh_tier(tier)
        for w in DECAL_TYPES:
            texture = "m%d_%s_diffuse_vantrel_focus" % (mt, w) if w in ("bar", "seat", "hood") else ""
            lines.append([tier, "Vantrel", w.capitalize() if w != "ecu" else "ECU", "Vantrel Focus",
                          "mesh%d_tier%d_vantrel_focus_%s_decal" % (tier, tier, w), "yes", "no", "Menus/Garage/Stock",
                          texture, "", "", "", "", "", "0", "Decal_VantrelFocus", 0, "", ""])
    for bi, (brand, keyword, brand_tier, set_name, full) in enumerate(DECAL_BRANDS):
        for tier in (1, 3, 5, 9):
            for wi, w in enumerate(DECAL_TYPES):
                if keyword == "cyber" and w == "hood" and tier == 1:
                    decal_id = "cyber_plastic_decal"
                else:
                    decal_id = "%s_%s_t%d_decal" % (keyword, w, tier)
                # The price list has no ECU line: branded ECU decals are won, never sold.
                availability = ["", "yes", "rewardedad", "no"][(bi + wi + tier) % 4]
                if keyword == "velmora" or w == "ecu":
                    availability = "no"
                colour = ["", "ff", "2a3f5f", ""][(bi + tier) % 4]
                lines.append([tier, brand, w, "%s %s" % (brand, w), decal_id, "", availability,
                              "Menus/Garage/TeamOnly" if availability == "no" else "",
                              "m%d_%s_diffuse_%s" % (mesh_tier(tier), w, keyword),
                              "<no texture>" if w in ("bar", "hood") and bi % 2 else "", "", "", colour, "",
                              "%.1f" % (0.1 * (bi % 3)), "Decal_%s" % keyword, brand_tier, set_name, full])
    # The skill school's partner sets: tier-7 decals, won there and never sold.
    for brand, keyword, set_name in DRILLYARD_DECALS:
        for w in DECAL_TYPES:
            lines.append([7, brand, w, "%s %s" % (brand, w), "%s_%s_t7_decal" % (keyword, w), "", "no",
                          "Menus/Garage/DrillyardReward", "m7_%s_diffuse_%s" % (w, keyword), "", "", "", "", "", "0.0",
                          "Decal_%s" % keyword, 0, set_name, "yes"])
    write_csv(os.path.join(data, "Customization - Sled Part Decals.csv"), lines)


def sled_price(tier, alternative):
    soft = 0 if tier == 1 else int(round(1500 * (1.45 ** (tier - 2)) / 50.0)) * 50
    hard = 0 if tier == 1 else 50 + 35 * (tier - 1) * tier // 2
    if alternative:
        soft = int(soft * 0.8) // 50 * 50
        hard = hard * 9 // 10
    return soft, hard


def cost_table(data, file_name, alternative):
    lines = []
    for tier in TIERS:
        soft, hard = sled_price(tier, alternative)
        row = [""] * 17
        row[0], row[1], row[8] = "Sled %d" % tier, soft, hard
        lines.append(["Tier %d" % tier, "Soft", "", "", "", "", "", "", "Hard"])
        lines.append(row)
        lines.append(["Part", "Rare soft", "", "", "Rare hard", "Epic soft", "", "", "Epic hard", "Epic hours",
                      "Epic skip", "Legendary soft", "", "", "Legendary hard", "Legendary hours", "Legendary skip"])
        for pi, part in enumerate(UPGRADABLE):
            scale = 1.0 if not alternative else 1.2
            base = int(200 * tier * (1 + 0.5 * pi) * scale)
            # Epic deliveries run from 15 minutes (tier 1) to 12 hours, legendary from 30 minutes to
            # a day (tier 12).
            epic_hours = round(0.25 * (48 ** ((tier - 1) / 11.0)), 2)
            legendary_hours = round(0.5 * (48 ** ((tier - 1) / 11.0)), 2)
            if tier == 12:
                epic_hours, legendary_hours = 12, 24
            if alternative:
                # The alternative economy delivers faster.
                epic_hours, legendary_hours = round(epic_hours * 0.75, 2), round(legendary_hours * 0.75, 2)
            row = [part, base, "", "", max(1, base // 40), base * 3, "", "", base * 3 // 40, epic_hours,
                   max(2, int(epic_hours * 4) + tier), base * 8, "", "", base * 8 // 40, legendary_hours,
                   max(4, int(legendary_hours * 4) + 2 * tier)]
            lines.append(row)
        if tier < 12:
            lines.append(["Notes", "prices in the game's currencies; hours of delivery"])
            lines.append(["-"])
    write_csv(os.path.join(data, file_name), lines)


COLOURS = [
    # (tier, name, id, hex, availability)
    (1, "Pumped Blue", "pumped_blue", "1f6fff", ""), (1, "Autumn Green", "autumn_green", "5a7d2a", ""),
    (1, "Asphalt", "asphalt", "3b3b3b", ""), (1, "Dark Gray", "dark_gray", "2e2e2e", ""),
    (1, "Smoky White", "smoky_white", "e8e6e1", ""), (1, "Light Gray", "light_gray", "b0b0b0", ""),
    (1, "Steel Gray", "steel_gray", "71797e", ""), (1, "Pure Blue", "pure_blue", "ff", ""),
    (1, "Night Black", "night_black", "0", ""), (2, "Fire Red", "fire_red", "d7261e", ""),
    (2, "Lime Rush", "lime_rush", "9bd61e", "yes"), (2, "Glacier", "glacier", "a8d8ea", ""),
    (2, "Sunset Orange", "sunset_orange", "ff7b25", ""), (2, "Deep Purple", "deep_purple", "4b2a7b", ""),
    (2, "Ocean Teal", "ocean_teal", "127475", ""), (2, "Sand", "sand", "d8c39a", ""),
    (2, "Cherry", "cherry", "9b1b30", ""), (3, "Neon Pink", "neon_pink", "ff3cac", ""),
    (3, "Electric Yellow", "electric_yellow", "ffe500", ""), (3, "Toxic Green", "toxic_green", "39ff14", ""),
    (3, "Ice Blue", "ice_blue", "7fdbff", ""), (3, "Copper", "copper", "b87333", ""),
    (3, "Midnight Blue", "midnight_blue", "191970", ""), (3, "Bronze", "bronze", "8c6a2f", ""),
    (3, "Mint", "mint", "98ff98", "y"), (4, "Gold Rush", "gold_rush", "d4af37", ""),
    (4, "Chrome", "chrome", "dbe4eb", ""), (4, "Carbon", "carbon", "1b1b1b", ""),
    (4, "Aurora", "aurora", "5cffd1", ""), (4, "Lava", "lava", "cf1020", ""),
    (4, "Royal Violet", "royal_violet", "7851a9", ""), (4, "Team Velmora", "team_velmora", "00a3e0", "no"),
]


def colour_tables(data):
    lines = [["Tier", "Name", "Id", "Color", "Name", "Available", "NotForSaleText"],
             ["1-4", "", "wallet id", "hex, zeros added on the left", "CSV/ term", "empty/yes/no", ""]]
    for tier, name, cid, hexv, avail in COLOURS:
        lines.append([tier, name, cid, hexv, "Color_" + cid, avail, "Menus/Garage/TeamOnly" if avail == "no" else ""])
    write_csv(os.path.join(data, "Sled - Colors.csv"), lines)
    write_csv(os.path.join(data, "Garage Color Tier Price.csv"),
              [["Tier", "Hard", "Soft"]] + [[t, 5 * t, [100, 250, 500, 900][t - 1]] for t in range(1, 5)])
    write_csv(os.path.join(data, "Garage Currency Equivalence.csv"),
              [["Currency equivalence"], ["", "Hard per soft"], ["Rate", "0.04"]])
    lines = [["Brand tier", "Item", "Soft", "Hard"]]
    items = ["Sled decal Seat", "Sled decal Hood", "Sled decal Bar", "Sled decal Skis", "Sled decal Track",
             "Rider Jersey", "Rider Helmet", "Rider Pants", "Rider Gloves", "Rider Goggles", "Rider Boots"]
    for tier in range(0, 5):
        for i, item in enumerate(items):
            soft = (150 + 25 * i) * (tier + 1)
            lines.append([tier if i == 0 else "", item, soft, max(1, soft // 25)])
    write_csv(os.path.join(data, "Garage Brand Pricing.csv"), lines)


GEAR_KINDS = ["helmet", "goggles", "gloves", "jersey", "pants", "boots"]
GEAR_BRANDS = [
    # (brand, id keyword, brand tier, decal set, acquisition)
    ("unbranded1", "unbranded1", 0, "unbranded1", "no"),
    ("hellracer1", "hellracer1", 4, "hellracer_flames", "rewardedad"),
    ("aurvik", "aurvik", 1, "aurvik_riders", ""),
    ("frostpeak", "frostpeak", 2, "frostpeak_riders", "yes"),
    ("zephyra", "zephyra", 3, "zephyra_riders", ""),
    ("velmora", "velmora", 0, "velmora_team", "no"),
    ("cyber", "cyber", 4, "cyber_riders", ""),
    ("dryx_dilligence", "dryx_dilligence", 0, "dryx_dilligence_set", "no"),
]


def gear_tables(data):
    lines = [["Brand", "SubBrand", "Type", "Name", "Id", "Set", "DuplicateId", "PartOfSet", "Acquire", "NotForSale",
              "Diffuse", "Mask", "Monosuit", "Name", "BrandTier", "LeftDiffuse", "LeftMask", "MeshSet"],
             ["", "", "helmet/goggles/gloves/jersey/pants/boots", "", "wallet id", "", "", "yes/no",
              "empty/yes/rewardedad/other", "", "", "", "yes/no", "CSV/ term", "0-4", "", "", ""]]
    for brand, key, tier, set_name, acquire in GEAR_BRANDS:
        for kind in GEAR_KINDS:
            gid = "%s_%s_decal" % (key, kind)
            lines.append([brand, "sub_%s" % key, kind, "%s %s" % (brand, kind), gid, set_name,
                          "%s_%s_dup" % (key, kind) if key == "aurvik" else "", "yes", acquire,
                          ("DrillyardReward" if key.startswith("dryx") else "TeamOnly") if acquire == "no" else "", "%s_%s_diffuse" % (key, kind),
                          "Default_Ridergear_Mask" if key == "unbranded1" else "%s_%s_mask" % (key, kind), "",
                          "Gear_%s_%s" % (key, kind), tier, "", "", ""])
    # Single pieces: a second aurvik helmet sharing the duplicate id, and two monosuits.
    lines.append(["aurvik", "sub_aurvik", "helmet", "aurvik helmet alt", "aurvik_helmet_alt_decal", "aurvik_riders",
                  "aurvik_helmet_dup", "", "", "", "aurvik_helmet_alt_diffuse", "aurvik_helmet_mask", "",
                  "Gear_aurvik_helmet_alt", 1, "", "", ""])
    for key, tier in (("velmora", 0), ("zephyra", 3)):
        acquire = "no" if key == "velmora" else "Yes"
        lines.append([key, "sub_%s" % key, "jersey", "%s monosuit" % key, "%s_monosuit_decal" % key,
                      "%s_monosuits" % key, "", "", acquire, "TeamOnly" if acquire == "no" else "",
                      "%s_monosuit_diffuse" % key, "Omit_All_Mask", "yes", "Gear_%s_monosuit" % key, tier,
                      "%s_monosuit_left_diffuse" % key, "%s_monosuit_left_mask" % key, "monosuit"])
    write_csv(os.path.join(data, "RiderGear - Decals.csv"), lines)

    sets = [
        # (name, id, fallback, boss, startup, equippable, brand, colours)
        ("Unbranded", "unbranded1_rider_gear_set", "yes", "", "yes", "yes", "unbranded1", ("dark_gray", "smoky_white")),
        ("Hellracer", "hellracer1_rider_gear_set", "", "yes", "", "yes", "hellracer1", ("fire_red", "night_black")),
        ("Aurvik", "aurvik_rider_gear_set", "yes", "", "", "yes", "aurvik", ("pumped_blue", "smoky_white")),
        ("Frostpeak", "frostpeak_rider_gear_set", "yes", "", "", "yes", "frostpeak", ("ice_blue", "glacier")),
        ("Zephyra", "zephyra_rider_gear_set", "", "", "", "yes", "zephyra", ("deep_purple", "neon_pink")),
        ("Cyber", "cyber_rider_gear_set", "yes", "", "", "", "cyber", ("toxic_green", "carbon")),
        ("Velmora Team", "velmora_rider_gear_set", "", "", "", "", "velmora", ("team_velmora", "chrome")),
    ]
    lines = [["Name", "Id", "Fallback", "Boss", "Startup", "Equippable"] +
             ["%s%s" % (k.capitalize(), c) for k in GEAR_KINDS for c in ("Brand", "Color0", "Color1")],
             ["", "", "yes/no", "yes/no", "yes/no", "yes/no"] + ["brand", "colour id", "colour id"] * 6]
    for name, sid, fb, boss, startup, equip, brand, (c0, c1) in sets:
        row = [name, sid, fb, boss, startup, equip]
        for i, _ in enumerate(GEAR_KINDS):
            row += [brand, c0 if i % 2 == 0 else c1, c1 if i % 2 == 0 else c0]
        lines.append(row)
    write_csv(os.path.join(data, "RiderGear - Sets.csv"), lines)


def effect(name, life, speed, size, rate, start, end):
    return {"name": name, "lifetime": life, "speed": speed, "size": size, "rate": rate, "colorStart": start,
            "colorEnd": end}


TRAILS = [
    ("default_trail", False, False, effect("SnowDust", 0.8, 1.5, 0.25, 30, "ffffffcc", "ffffff00"), False, True),
    ("hellracer_fire_trail", False, True, effect("Fire", 0.5, 2.5, 0.35, 60, "ff7a00ff", "ff000000"), False, False),
    ("cyber_trail", False, True, effect("CyberGrid", 0.7, 1.0, 0.2, 45, "39ff14ff", "00a3e000"), True, True),
    ("frost_sparkle_trail", True, False, effect("Sparkle", 1.0, 0.8, 0.15, 40, "a8d8eaff", "ffffff00"), False, True),
    ("rainbow_trail", True, True, effect("Rainbow", 0.9, 1.2, 0.3, 50, "ff3cacff", "ffe50000"), False, True),
    ("smoke_trail", True, False, effect("Smoke", 1.4, 0.6, 0.5, 25, "555555aa", "22222200"), True, False),
    ("gold_dust_trail", False, True, effect("GoldDust", 0.9, 1.1, 0.2, 35, "d4af37ff", "d4af3700"), False, False),
]
FRAMES = [("none", False, False), ("frost_frame", False, True), ("hellracer_frame", False, False),
          ("cyber_frame", False, True), ("gold_frame", False, True), ("velmora_team_frame", True, False),
          ("champion_frame", False, False)]


def assets(data):
    handler = {
        "nitroEffectTemplate": effect("Nitro", 0.3, 4.0, 0.3, 80, "7fdbffff", "1f6fff00"),
        "nitroTierOffset": [{"posOffset": [-0.9 - 0.02 * t, 0.35 + 0.01 * t, 0.0], "rotOffset": [0.0, 0.0, 5.0 * t]}
                            for t in range(7)],
        "trailList": [{"hidden": h, "icon": "Trails/%s_icon" % i, "prizeIcon": "Trails/%s_prize" % i, "id": i,
                       "purchasableInGarage": p, "givenAsPrize": not p, "effect": e, "showOnlyOnGround": g,
                       "canChangeColor": c} for i, h, p, e, g, c in TRAILS],
        "helmetFXList": [{"textureName": "hellracer1_helmet_decal",
                          "effect": effect("HelmetFlames", 0.4, 0.5, 0.15, 30, "ff7a00ff", "ff000000"),
                          "mainMenuOverride": True,
                          "mainMenuEffect": effect("HelmetFlamesMenu", 0.6, 0.3, 0.2, 20, "ff7a00ff", "ff000000")},
                         {"textureName": "cyber_helmet_decal",
                          "effect": effect("HelmetGlitch", 0.3, 0.2, 0.1, 15, "39ff14ff", "39ff1400"),
                          "mainMenuOverride": False, "mainMenuEffect": None}],
        "bikeFXList": [{"textureName": "cyber_plastic_decal",
                        "effect": effect("HoodGlow", 0.5, 0.1, 0.4, 10, "39ff14aa", "39ff1400")}],
        "defaultTrailId": "default_trail",
    }
    write(os.path.join(data, "EffectHandler.json"), json.dumps(handler, indent=1) + "\n")
    frames = {"frameList": [{"hidden": h, "frameReference": "ProfileFrames/%s" % i, "id": i, "purchasable": p}
                            for i, h, p in FRAMES]}
    write(os.path.join(data, "ProfileFrameHandler.json"), json.dumps(frames, indent=1) + "\n")
    brands = [b for b, _, _, _, _ in DECAL_BRANDS] + ["Vantrel", "hellracer1", "unbranded1"]
    art = {
        "GarageBrandsData": {"allBrandNames": brands,
                             "allBrandTextures": ["Garage/Logos/%s" % slug(b) for b in brands],
                             "subBrandsTextures": ["Garage/Logos/sub_%s" % k for _, k, _, _, _ in GEAR_BRANDS]},
        "GarageFontsData": {"fonts": [{"font": f, "fontName": n, "logo": "Garage/Fonts/%s" % slug(n)} for f, n in
                                      (("DejaVuSans-Bold.ttf", "Sans Bold"), ("DejaVuSansMono-Bold.ttf", "Mono Bold"),
                                       ("DejaVuSerif-Bold.ttf", "Serif Bold"),
                                       ("DejaVuSansCondensed-Bold.ttf", "Condensed Bold"))],
                            "availableFontsCount": 4},
        "GaragePlateColorData": {"colorsData": [{"background": "ffffffff", "fontColor": "111111ff"},
                                                {"background": "ffd400ff", "fontColor": "000000ff"}]},
    }
    write(os.path.join(data, "GarageArt.json"), json.dumps(art, indent=1) + "\n")
    pictures = {}
    for i, b in enumerate(brands):
        pictures["Garage/Logos/%s.png" % slug(b)] = png(16, 16, stripes(i))
    for _, k, _, _, _ in GEAR_BRANDS:
        pictures["Garage/Logos/sub_%s.png" % k] = png(8, 8, stripes(len(k)))
    for f in art["GarageFontsData"]["fonts"]:
        pictures[f["logo"] + ".png"] = png(16, 8, stripes(len(f["fontName"])))
    for i, (fid, _, _) in enumerate(FRAMES):
        if fid != "none":
            pictures["ProfileFrames/%s.png" % fid] = png(32, 32, frame(i))
    pictures["ProfileFrames/none.png"] = png(2, 2, lambda x, y: (0, 0, 0, 0))
    for rel, blob in sorted(pictures.items()):
        path = os.path.join(data, "Bundles", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(blob)


def slug(text):
    return text.lower().replace(" ", "_")


def stripes(seed):
    a = ((seed * 73) % 256, (seed * 151) % 256, (seed * 37 + 90) % 256, 255)
    b = (255 - a[0], 255 - a[1], 255 - a[2], 255)
    return lambda x, y: a if ((x + y + seed) // 3) % 2 else b


def frame(seed):
    c = ((seed * 97) % 256, (seed * 53 + 40) % 256, (seed * 29 + 120) % 256, 255)
    return lambda x, y: c if min(x, y, 31 - x, 31 - y) < 3 else (0, 0, 0, 0)


def png(w, h, pixel):
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def terms():
    """The localisation terms of the shipped catalogues, in a fixed order."""
    out = {}
    for type_word, _ in PART_FILES:
        word = "Ecu" if type_word == "ECU" else type_word
        out["Menus/Garage/" + word] = word.upper() if word == "Ecu" else word
        out["Store/Name_" + word] = "{[NAME]} " + (word.upper() if word == "Ecu" else word)
        rarities = RARITIES if type_word in UPGRADABLE else RARITIES[:1]
        for tier in TIERS:
            for rarity in rarities:
                out["CSV/Part_%s_T%d_%s" % (type_word, tier, rarity)] = "%s %s" % (tier_name(tier), rarity)
    out["Menus/Garage/Stock"] = "Comes with the sled"
    out["Menus/Garage/TeamOnly"] = "Team riders only"
    out["Menus/Garage/DrillyardReward"] = "Won in the Drill Yard"
    for rarity in RARITIES:
        out["Store/%s_Tier" % rarity] = "<color={[COLOR]}>%s</color>" % rarity
    out["Store/Decal"] = "{[NAME]} decal"
    out["Store/Bike_Decals"] = "Sled decals"
    out["Store/Rider_Gear"] = "Rider gear"
    for kind in GEAR_KINDS:
        out["Store/RiderGear_" + kind.capitalize()] = kind.capitalize()
    out["CSV/Decal_VantrelFocus"] = "Vantrel Focus"
    for brand, keyword, _, set_name, _ in DECAL_BRANDS:
        out["CSV/Decal_" + keyword] = brand
    for _, name, cid, _, _ in COLOURS:
        out["CSV/Color_" + cid] = name
    for brand, keyword, _ in DRILLYARD_DECALS:
        out["CSV/Decal_" + keyword] = brand
    for brand, key, _, set_name, _ in GEAR_BRANDS:
        out["CSV/" + set_name] = brand.capitalize().rstrip("1") if key != "unbranded1" else "Basic"
        if key == "dryx_dilligence":
            out["CSV/" + set_name] = "Dryx Dilligence"
        for kind in GEAR_KINDS:
            out["CSV/Gear_%s_%s" % (key, kind)] = "%s %s" % (out["CSV/" + set_name], kind)
    out["CSV/Gear_aurvik_helmet_alt"] = "Aurvik helmet (retro)"
    for key in ("velmora", "zephyra"):
        out["CSV/%s_monosuits" % key] = key.capitalize() + " monosuits"
        out["CSV/Gear_%s_monosuit" % key] = key.capitalize() + " monosuit"
    out["CSV/TeamOnly"] = "Team riders only"
    out["CSV/DrillyardReward"] = "Won in the Drill Yard"
    for i, _, purchasable, _, _, _ in TRAILS:
        out[i + "_loc_key"] = i.replace("_trail", "").replace("_", " ").title() + " trail"
        if not purchasable:
            out["non_purchasable_" + i] = "Won in races and events"
    for i, _, _ in FRAMES:
        out[i + "_loc_key"] = "No frame" if i == "none" else i.replace("_frame", "").replace("_", " ").title() + " frame"
    return out


def tier_name(tier):
    return "Tier %d" % tier


def write_terms(path):
    """Puts the catalogue terms into the language file as one block, where the block already is
    (at the end the first time); the file's other terms keep their places."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().rstrip("\n").split("\n")
    new = terms()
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
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data-dir", default=os.path.join(here, "..", "..", "data"))
    data = os.path.normpath(parser.parse_args().data_dir)
    part_tables(data)
    decal_table(data)
    cost_table(data, "Economy Sheet V3 - Baseline - Sled Upgrade Cost.csv", False)
    cost_table(data, "Economy Sheet V3 - Alternative - Sled Upgrade Cost.csv", True)
    colour_tables(data)
    gear_tables(data)
    assets(data)
    write_terms(os.path.join(data, "Localization", "en.json"))


if __name__ == "__main__":
    main()
