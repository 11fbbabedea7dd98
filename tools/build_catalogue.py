#!/usr/bin/env python3
"""Build the shipped food and exercise catalogues.

Reads the two public sources (TFDA food composition table, 2011 Compendium of
Physical Activities) and the hand-made tables next to this script, and writes
resources/catalogue/foods.tsv, resources/catalogue/nutrients.tsv (protein, fat, carbohydrate,
fibre and sodium of each food) and resources/catalogue/exercises.tsv. For the search it
also writes resources/catalogue/readings.tsv (the pinyin readings of each character, from
Unicode's Unihan data) and resources/catalogue/simplified.tsv (traditional characters and
their simplified forms, from OpenCC).

    python3 tools/build_catalogue.py [SOURCE_DIR] [--unihan FILE] [--check]

SOURCE_DIR defaults to tools/sources in this repository; FILE to the Unihan readings of
Debian's unicode-data package.
--check writes nothing and exits with 1 when the committed files are stale.

The output is deterministic: the same inputs give byte-identical files.
"""

import argparse
import bz2
import csv
import re
import shutil
import subprocess
import sys
import unicodedata
from decimal import ROUND_HALF_UP, Decimal
from pathlib import Path

TOOLS_DIR = Path(__file__).resolve().parent
REPO_DIR = TOOLS_DIR.parent
DEFAULT_SOURCE_DIR = TOOLS_DIR / "sources"
OUTPUT_DIR = REPO_DIR / "resources" / "catalogue"

FOOD_SOURCE = "tfda-food-composition-per-100g.csv"
EXERCISE_SOURCE = "compendium-of-physical-activities-2011.csv"
NAME_MAP_FILE = TOOLS_DIR / "mainland_names.tsv"
CATEGORY_FILE = TOOLS_DIR / "food_categories.tsv"
EXERCISE_NAME_FILE = TOOLS_DIR / "exercise_names.tsv"
EVERYDAY_NAME_FILE = TOOLS_DIR / "everyday_names.tsv"

UNIHAN_READINGS = Path("/usr/share/unicode/Unihan_Readings.txt.bz2")

FOOD_HEADER = ["编号", "名字", "别名", "热量", "份量", "大类", "小类"]
# Per 100 g edible portion, like the energy: grams, sodium in milligrams. A blank source cell
# means "not analysed" and stays empty (unknown), never 0.
NUTRIENT_HEADER = ["编号", "蛋白质", "脂肪", "碳水化合物", "膳食纤维", "钠"]
NUTRIENT_SOURCE_COLUMNS = ["粗蛋白(g)", "粗脂肪(g)", "總碳水化合物(g)", "膳食纖維(g)", "鈉(mg)"]
EXERCISE_HEADER = ["编号", "名字", "热量", "份量", "分类", "MET", "代码"]
FOOD_PORTION = "100"          # grams: the source is per 100 g edible portion
EXERCISE_PORTION = "30"       # minutes
REFERENCE_WEIGHT_KG = Decimal(60)
READINGS_HEADER = ["字", "读音", "罕用读音"]
OTHER_NAMES_HEADER = ["目录", "名字", "别名"]
SIMPLIFIED_HEADER = ["繁体", "简体"]
ALIAS_SEPARATOR = "、"
AVERAGE_MARK = "平均值"


class CatalogueError(Exception):
    pass


# ---------------------------------------------------------------- helpers

def format_number(value):
    """One decimal, half up, without a trailing ".0" (346.7, 52, 0)."""
    q = Decimal(value).quantize(Decimal("0.1"), rounding=ROUND_HALF_UP)
    text = format(q, "f")
    if text.endswith(".0"):
        text = text[:-2]
    return "0" if text == "-0" else text


def exercise_energy(met):
    """kcal for the portion at the reference weight: MET x kg x hours."""
    hours = Decimal(EXERCISE_PORTION) / Decimal(60)
    return format_number(Decimal(met) * REFERENCE_WEIGHT_KG * hours)


def read_table(path):
    """Hand-made TSV: '#' lines are comments, the first other line the header."""
    rows = []
    header = None
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if header is None:
                header = fields
                continue
            if len(fields) != len(header) or any(not x for x in fields):
                raise CatalogueError(f"{path.name}:{lineno}: expected {len(header)} non-empty fields")
            rows.append((lineno, fields))
    return rows


def opencc(lines, config):
    """Convert many lines with one opencc run (starting it per name is far too slow)."""
    exe = shutil.which("opencc")
    if exe is None:
        raise CatalogueError("opencc not found (Debian package opencc)")
    for line in lines:
        if "\n" in line:
            raise CatalogueError(f"line break in text for opencc: {line!r}")
    result = subprocess.run([exe, "-c", config], input="\n".join(lines) + "\n",
                            capture_output=True, text=True, encoding="utf-8", check=False)
    if result.returncode != 0:
        raise CatalogueError(f"opencc -c {config} failed: {result.stderr.strip()}")
    out = result.stdout.split("\n")
    if out and out[-1] == "":
        out.pop()
    if len(out) != len(lines):
        raise CatalogueError(f"opencc -c {config} returned {len(out)} lines for {len(lines)}")
    return out


def split_outside_parens(text, separators):
    """Split at separators that are not inside (...): 山荇(杏,莧)菜 stays whole."""
    parts, depth, current = [], 0, []
    for ch in text:
        if ch in "(（":
            depth += 1
        elif ch in ")）":
            depth = max(0, depth - 1)
        if ch in separators and depth == 0:
            parts.append("".join(current))
            current = []
        else:
            current.append(ch)
    parts.append("".join(current))
    return parts


def clean_source_name(name):
    """Tidy typing slips in the source names before conversion."""
    name = re.sub(r"\s+", "", name)
    name = name.replace("（", "(").replace("）", ")").replace("％", "%")
    name = re.sub(r"\(\(+", "(", name)                        # 日本花鱸((3月)
    name = re.sub(r"\)(\d{4}年取樣\))", r")(\1", name)          # 白芝麻(熟)2022年取樣)
    return name


def alias_items(common_names):
    items = []
    for part in split_outside_parens(common_names, ",，、;；"):
        part = part.replace('"', "").replace("\u00a0", " ").strip()
        part = re.sub(r"\s+", "", part)
        if part:
            items.append(part)
    return items


# Words in a bracket that make it a note about the name, not other names: 韮/韭通用, 加工后.
NOTE_WORDS = ("通用", "加工", "取样", "采样", "非", "种", "号")
ALTERNATIVE_SEPARATORS = ",，、/／;；或"


def first_bracket(text):
    """(start, end) of the first top-level (...) of text, or None."""
    depth, start = 0, None
    for i, ch in enumerate(text):
        if ch == "(":
            if depth == 0:
                start = i
            depth += 1
        elif ch == ")" and depth:
            depth -= 1
            if depth == 0:
                return start, i
    return None


def spell_out(item):
    """The plain names a shorthand other name stands for: 草(番,西红,六月)柿 is 草柿, 番柿,
    西红柿 and 六月柿; 鳄(鳄)梨 is 鳄梨; 西洋蘑菇(蘑菇,双孢蘑菇) is three names; a note in
    brackets is dropped. No name given back holds a bracket or a separator."""
    item = item.replace("（", "(").replace("）", ")")
    if "又称" in item:
        return [n for part in item.split("又称") for n in spell_out(part)]
    found = first_bracket(item)
    if found is None:
        plain = re.sub(r"[()" + ALTERNATIVE_SEPARATORS + "]", "", item)
        return [plain] if plain else []
    start, end = found
    before, inner, after = item[:start], item[start + 1:end], item[end + 1:]
    if not before or any(w in inner for w in NOTE_WORDS):
        return spell_out(before + after)
    alternatives = [a for a in split_outside_parens(inner, ALTERNATIVE_SEPARATORS) if a]
    if not after and any(len(a) > 1 for a in alternatives):
        # A list of other names after the name: 树鸡(毛木耳).
        return spell_out(before) + [n for a in alternatives for n in spell_out(a)]
    # Each alternative stands for as many characters before it as it has (at most all of
    # them); a single one may also be a character left out (鸡腿(蘑)菇: 鸡腿蘑菇).
    names = [before + after]
    for a in alternatives:
        names.append(before[:len(before) - min(len(a), len(before))] + a + after)
        if len(alternatives) == 1 and after and a != before[-1]:
            names.append(before + a + after)
    return [n for name in names for n in spell_out(name)]


def without_qualifiers(name):
    """The source's own name of a food without its bracketed qualifiers: 大番茄(红色系)."""
    bare = re.sub(r"\([^()]*\)", "", name.replace("（", "(").replace("）", ")"))
    return re.sub(r"[()" + ALTERNATIVE_SEPARATORS + "]", "", bare)


def displayable(simplified, original):
    """Simplified text unless that needs characters outside the BMP (甘藷 becomes
    甘𫉄), which common fonts do not have; then the text as the source gives it."""
    return original if any(ord(ch) > 0xFFFF for ch in simplified) else simplified


def sample_state(description):
    """The 樣品狀態 part of 內容物描述, used to tell same-named foods apart."""
    m = re.search(r"樣品狀態:([^;]*)", description)
    return m.group(1).strip() if m else ""


# ---------------------------------------------------------------- names

class NameMap:
    """Mainland wording on top of opencc's character conversion."""

    def __init__(self, path):
        self.whole = {}
        self.terms = {}
        for lineno, (kind, source, target) in read_table(path):
            table = {"整名": self.whole, "词": self.terms}.get(kind)
            if table is None:
                raise CatalogueError(f"{path.name}:{lineno}: unknown kind {kind!r}")
            if source in table:
                raise CatalogueError(f"{path.name}:{lineno}: {source} listed twice")
            table[source] = target
        self.used = set()
        ordered = sorted(self.terms, key=lambda t: (-len(t), t))
        self._pattern = re.compile("|".join(map(re.escape, ordered))) if ordered else None

    def _apply_terms(self, text):
        if not self._pattern:
            return text

        def swap(m):
            self.used.add(("词", m.group(0)))
            return self.terms[m.group(0)]
        return self._pattern.sub(swap, text)

    def convert(self, name):
        """Whole-name entries match the full name or the part before the first
        bracket (so qualifiers like (生) or (2021年采样) carry over); all other
        text gets the term replacements. 平均值 is dropped at the end."""
        if name in self.whole:
            self.used.add(("整名", name))
            result = self.whole[name]
        else:
            cut = name.find("(")
            base, rest = (name, "") if cut < 0 else (name[:cut], name[cut:])
            for key in (base, base.replace(AVERAGE_MARK, "")):
                if key in self.whole:
                    self.used.add(("整名", key))
                    result = self.whole[key] + self._apply_terms(rest)
                    break
            else:
                result = self._apply_terms(name)
        return result.replace(AVERAGE_MARK, "")

    def unused(self):
        entries = [("整名", k) for k in self.whole] + [("词", k) for k in self.terms]
        return [e for e in entries if e not in self.used]


# ---------------------------------------------------------------- categories

class CategoryRules:
    def __init__(self, path):
        self.rules = []
        for lineno, (group, keywords, main, sub) in read_table(path):
            words = None if keywords == "*" else tuple(k for k in keywords.split("|") if k)
            self.rules.append((group, words, main, sub))

    def groups_with_default(self):
        return {g for g, words, _, _ in self.rules if words is None}

    def classify(self, group, *names):
        text = "|".join(names)
        for rule_group, words, main, sub in self.rules:
            if rule_group != group:
                continue
            if words is None or any(w in text for w in words):
                return main, sub
        raise CatalogueError(f"no category rule for {group} / {names[0]}")


# ---------------------------------------------------------------- foods

def read_food_source(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.DictReader(f))
    if not rows:
        raise CatalogueError(f"{path}: no rows")
    return rows


def food_energy(row):
    text = row["修正熱量(kcal)"].strip() or row["熱量(kcal)"].strip()
    if not text:
        raise CatalogueError(f"no energy for {row['樣品名稱']}")
    return format_number(text)


def state_qualifiers(foods, common):
    """Short distinguishing sample states (冬瓜 生,大果 next to 生 gives 大果),
    or None when the states do not tell the foods apart."""
    result = []
    for food in foods:
        tokens = [t for t in food["state"].split(",") if t and t not in common]
        text = ",".join(tokens)
        if not text or len(text) > 8 or "(" in text:
            return None
        result.append(text)
    return result if len(set(result)) == len(result) else None


def disambiguate(foods):
    """Give every food a unique name, deterministically. In a group of equal
    names the single average (平均值) keeps the plain name; the others get
    what sets their sample state apart, else 单一样品 or 样品N."""
    by_name = {}
    for food in foods:
        by_name.setdefault(food["name"], []).append(food)
    taken = set(by_name)
    changed = 0
    for name in sorted(by_name, key=lambda n: by_name[n][0]["index"]):
        group = by_name[name]
        if len(group) == 1:
            continue
        averages = [f for f in group if f["average"]]
        if len(averages) == 1:
            rest = [f for f in group if not f["average"]]
            common = set(averages[0]["state"].split(","))
        else:
            rest = group
            common = set.intersection(*(set(f["state"].split(",")) for f in group))
        qualifiers = state_qualifiers(rest, common)
        if qualifiers is None:
            qualifiers = ["单一样品" if len(rest) == 1 else None] * len(rest)
        number = 0
        for food, qualifier in zip(rest, qualifiers):
            candidate = f"{name}({qualifier})" if qualifier else None
            while candidate is None or candidate in taken:
                number += 1
                candidate = f"{name}(样品{number})"
            taken.add(candidate)
            food["name"] = candidate
            changed += 1
    return changed


def build_foods(source_dir, stats):
    rows = read_food_source(source_dir / FOOD_SOURCE)
    names = [clean_source_name(r["樣品名稱"]) for r in rows]
    aliases = [alias_items(r["俗名"]) for r in rows]
    states = [re.sub(r"\s+", "", sample_state(r["內容物描述"])) for r in rows]

    mainland = opencc(names, "tw2sp.json")
    # Aliases keep the Taiwanese wording, only the characters are simplified.
    flat = names + states + [a for items in aliases for a in items]
    simple = opencc(flat, "tw2s.json")
    simple_names = simple[:len(names)]
    simple_states = simple[len(names):2 * len(names)]
    rest = iter(simple[2 * len(names):])
    simple_aliases = [[displayable(next(rest), item) for item in items] for items in aliases]

    name_map = NameMap(NAME_MAP_FILE)
    rules = CategoryRules(CATEGORY_FILE)
    everyday = dict(stats["everyday"]["食物"])
    missing = sorted({r["食品分類"] for r in rows} - rules.groups_with_default())
    if missing:
        raise CatalogueError("food groups without a default category rule: " + ", ".join(missing))

    foods = []
    for i, row in enumerate(rows):
        name = name_map.convert(mainland[i])
        if not name:
            raise CatalogueError(f"empty name for {row['樣品名稱']}")
        main, sub = rules.classify(row["食品分類"], name, simple_names[i])
        alias = []
        source_name = displayable(simple_names[i], names[i]).replace(AVERAGE_MARK, "")
        spelled = [without_qualifiers(source_name)]
        spelled += [n for item in simple_aliases[i] for n in spell_out(item)]
        spelled += everyday.pop(name, [])
        for item in spelled:
            if item and item not in alias:
                alias.append(item)
        foods.append({
            "index": i,
            "name": name,
            "average": AVERAGE_MARK in names[i],
            "state": simple_states[i],
            "alias": ALIAS_SEPARATOR.join(alias),
            "energy": food_energy(row),
            "main": main,
            "sub": sub,
            "mapped": name != mainland[i].replace(AVERAGE_MARK, ""),
        })
    if everyday:
        raise CatalogueError("everyday names for foods not in the catalogue: " + ", ".join(everyday))
    unused = name_map.unused()
    if unused:
        raise CatalogueError("mapping entries that match no food: "
                             + ", ".join(f"{k} {v}" for k, v in unused))
    stats["foods"] = len(foods)
    stats["renamed_by_mapping"] = sum(f["mapped"] for f in foods)
    stats["disambiguated"] = disambiguate(foods)
    out = [FOOD_HEADER]
    for number, f in enumerate(foods, 1):
        out.append([str(number), f["name"], f["alias"], f["energy"], FOOD_PORTION, f["main"], f["sub"]])
    stats["food_rows"] = out[1:]
    stats["nutrient_rows"] = [NUTRIENT_HEADER] + [
        [str(number)] + food_nutrients(row) for number, row in enumerate(rows, 1)]
    return out


def food_nutrients(row):
    """The five figures of a source row, one decimal; empty where the cell is blank."""
    figures = []
    for column in NUTRIENT_SOURCE_COLUMNS:
        text = row[column].strip()
        if text and Decimal(text) < 0:
            raise CatalogueError(f"negative {column} for {row['樣品名稱']}")
        figures.append(format_number(text) if text else "")
    return figures


# ---------------------------------------------------------------- everyday names

def read_everyday_names(path):
    """{catalogue: {name: [other names]}} from the hand-made table of everyday names."""
    table = {"食物": {}, "运动": {}}
    for lineno, (catalogue, name, others, source) in read_table(path):
        if catalogue not in table:
            raise CatalogueError(f"{path.name}:{lineno}: unknown catalogue {catalogue!r}")
        items = others.split("、")
        if any(not x or re.search(r"[()（）,，;；/]", x) for x in items):
            raise CatalogueError(f"{path.name}:{lineno}: other names must be plain names")
        if not source.strip():
            raise CatalogueError(f"{path.name}:{lineno}: say where the names came from")
        table[catalogue].setdefault(name, []).extend(items)
    return table


# ---------------------------------------------------------------- exercises

def read_compendium(path):
    """2011 code -> (MET text, description). Rows without a 2011 code are retired."""
    activities = {}
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for lineno, line in enumerate(lines[2:], 3):
        if not line.strip():
            continue
        fields = line.split("|")
        if len(fields) != 8:
            raise CatalogueError(f"{path.name}:{lineno}: expected 8 fields")
        code, met, description = fields[4].strip(), fields[5].strip(), fields[6].strip()
        if not code:
            continue
        if code in activities:
            raise CatalogueError(f"{path.name}:{lineno}: code {code} twice")
        Decimal(met)  # must be a number
        activities[code] = (met, description)
    return activities


def build_exercises(source_dir, stats):
    activities = read_compendium(source_dir / EXERCISE_SOURCE)
    out = [EXERCISE_HEADER]
    seen_codes, seen_names = set(), set()
    for lineno, (code, category, name, original) in read_table(EXERCISE_NAME_FILE):
        where = f"{EXERCISE_NAME_FILE.name}:{lineno}"
        if code not in activities:
            raise CatalogueError(f"{where}: no 2011 code {code} in the Compendium")
        met, description = activities[code]
        # The English text guards against a mistyped code pointing elsewhere.
        if original != description:
            raise CatalogueError(f"{where}: {code} is {description!r}, not {original!r}")
        if code in seen_codes or name in seen_names:
            raise CatalogueError(f"{where}: {code} / {name} listed twice")
        seen_codes.add(code)
        seen_names.add(name)
        out.append([str(len(out)), name, exercise_energy(met), EXERCISE_PORTION, category, met, code])
    stats["exercises"] = len(out) - 1
    unknown = set(stats["everyday"]["运动"]) - seen_names
    if unknown:
        raise CatalogueError("everyday names for exercises not in the catalogue: "
                             + ", ".join(sorted(unknown)))
    return out


# ---------------------------------------------------------------- search tables

# The Unihan fields that give Mandarin readings. kMandarin alone names only the most usual
# reading(s); the dictionaries list every reading of a character with several (长 cháng and
# zhǎng, 薄 báo, bó and bò), and a search must accept each of them.
READING_FIELDS = ("kMandarin", "kHanyuPinyin", "kHanyuPinlu", "kTGHZ2013", "kXHC1983")
# The readings of today's language: the usual reading, the modern dictionaries (通用规范汉字字典,
# 现代汉语词典) and the frequency counts. A reading only 汉语大字典 (kHanyuPinyin) gives is old
# or rare (土 dù, 机 wèi): the search tries it after the usual ones.
USUAL_FIELDS = ("kMandarin", "kHanyuPinlu", "kTGHZ2013", "kXHC1983")
# Characters a food name can hold in one UTF-16 unit: the program matches unit by unit.
SEARCH_BLOCKS = ((0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF))
TONE_MARKS = str.maketrans({
    **{c: "a" for c in "āáǎà"}, **{c: "e" for c in "ēéěèê"}, **{c: "i" for c in "īíǐì"},
    **{c: "o" for c in "ōóǒò"}, **{c: "u" for c in "ūúǔù"}, **{c: "v" for c in "üǖǘǚǜ"},
    **{c: "n" for c in "ńňǹ"}, **{c: "m" for c in "ḿ"},
})
SYLLABLE = re.compile(r"[a-zv]+")


def plain_syllable(reading):
    """A reading as it is typed: no tone, ü as v (lǜ → lv), lower case."""
    text = unicodedata.normalize("NFC", reading).lower().translate(TONE_MARKS)
    # A combining mark left after the table (a rare letter with a tone) is dropped.
    text = "".join(c for c in unicodedata.normalize("NFD", text) if not unicodedata.combining(c))
    if not SYLLABLE.fullmatch(text):
        raise CatalogueError(f"unexpected reading {reading!r}")
    return text


def readings_from_field(field, value):
    """The readings a Unihan field lists, without dictionary positions or frequencies."""
    found = []
    for item in value.split(" "):
        if field in ("kHanyuPinyin", "kTGHZ2013", "kXHC1983"):
            item = item.split(":", 1)[1] if ":" in item else item
        elif field == "kHanyuPinlu":
            item = item.split("(", 1)[0]
        found.extend(x for x in item.split(",") if x)
    return found


def read_unihan_readings(lines):
    """{character: ([usual readings], [rare readings])}, each in first-seen order, for the
    search blocks. A character no modern source reads has its old readings as usual ones."""
    usual, every = {}, {}
    for line in lines:
        if line.startswith("#") or not line.strip():
            continue
        code, field, value = line.rstrip("\n").split("\t", 2)
        if field not in READING_FIELDS:
            continue
        point = int(code[2:], 16)
        if not any(lo <= point <= hi for lo, hi in SEARCH_BLOCKS):
            continue
        for reading in readings_from_field(field, value):
            plain = plain_syllable(reading)
            for table, wanted in ((every, True), (usual, field in USUAL_FIELDS)):
                known = table.setdefault(chr(point), [])
                if wanted and plain not in known:
                    known.append(plain)
    readings = {}
    for c, all_readings in every.items():
        common = usual.get(c) or all_readings
        readings[c] = (common, [r for r in all_readings if r not in common])
    return readings


def build_readings(unihan_path):
    path = Path(unihan_path)
    if not path.exists():
        raise CatalogueError(f"{path} not found (Debian package unicode-data)")
    opener = bz2.open if path.suffix == ".bz2" else open
    with opener(path, "rt", encoding="utf-8") as f:
        readings = read_unihan_readings(f)
    return [READINGS_HEADER] + [[c, " ".join(readings[c][0]), " ".join(readings[c][1])]
                                for c in sorted(readings)]


def build_simplified_map():
    """Traditional characters whose simplified form OpenCC gives as one other character."""
    chars = [chr(p) for lo, hi in SEARCH_BLOCKS for p in range(lo, hi + 1)]
    simplified = opencc(chars, "t2s.json")
    return [SIMPLIFIED_HEADER] + [[t, s] for t, s in zip(chars, simplified)
                                  if len(s) == 1 and s != t]


# ---------------------------------------------------------------- output

def to_tsv(rows, may_be_empty=False):
    for row in rows:
        for field in row:
            if (not field and not may_be_empty) or "\t" in field or "\n" in field or "\r" in field:
                raise CatalogueError(f"bad field {field!r} in {row}")
    return ("\n".join("\t".join(r) for r in rows) + "\n").encode("utf-8")


def build(source_dir, stats=None, unihan=UNIHAN_READINGS):
    """Return {file name: bytes} for the catalogue files and the search tables."""
    stats = {} if stats is None else stats
    source_dir = Path(source_dir)
    stats["everyday"] = read_everyday_names(EVERYDAY_NAME_FILE)
    foods = to_tsv(build_foods(source_dir, stats))
    other_names = [OTHER_NAMES_HEADER] + [
        [catalogue, name, other]
        for catalogue in ("食物", "运动")
        for name, others in stats["everyday"][catalogue].items() for other in others]
    return {
        "foods.tsv": foods,
        "nutrients.tsv": to_tsv(stats["nutrient_rows"], may_be_empty=True),
        "exercises.tsv": to_tsv(build_exercises(source_dir, stats)),
        "other_names.tsv": to_tsv(other_names),
        "readings.tsv": to_tsv(build_readings(unihan), may_be_empty=True),
        "simplified.tsv": to_tsv(build_simplified_map()),
    }


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("source_dir", nargs="?", default=str(DEFAULT_SOURCE_DIR),
                        help="directory with the two source files (default: %(default)s)")
    parser.add_argument("--unihan", default=str(UNIHAN_READINGS),
                        help="Unihan_Readings.txt, plain or .bz2 (default: %(default)s)")
    parser.add_argument("--check", action="store_true",
                        help="only compare with the committed files")
    args = parser.parse_args(argv)
    stats = {}
    try:
        files = build(args.source_dir, stats, args.unihan)
    except (CatalogueError, OSError) as e:
        print(f"build_catalogue: {e}", file=sys.stderr)
        return 2
    stale = []
    for name, data in files.items():
        path = OUTPUT_DIR / name
        if path.exists() and path.read_bytes() == data:
            continue
        stale.append(name)
        if not args.check:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if args.check:
        if stale:
            print("build_catalogue: out of date: " + ", ".join(stale), file=sys.stderr)
            return 1
        return 0
    print(f"foods: {stats['foods']} (mainland wording for {stats['renamed_by_mapping']}, "
          f"{stats['disambiguated']} names disambiguated); exercises: {stats['exercises']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
