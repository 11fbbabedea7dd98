#!/usr/bin/env python3
"""Tests for tools/build_catalogue.py and the catalogue files it writes.

Run from the repository root:
    python3 -m unittest tools/test_build_catalogue.py
    python3 tools/test_build_catalogue.py
The source tables are read from tools/sources.
"""

import csv
import re
import subprocess
import sys
import tempfile
import unittest
from decimal import Decimal
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import build_catalogue as bc  # noqa: E402

SOURCE_DIR = bc.DEFAULT_SOURCE_DIR
MAIN_CATEGORIES = {"谷薯类", "豆类及制品", "蔬菜菌藻", "水果", "坚果种子", "畜禽肉",
                   "鱼虾蟹贝", "奶蛋", "零食糕点", "饮料酒类", "油脂调味", "其他"}
ENERGY_TEXT = re.compile(r"^(0|[1-9]\d*)(\.[1-9])?$")


def parse_tsv(data):
    text = data.decode("utf-8")
    lines = text.split("\n")
    assert lines[-1] == "", "file must end with a line break"
    return [line.split("\t") for line in lines[:-1]]


def number(text):
    return float(text) if text.strip() else 0.0


class BuiltCatalogue(unittest.TestCase):
    """Checks on the catalogue built from the real sources (built once)."""

    @classmethod
    def setUpClass(cls):
        cls.stats = {}
        cls.files = bc.build(SOURCE_DIR, cls.stats)
        cls.food_rows = parse_tsv(cls.files["foods.tsv"])
        cls.exercise_rows = parse_tsv(cls.files["exercises.tsv"])
        cls.foods = cls.food_rows[1:]
        cls.exercises = cls.exercise_rows[1:]
        cls.food_by_name = {r[1]: r for r in cls.foods}
        with open(SOURCE_DIR / bc.FOOD_SOURCE, encoding="utf-8-sig", newline="") as f:
            cls.source = list(csv.DictReader(f))

    def test_committed_files_are_up_to_date(self):
        for name, data in self.files.items():
            path = bc.OUTPUT_DIR / name
            with self.subTest(file=name):
                self.assertTrue(path.exists(), f"{path} missing: run python3 tools/build_catalogue.py")
                self.assertEqual(path.read_bytes(), data,
                                 f"{path} differs from the build: run python3 tools/build_catalogue.py")

    def test_file_layout(self):
        for name, header in (("foods.tsv", bc.FOOD_HEADER), ("exercises.tsv", bc.EXERCISE_HEADER),
                             ("nutrients.tsv", bc.NUTRIENT_HEADER)):
            data = self.files[name]
            rows = parse_tsv(data)
            with self.subTest(file=name):
                self.assertFalse(data.startswith(b"\xef\xbb\xbf"), "no BOM")
                self.assertNotIn(b"\r", data)
                self.assertNotIn(b'"', data, "fields are not quoted")
                self.assertEqual(rows[0], header)
                for row in rows[1:]:
                    self.assertEqual(len(row), len(header), row)
                    if name != "nutrients.tsv":  # an unknown figure is an empty field
                        self.assertTrue(all(row), f"empty field in {row}")
                self.assertEqual([r[0] for r in rows[1:]], [str(i) for i in range(1, len(rows))])

    def test_one_food_per_source_row_with_portion_100(self):
        self.assertEqual(len(self.foods), len(self.source))
        self.assertEqual(len(self.foods), 2180)
        self.assertEqual({r[4] for r in self.foods}, {"100"})

    def test_food_energy_is_corrected_energy_rounded(self):
        # Source order is kept, so row i is source row i. 修正熱量 must win over 熱量.
        for row, src in zip(self.foods, self.source):
            expected = Decimal(src["修正熱量(kcal)"]).quantize(Decimal("0.1"), rounding="ROUND_HALF_UP")
            with self.subTest(food=row[1]):
                self.assertRegex(row[3], ENERGY_TEXT)
                self.assertEqual(Decimal(row[3]), expected)
                self.assertTrue(0 <= float(row[3]) <= 900)

    def test_food_energy_plausible_from_macronutrients(self):
        # 4/9/4 kcal per g of protein, fat and carbohydrate; fibre may count from
        # 0 to 4 kcal/g. Catches a wrong column (water, kJ) or rows out of step.
        # Alcoholic drinks are left out (alcohol is not in the 4/9/4 sum), and so are
        # a few foods whose published energy is far from their own macronutrients.
        source_outliers = {"綠殼菜蛤干", "台灣蜆", "牡蠣干", "鮑魚", "人造奶油(低熱量)"}
        checked = 0
        for row, src in zip(self.foods, self.source):
            if src["樣品名稱"].strip() in source_outliers or number(src["酒精含量(g)"]) > 0.5:
                continue
            high = 4 * number(src["粗蛋白(g)"]) + 9 * number(src["粗脂肪(g)"]) \
                + 4 * number(src["總碳水化合物(g)"])
            low = high - 4 * number(src["膳食纖維(g)"])
            energy = float(row[3])
            with self.subTest(food=row[1], energy=energy, low=low, high=high):
                self.assertGreaterEqual(energy, low * 0.9 - 20)
                self.assertLessEqual(energy, high * 1.1 + 20)
            checked += 1
        self.assertGreater(checked, 2100)

    def test_nutrients_follow_the_source_and_blank_stays_unknown(self):
        rows = parse_tsv(self.files["nutrients.tsv"])
        self.assertEqual(rows[0], bc.NUTRIENT_HEADER)
        self.assertEqual([r[0] for r in rows[1:]], [r[0] for r in self.foods])
        unknown = [0] * 5
        for row, src in zip(rows[1:], self.source):
            with self.subTest(food=src["樣品名稱"]):
                self.assertEqual(len(row), 6)
                for i, column in enumerate(bc.NUTRIENT_SOURCE_COLUMNS):
                    cell = src[column].strip()
                    if not cell:
                        self.assertEqual(row[i + 1], "", column)
                        unknown[i] += 1
                        continue
                    self.assertRegex(row[i + 1], ENERGY_TEXT)
                    expected = Decimal(cell).quantize(Decimal("0.1"), rounding="ROUND_HALF_UP")
                    self.assertEqual(Decimal(row[i + 1]), expected, column)
        # How many foods the source analysed for each: protein 2,150, fat 2,130,
        # carbohydrate all, fibre 1,402, sodium 2,129 of 2,180.
        self.assertEqual(unknown, [30, 50, 0, 778, 51])
        by_name = {self.foods[i][1]: rows[i + 1][1:] for i in range(len(self.foods))}
        self.assertEqual(by_name["鸡蛋"], ["12.7", "8.9", "1.6", "0", "138"])
        self.assertEqual(by_name["可乐"], ["", "", "12.8", "0", "6.6"])

    def test_every_food_has_a_known_main_and_sub_category(self):
        groups = {src["食品分類"] for src in self.source}
        self.assertEqual(len(groups), 18)
        rules = bc.CategoryRules(bc.CATEGORY_FILE)
        self.assertLessEqual(groups, rules.groups_with_default(),
                             "every source group needs a '*' rule")
        subs = {}
        for row in self.foods:
            self.assertIn(row[5], MAIN_CATEGORIES, row)
            self.assertTrue(row[6], row)
            subs.setdefault(row[5], set()).add(row[6])
        self.assertEqual(set(subs), MAIN_CATEGORIES)
        for main, names in subs.items():
            with self.subTest(main=main, subs=sorted(names)):
                self.assertTrue(2 <= len(names) <= 11)
        # A sub-category name belongs to one main category only.
        owners = {}
        for main, names in subs.items():
            for sub in names:
                self.assertNotIn(sub, owners, f"{sub} under {owners.get(sub)} and {main}")
                owners[sub] = main

    def test_well_known_foods_by_mainland_name(self):
        cases = [
            ("米饭", "谷薯类", "米饭粥粽"),
            ("馒头", "谷薯类", "包子饺子"),
            ("土豆", "谷薯类", "薯类"),
            ("燕麦片", "谷薯类", "杂粮"),
            ("鸡蛋", "奶蛋", "鸡蛋"),
            ("咸鸭蛋", "奶蛋", "蛋制品"),
            ("牛奶", "奶蛋", "牛奶"),
            ("全脂酸奶", "奶蛋", "酸奶"),
            ("苹果", "水果", "仁果类"),
            ("香蕉", "水果", "热带水果"),
            ("菠萝", "水果", "热带水果"),
            ("猕猴桃", "水果", "浆果类"),
            ("橙子", "水果", "柑橘类"),
            ("卷心菜", "蔬菜菌藻", "甘蓝花菜"),
            ("菜花", "蔬菜菌藻", "甘蓝花菜"),
            ("西红柿", "蔬菜菌藻", "茄果类"),
            ("黄瓜", "蔬菜菌藻", "瓜类"),
            ("大白菜", "蔬菜菌藻", "叶菜类"),
            ("香菇", "蔬菜菌藻", "菌菇类"),
            ("紫菜", "蔬菜菌藻", "藻类"),
            ("老豆腐", "豆类及制品", "豆腐"),
            ("红豆", "豆类及制品", "干豆"),
            ("猪后腿肉", "畜禽肉", "猪肉"),
            ("猪肉馅", "畜禽肉", "猪肉"),
            ("带皮五花肉", "畜禽肉", "猪肉"),
            ("西冷牛排", "畜禽肉", "牛肉"),
            ("鸡胸肉", "畜禽肉", "禽肉"),
            ("猪肝", "畜禽肉", "内脏"),
            ("培根", "畜禽肉", "肉制品"),
            ("带鱼", "鱼虾蟹贝", "鱼类"),
            ("金枪鱼刺身", "鱼虾蟹贝", "鱼类"),
            ("草虾", "鱼虾蟹贝", "虾蟹类"),
            ("牡蛎", "鱼虾蟹贝", "贝类"),
            ("开心果", "坚果种子", "坚果"),
            ("橄榄油", "油脂调味", "植物油"),
            ("酱油", "油脂调味", "酱油醋"),
            ("可乐", "饮料酒类", "碳酸饮料"),
            ("啤酒", "饮料酒类", "酒类"),
            ("薯片", "零食糕点", "休闲零食"),
        ]
        for name, main, sub in cases:
            with self.subTest(name=name):
                self.assertIn(name, self.food_by_name)
                self.assertEqual(self.food_by_name[name][5:7], [main, sub])

    def test_taiwanese_name_kept_as_alias(self):
        cases = [("卷心菜", "甘蓝"), ("菠萝", "凤梨"), ("土豆", "马铃薯"), ("猕猴桃", "奇异果"),
                 ("牛奶", "全脂鲜乳"), ("香蕉", "北蕉")]
        for name, taiwanese in cases:
            with self.subTest(name=name):
                aliases = self.food_by_name[name][2].split(bc.ALIAS_SEPARATOR)
                self.assertEqual(aliases[0], taiwanese)
                self.assertEqual(len(aliases), len(set(aliases)))

    def test_names_unique(self):
        for rows in (self.foods, self.exercises):
            names = [r[1] for r in rows]
            duplicates = sorted({n for n in names if names.count(n) > 1})
            self.assertEqual(duplicates, [])

    def test_exercise_energy_is_met_times_30(self):
        self.assertGreaterEqual(len(self.exercises), 150)
        for row in self.exercises:
            with self.subTest(exercise=row[1]):
                self.assertEqual(row[3], "30")
                self.assertRegex(row[2], ENERGY_TEXT)
                self.assertEqual(Decimal(row[2]), Decimal(row[5]) * 60 * Decimal("0.5"))

    def test_exercise_met_and_code_from_2011_column(self):
        activities = bc.read_compendium(SOURCE_DIR / bc.EXERCISE_SOURCE)
        for row in self.exercises:
            with self.subTest(exercise=row[1]):
                self.assertIn(row[6], activities)
                self.assertEqual(row[5], activities[row[6]][0])
        samples = [  # name, code, MET, kcal per 30 min at 60 kg
            ("慢跑(8公里/小时)", "12030", "8.3", "249"),
            ("快走(6.4公里/小时)", "17220", "5.0", "150"),
            ("游泳(自由泳,中速)", "18290", "8.3", "249"),
            ("睡觉", "07030", "0.95", "28.5"),
            ("跳绳", "02068", "11.0", "330"),
            ("拖地", "05021", "3.5", "105"),
        ]
        by_name = {r[1]: r for r in self.exercises}
        for name, code, met, kcal in samples:
            with self.subTest(exercise=name):
                self.assertEqual(by_name[name][2:], [kcal, "30", by_name[name][4], met, code])

    def test_exercise_categories(self):
        counts = {}
        for row in self.exercises:
            counts[row[4]] = counts.get(row[4], 0) + 1
        self.assertTrue(8 <= len(counts) <= 12, counts)
        for required in ("步行", "跑步", "骑车", "游泳水上", "球类", "健身训练", "家务"):
            self.assertGreaterEqual(counts.get(required, 0), 5, required)


class CommandLine(unittest.TestCase):
    def test_check_mode_in_a_fresh_process(self):
        # A new interpreter has a different hash seed, so this also shows the
        # output does not depend on set or dict ordering.
        script = Path(bc.__file__)
        result = subprocess.run([sys.executable, str(script), str(SOURCE_DIR), "--check"],
                                capture_output=True, text=True, check=False)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_missing_source_dir_is_an_error(self):
        with tempfile.TemporaryDirectory() as empty:
            result = subprocess.run([sys.executable, str(Path(bc.__file__)), empty, "--check"],
                                    capture_output=True, text=True, check=False)
        self.assertEqual(result.returncode, 2)
        self.assertIn("tfda-food-composition", result.stderr)


class Helpers(unittest.TestCase):
    def test_format_number(self):
        cases = [("346.6895", "346.7"), ("52.04", "52"), ("0", "0"), ("0.0400", "0"),
                 ("0.05", "0.1"), ("12.25", "12.3"), ("899.96", "900"), (Decimal("28.50"), "28.5")]
        for value, expected in cases:
            with self.subTest(value=value):
                self.assertEqual(bc.format_number(value), expected)

    def test_alias_items_split_outside_brackets(self):
        self.assertEqual(bc.alias_items("野莧(杏),綠莧,山荇(杏,莧)菜,"),
                         ["野莧(杏)", "綠莧", "山荇(杏,莧)菜"])
        self.assertEqual(bc.alias_items("四角豆、翅豆、 楊桃豆;四稜豆"),
                         ["四角豆", "翅豆", "楊桃豆", "四稜豆"])
        self.assertEqual(bc.alias_items('動物性奶油,鮮奶油(CNS命名"乳油")'),
                         ["動物性奶油", "鮮奶油(CNS命名乳油)"])
        self.assertEqual(bc.alias_items(""), [])

    def test_clean_source_name(self):
        cases = [("板腱  ", "板腱"), ("胚芽稉米(台稉10號）", "胚芽稉米(台稉10號)"),
                 ("日本花鱸((3月)", "日本花鱸(3月)"), ("白芝麻(熟)2022年取樣)", "白芝麻(熟)(2022年取樣)"),
                 ("豬絞肉(70％瘦肉率)", "豬絞肉(70%瘦肉率)")]
        for raw, expected in cases:
            with self.subTest(raw=raw):
                self.assertEqual(bc.clean_source_name(raw), expected)


class OtherNames(unittest.TestCase):
    def test_shorthand_is_spelled_out_into_plain_names(self):
        cases = [
            ("草(番,西红,六月)柿", ["草柿", "番柿", "西红柿", "六月柿"]),
            ("鳄(鳄)梨", ["鳄梨", "鳄梨"]),
            ("柑(甘)仔蜜", ["柑仔蜜", "甘仔蜜", "柑甘仔蜜"]),
            ("冬(北/花)菇", ["冬菇", "北菇", "花菇"]),
            ("西洋蘑菇(蘑菇,双孢蘑菇)", ["西洋蘑菇", "蘑菇", "双孢蘑菇"]),
            ("袖珍(鲍鱼)菇(侧耳)", ["袖珍菇", "侧耳", "鲍鱼菇", "侧耳", "袖珍鲍鱼菇", "侧耳"]),
            ("(青花菜非绿色花椰菜)青(绿)花菜", ["青花菜", "绿花菜", "青绿花菜"]),
            ("韭菜苔(韮/韭通用)", ["韭菜苔"]),
            ("中国樱桃又称莺桃", ["中国樱桃", "莺桃"]),
            ("香蕈(信/椹)", ["香蕈", "香信", "香椹"]),
        ]
        for shorthand, names in cases:
            with self.subTest(shorthand=shorthand):
                self.assertEqual(bc.spell_out(shorthand), names)

    def test_no_other_name_in_the_shipped_catalogue_holds_a_bracket_or_a_separator(self):
        files = bc.build(SOURCE_DIR)
        for row in parse_tsv(files["foods.tsv"])[1:]:
            for name in row[2].split(bc.ALIAS_SEPARATOR):
                with self.subTest(food=row[1], name=name):
                    self.assertTrue(name)
                    self.assertIsNone(re.search(r"[()（）,，;；/／]", name))
        for row in parse_tsv(files["other_names.tsv"])[1:]:
            self.assertIsNone(re.search(r"[()（）,，;；/／、]", row[2]), row)

    def test_everyday_names_reach_their_foods_and_exercises(self):
        files = bc.build(SOURCE_DIR)
        foods = {r[1]: r[2].split(bc.ALIAS_SEPARATOR) for r in parse_tsv(files["foods.tsv"])[1:]}
        self.assertIn("车厘子", foods["樱桃"])
        self.assertIn("蛋清", foods["鸡蛋白"])
        self.assertIn("圆白菜", foods["卷心菜"])
        others = [(r[0], r[1], r[2]) for r in parse_tsv(files["other_names.tsv"])[1:]]
        self.assertIn(("运动", "瑜伽(哈他)", "瑜珈"), others)
        self.assertIn(("运动", "步行(4公里/小时)", "走路"), others)


class SearchTables(unittest.TestCase):
    def test_unihan_readings_of_each_field_without_tones(self):
        lines = [
            "# a comment line",
            "U+957F\tkMandarin\tzhǎng",
            "U+957F\tkTGHZ2013\t038.110:cháng 466.110:zhǎng",
            "U+8584\tkHanyuPinyin\t53307.030:bó,bù,bò",
            "U+8584\tkHanyuPinlu\tbáo(80) bó(43)",
            "U+7EFF\tkXHC1983\t0436.010:lǜ 0446.010:lù",
            "U+55EF\tkMandarin\tń",
            "U+957F\tkDefinition\tlong; length",
            "U+20000\tkMandarin\thē",  # outside the blocks the program matches
        ]
        self.assertEqual(bc.read_unihan_readings(lines), {
            "长": (["zhang", "chang"], []), "薄": (["bao", "bo"], ["bu"]), "绿": (["lv", "lu"], []),
            "嗯": (["n"], [])})

    def test_readings_only_the_old_dictionary_gives_are_rare(self):
        lines = ["U+571F\tkMandarin\ttǔ", "U+571F\tkHanyuPinyin\t10415.010:tǔ,dù,chǎ,tú",
                 "U+4E00\tkHanyuPinyin\t10001.010:yī"]  # no modern source: its readings are usual
        self.assertEqual(bc.read_unihan_readings(lines),
                         {"土": (["tu"], ["du", "cha"]), "一": (["yi"], [])})

    def test_unexpected_reading_is_an_error(self):
        with self.assertRaises(bc.CatalogueError):
            bc.read_unihan_readings(["U+957F\tkMandarin\tzh-ang"])

    def test_built_tables_hold_the_characters_of_the_catalogue(self):
        files = bc.build(SOURCE_DIR)
        readings = {r[0]: (r[1] + " " + r[2]).split() for r in parse_tsv(files["readings.tsv"])[1:]}
        simplified = dict(parse_tsv(files["simplified.tsv"])[1:])
        self.assertEqual(readings["长"], ["zhang", "chang"])
        self.assertIn("bao", readings["薄"])
        self.assertEqual(simplified["雞"], "鸡")
        self.assertNotIn("鸡", simplified, "a simplified character stays as it is")
        for row in parse_tsv(files["foods.tsv"])[1:]:
            for c in row[1]:
                if 0x4E00 <= ord(c) <= 0x9FFF:
                    self.assertIn(c, readings, f"{c} of {row[1]} has no reading")


class NameMapping(unittest.TestCase):
    def make_map(self, lines):
        tmp = tempfile.NamedTemporaryFile("w", suffix=".tsv", encoding="utf-8", delete=False)
        self.addCleanup(Path(tmp.name).unlink)
        with tmp:
            tmp.write("# test\n方式\t原文\t大陆名\n" + "".join(line + "\n" for line in lines))
        return bc.NameMap(Path(tmp.name))

    def test_whole_names_terms_and_averages(self):
        m = self.make_map(["整名\t奶油(液态)\t淡奶油", "整名\t奶油\t黄油", "整名\t骨腿平均值\t鸡腿",
                           "整名\t骨腿\t带骨鸡腿", "整名\t胡瓜\t黄瓜",
                           "词\t甘蓝\t卷心菜", "词\t紫色甘蓝\t紫甘蓝", "词\t取样\t采样", "词\t稉\t粳"])
        cases = [
            ("奶油(液态)", "淡奶油"),                     # full name first
            ("奶油(固态,加盐)", "黄油(固态,加盐)"),        # then the part before brackets
            ("骨腿平均值", "鸡腿"),
            ("骨腿(土鸡)", "带骨鸡腿(土鸡)"),
            ("甘蓝平均值(2021年取样)", "卷心菜(2021年采样)"),  # 平均值 dropped, qualifier converted
            ("紫色甘蓝", "紫甘蓝"),                        # longest term wins
            ("长体油胡瓜鱼", "长体油胡瓜鱼"),              # whole names never match inside a word
            ("稉米(台稉9号)", "粳米(台粳9号)"),
            ("胡瓜", "黄瓜"),
        ]
        for name, expected in cases:
            with self.subTest(name=name):
                self.assertEqual(m.convert(name), expected)
        self.assertEqual(m.unused(), [])

    def test_unused_entries_are_reported(self):
        m = self.make_map(["整名\t白饭\t米饭", "词\t凤梨\t菠萝"])
        m.convert("凤梨汁")
        self.assertEqual(m.unused(), [("整名", "白饭")])

    def test_bad_table_rejected(self):
        with self.assertRaises(bc.CatalogueError):
            self.make_map(["词\t凤梨\t菠萝", "词\t凤梨\t黄梨"])
        with self.assertRaises(bc.CatalogueError):
            self.make_map(["别的\t凤梨\t菠萝"])


class Disambiguation(unittest.TestCase):
    @staticmethod
    def food(index, name, state="生", average=False):
        return {"index": index, "name": name, "state": state, "average": average}

    def test_average_keeps_plain_name(self):
        foods = [self.food(0, "芹菜", "生,本地种", True), self.food(1, "芹菜", "生,本地种"),
                 self.food(2, "冬瓜", "生", True), self.food(3, "冬瓜", "生,大果"),
                 self.food(4, "胡萝卜")]
        self.assertEqual(bc.disambiguate(foods), 2)
        self.assertEqual([f["name"] for f in foods],
                         ["芹菜", "芹菜(单一样品)", "冬瓜", "冬瓜(大果)", "胡萝卜"])

    def test_without_average_states_or_numbers(self):
        foods = [self.food(0, "菱角", "生"), self.food(1, "菱角", "熟"),
                 self.food(2, "蛋", "x"), self.food(3, "蛋", "x"), self.food(4, "蛋(样品2)")]
        bc.disambiguate(foods)
        names = [f["name"] for f in foods]
        self.assertEqual(names[:4], ["菱角(生)", "菱角(熟)", "蛋(样品1)", "蛋(样品3)"])
        self.assertEqual(len(set(names)), len(names))


if __name__ == "__main__":
    unittest.main()
