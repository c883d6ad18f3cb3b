"""The store catalogue's tables from data/Store/src/offers.json; generate_content.py calls it.

offers.json holds "offers", a list of objects, one per offer in catalogue order, each naming its
cells by the offer record's field names (all optional but offerName):
  week1, day, timeOfDay, duration        weeks ("all", the default, or "1,2"), weekdays, "18:00" or
                                         "6h 30m"
  activation, eventName                  "sale" or "event", and the sale's or event's name
  offerName, nameLocKey, descLocKey      the name, and the title and description terms (no prefix)
  priceKind, price, overrideHcValue      "hard", "soft" or "iap"; decimal texts
  firstSegmentationMetric, firstSegmentationAmount, secondSegmentationMetric,
  secondSegmentationAmount               metric texts and their amounts ("5", "2024-03-01",
                                         "sled 4 epic")
  rewardKey, section, offerType, sectionPriority, offerTemplate, specialBehaviour, repeatable,
  isExclusionary, purchaseLimit, percentageOff, productName, abTestKey, abTestValue,
  needServerTime, iapDiscountAvailable, includedCountries, excludedCountries
  graphics                               the offer's look: backgroundOverride, backgroundOverlay,
                                         backgroundTopCorner, backgroundBottomCorner,
                                         extraTextKey, extraTextRaw, mainMenuShowCurrencies,
                                         mainMenuImage, showBaseDiscount, sticker
and "terms", the English texts of the terms the offers name (written into the language file
under "StoreOffers/" as one block, where the block already stands).

Writes DATA/Store Layout.csv (35 cells a line) and DATA/Store Graphics.csv (12 cells a line).
Flags are written "yes" or left empty; a source that breaks a rule raises ValueError.
"""
import json
import os

LAYOUT = [
    "week1", "day", "timeOfDay", "duration", "activation", "eventName", None, "offerName", "nameLocKey",
    "descLocKey", "priceKind", "price", "overrideHcValue", "firstSegmentationMetric", "firstSegmentationAmount",
    "secondSegmentationMetric", "secondSegmentationAmount", "rewardKey", "section", "offerType", "sectionPriority",
    "offerTemplate", "specialBehaviour", "repeatable", "isExclusionary", "purchaseLimit", "percentageOff",
    "productName", "abTestKey", "abTestValue", "needServerTime", "iapDiscountAvailable", "includedCountries",
    "excludedCountries", None,
]
LAYOUT_HEADER = [
    "Weeks", "Days", "Time of day", "Duration", "Activation", "Event", "Id", "Offer name", "Title", "Description",
    "Price kind", "Price", "Hard value", "Metric 1", "Amount 1", "Metric 2", "Amount 2", "Reward key", "Section",
    "Type", "Priority", "Template", "Special behaviour", "Repeatable", "Exclusionary", "Purchase limit",
    "Percentage off", "Product", "A/B key", "A/B value", "Needs server time", "Sale product", "Included countries",
    "Excluded countries", "Notes",
]
GRAPHICS = [
    "backgroundOverride", "backgroundOverlay", "backgroundTopCorner", "backgroundBottomCorner", "extraTextKey",
    "extraTextRaw", "mainMenuShowCurrencies", "mainMenuImage", "showBaseDiscount", "sticker",
]
GRAPHICS_HEADER = [
    "Offer name", "Background", "Overlay", "Top corner", "Bottom corner", "Extra text", "Extra text 2",
    "Main menu currencies", "Main menu image", "Base discount", "Sticker", "Notes",
]
FLAGS = {"repeatable", "isExclusionary", "needServerTime", "iapDiscountAvailable", "mainMenuShowCurrencies",
         "showBaseDiscount"}
INTEGERS = {"sectionPriority", "percentageOff", "abTestValue", "purchaseLimit"}
TERMS = {"nameLocKey", "descLocKey", "extraTextKey", "extraTextRaw"}

METRICS = {
    "", "min trophies reached", "max trophies reached", "min player level", "max player level",
    "min zone unlocked", "max zone unlocked", "max track", "min track", "min track zone 1",
    "min worst bike part", "max worst bike part", "min days since login", "max days since login",
    "consecutive login days", "versus winning streak", "versus losing streak", "winning streak",
    "losing streak", "sled", "zone finished", "battle pass active", "battle pass active or grace",
    "battle pass premium", "battle pass no premium", "min date", "max date", "daily deal",
}
SECTIONS = {"hidden", "specialoffer", "dailydeal", "propass", "seasonpass", "noads", "coins", "consumables",
            "limitedoffer", "carousel", "modchests"}
TYPES = {"regular", "freebie", "iap", "subscription", "banner"}
BEHAVIOURS = {"", "neither", "no", "store front", "pop-up", "both", "both repeated", "always show", "can be owned",
              "no main menu"}
PRICE_KINDS = {"", "hard", "soft", "iap"}
ACTIVATIONS = {"", "sale", "event"}
AB_KEYS = {"store_welcome_offer_1", "store_welcome_offer_2", "store_welcome_offer_3", "store_offer_1",
           "store_offer_2", "store_offer_3"}
# Keys the reward tables answer without a row.
GENERATED_PREFIX = "generate_reward_"
CUSTOM_KEYS = {"rwd_custom_soft", "rwd_custom_hard", "rwd_custom_soft_hard"}


def _cell(offer, field):
    # An offer without weeks is sold in every week of the rotation.
    value = offer.get(field, "all" if field == "week1" else "")
    if field in FLAGS:
        if not isinstance(value, bool) and value != "":
            raise ValueError("offer %s: %s is true or false" % (offer["offerName"], field))
        return "yes" if value else ""
    if field in INTEGERS and value != "":
        if not isinstance(value, int) or isinstance(value, bool):
            raise ValueError("offer %s: %s is a whole number" % (offer["offerName"], field))
        return str(value)
    if not isinstance(value, str):
        raise ValueError("offer %s: %s is a text" % (offer["offerName"], field))
    if '"' in value or "\n" in value:
        raise ValueError("offer %s: %s holds a quote or a line end" % (offer["offerName"], field))
    return value


def _check(offer, reward_keys, products, terms):
    name = offer["offerName"]
    known = set(f for f in LAYOUT if f) | {"graphics", "price"}
    for field in offer:
        if field not in known:
            raise ValueError("offer %s: unknown field %s" % (name, field))
    for field in offer.get("graphics", {}):
        if field not in GRAPHICS:
            raise ValueError("offer %s: unknown graphics field %s" % (name, field))

    def one_of(field, allowed):
        value = offer.get(field, "")
        if value.lower() not in allowed:
            raise ValueError("offer %s: %s %r is not one of the table's texts" % (name, field, value))

    one_of("firstSegmentationMetric", METRICS)
    one_of("secondSegmentationMetric", METRICS)
    one_of("section", SECTIONS | {""})
    one_of("offerType", TYPES)
    one_of("specialBehaviour", BEHAVIOURS)
    one_of("priceKind", PRICE_KINDS)
    one_of("activation", ACTIVATIONS)
    key = offer.get("rewardKey", "").lower()
    banner = offer.get("offerType", "").lower() == "banner"
    if not (banner and not key) and key not in reward_keys and key not in CUSTOM_KEYS \
            and not key.startswith(GENERATED_PREFIX):
        raise ValueError("offer %s grants %r, which no reward table names" % (name, key))
    product = offer.get("productName", "")
    if product and product not in products:
        raise ValueError("offer %s sells %s, which products.json lacks" % (name, product))
    if (offer.get("offerType", "").lower() == "iap" or offer.get("priceKind", "").lower() == "iap") and not product:
        raise ValueError("offer %s is sold for money without a product" % name)
    weeks = offer.get("week1", "all")
    if weeks.lower() != "all" and not all(w.isdigit() and 1 <= int(w) <= 12 for w in weeks.split(",")):
        raise ValueError("offer %s: weeks %r are neither all nor week numbers 1 to 12" % (name, weeks))
    ab = offer.get("abTestKey", "")
    if ab and ab not in AB_KEYS:
        raise ValueError("offer %s: A/B key %s is not one of the store's six" % (name, ab))
    for field in TERMS:
        term = offer.get(field, offer.get("graphics", {}).get(field, ""))
        if term and term not in terms:
            raise ValueError("offer %s: term %s has no text" % (name, term))


def generate(src_dir, data_dir, write_csv, reward_keys, write_terms_block):
    with open(os.path.join(src_dir, "offers.json"), encoding="utf-8") as f:
        source = json.load(f)
    with open(os.path.join(src_dir, "products.json"), encoding="utf-8") as f:
        products = {p["key"] for p in json.load(f)["products"]}
    terms = source.get("terms", {})
    offers = source["offers"]
    layout, graphics, names = [LAYOUT_HEADER], [GRAPHICS_HEADER], set()
    for offer in offers:
        name = offer.get("offerName", "")
        if not name:
            raise ValueError("an offer without offerName")
        if name in names:
            raise ValueError("offer %s named twice" % name)
        names.add(name)
        _check(offer, reward_keys, products, terms)
        layout.append([_cell(offer, field) if field else "" for field in LAYOUT])
        look = dict(offer.get("graphics", {}), offerName=name)
        graphics.append([name] + [_cell(look, field) for field in GRAPHICS] + [""])
    write_csv(os.path.join(data_dir, "Store Layout.csv"), layout)
    write_csv(os.path.join(data_dir, "Store Graphics.csv"), graphics)
    language = os.path.join(data_dir, "Localization", "en.json")
    if os.path.exists(language):
        write_terms_block(language, {"StoreOffers/" + k: v for k, v in terms.items()})
