#include "catalogue/CatalogueSearch.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace tarvelo {

namespace {

constexpr int kUnits = 0x10000;
constexpr std::size_t kLongestKeys = 200;
// Full pinyin shorter than this is taken as typed: one letter more or less in "jd" is another
// word, not a slip; and so is a slip in a reading shorter than kSlipIn (su typed sl).
constexpr std::size_t kSlipFrom = 5;
constexpr std::size_t kSlipIn = 3;

bool isLetter(char16_t c) {
    return c >= u'a' && c <= u'z';
}

quint32 letterBit(char16_t c) {
    return isLetter(c) ? quint32(1) << (c - u'a') : 0;
}

quint32 lettersOf(const std::string& syllable) {
    quint32 letters = 0;
    for (char c : syllable) letters |= letterBit(char16_t(c));
    return letters;
}

QByteArray resource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a table file after its header, each split at its tabs.
template <typename Row>
void forEachRow(const QByteArray& text, Row&& row) {
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() < 2 || fields[0].isEmpty()) continue;
        const QString character = QString::fromUtf8(fields[0]);
        if (character.size() != 1) continue;  // only characters of one UTF-16 unit are matched
        row(character.at(0).unicode(), fields);
    }
}

// A reading as careless or dialect typing gives it, the pairs Chinese input methods forgive:
// z c s for zh ch sh and back, an en in for ang eng ing and back, u for ü.
std::vector<std::string> forgivingForms(const std::string& s) {
    std::vector<std::string> initials{s};
    for (const char* hard : {"zh", "ch", "sh"}) {
        if (s.rfind(hard, 0) == 0) initials.push_back(s.substr(0, 1) + s.substr(2));
    }
    if (!s.empty() && (s[0] == 'z' || s[0] == 'c' || s[0] == 's') && (s.size() < 2 || s[1] != 'h'))
        initials.push_back(s.substr(0, 1) + 'h' + s.substr(1));
    std::vector<std::string> forms;
    for (const std::string& i : initials) {
        forms.push_back(i);
        const auto endsWith = [&](const char* tail) {
            const std::string t(tail);
            return i.size() > t.size() && i.compare(i.size() - t.size(), t.size(), t) == 0;
        };
        if (endsWith("ang") || endsWith("eng") || endsWith("ing")) {
            forms.push_back(i.substr(0, i.size() - 1));
        } else if (endsWith("an") || endsWith("en") || endsWith("in")) {
            forms.push_back(i + 'g');
        }
    }
    for (std::size_t n = forms.size(), k = 0; k < n; ++k) {
        std::string u = forms[k];
        std::replace(u.begin(), u.end(), 'v', 'u');
        forms.push_back(u);
    }
    return forms;
}

}  // namespace

// ---------------------------------------------------------------- character tables

const CharacterTables& CharacterTables::shipped() {
    static const CharacterTables tables(resource(QStringLiteral(":/catalogue/readings.tsv")),
                                        resource(QStringLiteral(":/catalogue/simplified.tsv")));
    return tables;
}

CharacterTables::CharacterTables(const QByteArray& readings, const QByteArray& simplified)
    : simplified_(kUnits), setOf_(kUnits, 0), sets_(1) {
    for (int c = 0; c < kUnits; ++c) simplified_[c] = char16_t(c);
    forEachRow(simplified, [&](char16_t traditional, const QList<QByteArray>& fields) {
        const QString to = QString::fromUtf8(fields[1]);
        if (to.size() == 1) simplified_[traditional] = to.at(0).unicode();
    });
    // Many characters share their readings: each set is kept once.
    std::map<QByteArray, quint16> known;
    forEachRow(readings, [&](char16_t character, const QList<QByteArray>& fields) {
        const QByteArray rare = fields.size() > 2 ? fields[2].trimmed() : QByteArray();
        const QByteArray key = fields[1] + '|' + rare;
        auto [it, added] = known.try_emplace(key, quint16(sets_.size()));
        if (added) {
            Readings set;
            for (const QByteArray& syllable : fields[1].split(' ')) {
                if (syllable.isEmpty()) continue;
                set.syllables.push_back(syllable.toStdString());
                set.initials |= letterBit(char16_t(syllable.at(0)));
            }
            set.usual = set.syllables.size();
            for (const QByteArray& syllable : rare.split(' ')) {
                if (syllable.isEmpty()) continue;
                set.syllables.push_back(syllable.toStdString());
            }
            std::set<std::string> seen(set.syllables.begin(), set.syllables.end());
            for (std::size_t i = 0; i < set.syllables.size(); ++i) {
                const std::string& s = set.syllables[i];
                set.rareInitials |= letterBit(char16_t(s.at(0)));
                set.letters |= lettersOf(s);
                if (i >= set.usual) continue;
                for (std::string& f : forgivingForms(s)) {
                    if (!seen.insert(f).second) continue;
                    set.forgiving.push_back(std::move(f));
                }
            }
            sets_.push_back(std::move(set));
        }
        setOf_[character] = it->second;
    });
}

bool CharacterTables::soundAlike(quint16 a, quint16 b) const {
    if (a == 0 || b == 0) return false;
    if (a == b) return true;
    const Readings& x = sets_[a];
    const Readings& y = sets_[b];
    for (std::size_t i = 0; i < x.usual; ++i) {
        for (std::size_t j = 0; j < y.usual; ++j) {
            if (x.syllables[i] == y.syllables[j]) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- the index

namespace {

// A character as the search compares it: Latin letters (also full-width ones) in lower
// case, ü as v, anything else in its simplified form. Spaces give 0: they are skipped.
char16_t searchUnit(const CharacterTables& tables, char16_t c) {
    if (c >= u'A' && c <= u'Z') return c - u'A' + u'a';
    if (c >= u'ａ' && c <= u'ｚ') return c - u'ａ' + u'a';
    if (c >= u'Ａ' && c <= u'Ｚ') return c - u'Ａ' + u'a';
    if (c == u'ü' || c == u'Ü') return u'v';
    if (c == u'（') return u'(';
    if (c == u'）') return u')';
    if (QChar(c).isSpace()) return 0;
    return tables.simplified(c);
}

// In a term's letters, beside the 26 letters: a character of it has a rare reading.
constexpr quint32 kHasRareReading = quint32(1) << 31;
constexpr quint32 kForgivenLetters =
    (quint32(1) << ('h' - 'a')) | (quint32(1) << ('g' - 'a')) | (quint32(1) << ('u' - 'a'));

bool isOtherNameSeparator(QChar c) {
    return c == u'、' || c == u'，' || c == u',' || c == u';' || c == u'；';
}

// What a word after the food's own name makes of it: 花生 is the food, 花生酱 a product of it.
// A name that adds one of these (粉, 油, 酱, 汁, 淀粉, 罐头, 饼干, 糖 …) ranks after the plain one.
bool isProductCharacter(char16_t c) {
    static const std::u16string kProducts =
        u"粉油酱汁糖饼干酥糕汤酒茶膏罐面包丸丝条卷露精醋浆乳奶粥羹圆馅皮籽片冻脯蜜饮液";
    return kProducts.find(c) != std::u16string::npos;
}

}  // namespace

void NameIndex::squeeze() {
    entries_.shrink_to_fit();
    terms_.shrink_to_fit();
    units_.shrink_to_fit();
}

void NameIndex::clear() {
    entries_.clear();
    terms_.clear();
    units_.clear();
}

std::size_t NameIndex::bytes() const {
    return entries_.capacity() * sizeof(Entry) + terms_.capacity() * sizeof(Term) +
           units_.capacity() * sizeof(Unit);
}

void NameIndex::addTerm(QStringView text) {
    const CharacterTables& tables = this->tables();
    Term term{quint32(units_.size()), 0, 0, 0};
    bool inCore = true;
    for (QChar c : text) {
        const char16_t unit = searchUnit(tables, c.unicode());
        if (!unit) continue;
        if (unit == u'(') inCore = false;
        const quint16 set = tables.readingSet(unit);
        units_.push_back({unit});
        if (inCore) ++term.core;
        const CharacterTables::Readings& readings = tables.set(set);
        term.letters |= readings.letters | letterBit(unit);
        if (readings.usual < readings.syllables.size()) term.letters |= kHasRareReading;
    }
    term.units = quint16(units_.size() - term.firstUnit);
    if (term.units == 0) return;
    // Each term is matched alone; one already held for this entry is kept once.
    const Entry& entry = entries_.back();
    for (quint32 t = entry.firstTerm; t < terms_.size(); ++t) {
        const Term& other = terms_[t];
        if (other.units == term.units &&
            std::equal(units_.begin() + other.firstUnit,
                       units_.begin() + other.firstUnit + other.units,
                       units_.begin() + term.firstUnit,
                       [](const Unit& a, const Unit& b) { return a.ch == b.ch; })) {
            units_.resize(term.firstUnit);
            return;
        }
    }
    terms_.push_back(term);
    ++entries_.back().terms;
}

void NameIndex::append(qint64 id, const QString* name, const QString* otherNames,
                       const QStringList& more) {
    entries_.push_back({id, quint32(terms_.size()), 0});
    if (!name) return;  // never found, whatever its other names
    addTerm(*name);
    if (entries_.back().terms == 0) return;  // a name of spaces only: nothing to find it by
    const auto addOthers = [&](QStringView text) {
        qsizetype from = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i == text.size() || isOtherNameSeparator(text[i])) {
                if (i > from) addTerm(text.mid(from, i - from));
                from = i + 1;
            }
        }
    };
    if (otherNames) addOthers(*otherNames);
    for (const QString& other : more) addOthers(other);
}

// The typed keys against the characters of one term after another. Whether the keys from
// one position on can follow the characters from one position on does not depend on where
// the match began, so each failure is remembered for the term: every pair of positions is
// tried once, however many readings its characters have and however the keys could be cut
// into them. A success gives the character after the last one matched.
struct NameIndex::Match {
    enum Level { Usual, Rare, Forgiving };
    Match(const CharacterTables& t, const char16_t* from, const char16_t* to)
        : tables(t), keys(from), keysEnd(to) {}
    const CharacterTables& tables;
    const char16_t* keys;
    const char16_t* keysEnd;
    Level level = Usual;
    int slips = 0;                // letters that may be slipped, swapped, missing or extra
    std::vector<quint32> failed;  // by key, character position and slips left: a stamp
    quint32 stamp = 0;
    const Unit* units = nullptr;
    const Unit* unitsEnd = nullptr;
    std::size_t width = 0;
    int cuts = 0;  // readings the last match took cut short, not counting the last one typed
    // For each key that is a character, the reading sets that sound like it (forgiving only).
    std::vector<std::vector<bool>> alike;

    bool soundsLike(const char16_t* key, quint16 set) const {
        const std::vector<bool>& sets = alike[std::size_t(key - keys)];
        return set < sets.size() && sets[set];
    }

    void begin(const Unit* from, const Unit* to) {
        units = from;
        unitsEnd = to;
        width = std::size_t(to - from) + 1;
        const std::size_t size = std::size_t(keysEnd - keys + 1) * width * 2;
        if (failed.size() < size) failed.resize(size, 0);
        if (++stamp == 0) {  // after 2^32 terms: forget the old stamps
            std::fill(failed.begin(), failed.end(), 0);
            stamp = 1;
        }
    }

    // Keys [key, key + n) against the syllable whole, with one letter slipped (another in its
    // place), swapped with the next, missing or extra: the keys the slip takes, or 0.
    std::size_t slipped(const char16_t* key, const std::string& s) const {
        const std::size_t left = std::size_t(keysEnd - key);
        const std::size_t n = s.size();
        const auto same = [&](std::size_t k, std::size_t i) { return key[k] == char16_t(s[i]); };
        if (left >= n) {
            std::size_t differ = 0;
            for (std::size_t i = 0; i < n; ++i) differ += same(i, i) ? 0 : 1;
            if (differ == 1) return n;
            for (std::size_t i = 0; i + 1 < n; ++i) {
                if (same(i, i + 1) && same(i + 1, i)) {
                    bool rest = true;
                    for (std::size_t j = 0; j < n && rest; ++j)
                        if (j != i && j != i + 1) rest = same(j, j);
                    if (rest) return n;
                }
            }
        }
        // An extra key inside the syllable.
        if (left >= n + 1) {
            for (std::size_t skip = 1; skip < n; ++skip) {
                bool ok = true;
                for (std::size_t i = 0, k = 0; i < n && ok; ++i, ++k) {
                    if (k == skip) ++k;
                    ok = same(k, i);
                }
                if (ok) return n + 1;
            }
        }
        // A key left out inside the syllable (left out at its end is a syllable cut short).
        if (n >= 3 && left >= n - 1) {
            for (std::size_t gap = 1; gap + 1 < n; ++gap) {
                bool ok = true;
                for (std::size_t i = 0, k = 0; i < n && ok; ++i) {
                    if (i == gap) continue;
                    ok = same(k++, i);
                }
                if (ok) return n - 1;
            }
        }
        return 0;
    }

    const Unit* at(const char16_t* key, const Unit* unit, int slipsLeft) {
        if (key == keysEnd) return unit;
        if (unit == unitsEnd) return nullptr;
        quint32& seen = failed[(std::size_t(key - keys) * width + std::size_t(unit - units)) * 2 +
                               std::size_t(slipsLeft)];
        if (seen == stamp) return nullptr;
        if (*key == unit->ch) {
            if (const Unit* end = at(key + 1, unit + 1, slipsLeft)) return end;
        }
        const quint16 set = tables.readingSet(unit->ch);
        if (isLetter(*key) && set) {
            const CharacterTables::Readings& r = tables.set(set);
            const auto tryReading = [&](const std::string& syllable) -> const Unit* {
                // Whole or cut short; the longest first.
                std::size_t n = 0;
                while (n < syllable.size() && key + n < keysEnd && key[n] == char16_t(syllable[n]))
                    ++n;
                for (; n > 0; --n) {
                    if (const Unit* end = at(key + n, unit + 1, slipsLeft)) {
                        // A reading cut short before the last key: initials, not full pinyin.
                        if (n < syllable.size() && key + n < keysEnd) ++cuts;
                        return end;
                    }
                }
                if (slipsLeft > 0 && syllable.size() >= kSlipIn) {
                    if (const std::size_t taken = slipped(key, syllable)) {
                        if (const Unit* end = at(key + taken, unit + 1, slipsLeft - 1)) return end;
                    }
                }
                return nullptr;
            };
            const std::size_t readings = level == Rare ? r.syllables.size() : r.usual;
            for (std::size_t i = 0; i < readings; ++i) {
                if (const Unit* end = tryReading(r.syllables[i])) return end;
            }
            if (level == Forgiving) {
                for (const std::string& f : r.forgiving) {
                    if (const Unit* end = tryReading(f)) return end;
                }
            }
        } else if (level == Forgiving && !isLetter(*key) && set && soundsLike(key, set)) {
            if (const Unit* end = at(key + 1, unit + 1, slipsLeft)) return end;
        }
        seen = stamp;
        return nullptr;
    }

    // Whether a match can begin at this character: the first key is it, or starts one of
    // its readings (or, forgiving, sounds like it).
    bool mayBegin(const Unit& u, quint32 firstKeyBit) const {
        if (u.ch == *keys) return true;
        const quint16 set = tables.readingSet(u.ch);
        const CharacterTables::Readings& r = tables.set(set);
        switch (level) {
            case Usual:
                return r.initials & firstKeyBit;
            case Rare:
                return r.rareInitials & firstKeyBit;
            case Forgiving:
                // The forgiving forms begin with the letter the reading begins with.
                return firstKeyBit ? (r.initials & firstKeyBit) != 0 : soundsLike(keys, set);
        }
        return false;
    }
};

namespace {

// The group and the place within it of a match of units [from, to) in a term of `units`
// characters whose name proper (without its bracketed qualifiers) is the first `core`.
template <typename Unit>
std::pair<quint8, quint8> placeOf(const Unit* chars, std::size_t from, std::size_t to,
                                  std::size_t units, std::size_t core, bool otherName) {
    const quint8 other = otherName ? 1 : 0;
    if (from == 0 && to == units) return {0, quint8(0 + 2 * other)};
    // The whole name proper, with or without qualifiers of the text's own: 籼米(台中籼10号)
    // typed finds 籼米(台中籼10号)(2024年采样) as the same food.
    if (from == 0 && to >= core) return {0, quint8(1 + 2 * other)};
    if (from >= core) return {3, other};
    // Chinese names end in what the thing is: 白皮红薯 is a 红薯, 红薯淀粉 a starch.
    if (to >= core) return {1, quint8(0 + other)};
    for (std::size_t i = to; i < core; ++i) {
        if (isProductCharacter(chars[i].ch)) return {2, other};
    }
    return {1, quint8(2 + other)};
}

// How well one entry matched, as one number (smaller is better) so that sorting many
// matches stays cheap: how it matched (the characters or usual readings, a rare reading,
// forgiving input), its group (equal; plain; made from it; only in a qualifier), whole
// readings before readings cut short (yumi is 玉米 before 圆米, yu…mi), how often
// and how lately this user logged it, the name before an other name and a whole match before
// a cut one, the length of the name, and last the entry's place, which is 编号 order.
quint64 rankOf(int level, int group, bool cut, double logged, int within, int length,
               std::size_t entry) {
    const quint64 loggedRank = 0xFFFF - quint64(std::clamp(logged * 100.0, 0.0, double(0xFFFF)));
    return quint64(level) << 62 | quint64(group) << 60 | quint64(cut) << 59 | loggedRank << 43 |
           quint64(within) << 41 | quint64(std::min(length, 511)) << 32 | quint64(entry);
}
// The length of a name for the ranking, in the 9 bits it has: the name proper, then its
// qualifiers (西兰花(2021年采样) before 冷冻西兰花, 橙子 before 甜橙(普遍系)).
int lengthKey(int core, int units) {
    return std::min(core, 31) << 4 | std::min(units - core, 15);
}
constexpr quint64 kEntryBits = 0xFFFFFFFFULL;
constexpr quint64 kLoggedBits = 0xFFFFULL << 43;

quint64 unitsHash(const char16_t* chars, std::size_t n) {
    quint64 h = 1469598103934665603ULL;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ chars[i]) * 1099511628211ULL;
    return h;
}

}  // namespace

quint64 NameIndex::keyOf(const QString& name) const {
    const CharacterTables& tables = this->tables();
    std::u16string units;
    for (QChar c : name) {
        if (const char16_t u = searchUnit(tables, c.unicode())) units.push_back(u);
    }
    return unitsHash(units.data(), units.size());
}

QString NameIndex::otherNameOf(const SearchHit& hit) const {
    if (hit.term == 0) return {};
    // The entries are in 编号 order.
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), hit.id,
                                     [](const Entry& e, qint64 id) { return e.id < id; });
    if (at == entries_.end() || at->id != hit.id || hit.term >= at->terms) return {};
    const Term& term = terms_[at->firstTerm + hit.term];
    QString name;
    name.reserve(term.units);
    for (quint16 i = 0; i < term.units; ++i) name.append(QChar(units_[term.firstUnit + i].ch));
    return name;
}

QList<SearchHit> NameIndex::find(const QString& text, const LoggedItems* logged, qsizetype enough,
                                 qsizetype ordered) const {
    QList<SearchHit> found;
    if (text.isEmpty()) {
        for (const Entry& e : entries_) {
            if (e.terms) found.append(SearchHit{e.id, {}});
        }
        return found;
    }
    const CharacterTables& tables = this->tables();
    std::u16string keys;
    quint32 keyLetters = 0;
    for (QChar c : text) {
        if (const char16_t unit = searchUnit(tables, c.unicode())) {
            keys.push_back(unit);
            keyLetters |= letterBit(unit);
        }
    }
    if (keys.empty() || keys.size() > kLongestKeys) return found;
    const bool hasLetters = keyLetters != 0;
    const std::size_t letterKeys = std::size_t(
        std::count_if(keys.begin(), keys.end(), [](char16_t c) { return isLetter(c); }));

    const bool anyLogged = logged && !logged->isEmpty();
    std::vector<quint64> ranked;
    std::vector<quint16> bestTerm(entries_.size(), 0);
    std::vector<bool> taken(entries_.size(), false);
    std::vector<char16_t> chars;
    Match match(tables, keys.data(), keys.data() + keys.size());
    const quint32 firstKeyBit = letterBit(keys[0]);

    const auto pass = [&](Match::Level level) {
        match.level = level;
        if (level == Match::Forgiving) {
            match.alike.assign(keys.size(), {});
            for (std::size_t k = 0; k < keys.size(); ++k) {
                if (isLetter(keys[k])) continue;
                const quint16 keySet = tables.readingSet(keys[k]);
                std::vector<bool>& sets = match.alike[k];
                sets.assign(tables.setCount(), false);
                for (quint16 n = 1; n < tables.setCount(); ++n)
                    sets[n] = tables.soundAlike(keySet, n);
            }
        }
        match.slips = level == Match::Forgiving && letterKeys >= kSlipFrom ? 1 : 0;
        for (std::size_t e = 0; e < entries_.size(); ++e) {
            if (taken[e]) continue;
            const Entry& entry = entries_[e];
            std::optional<quint64> best;
            for (quint16 t = 0; t < entry.terms; ++t) {
                const Term& term = terms_[entry.firstTerm + t];
                if (term.units < 1) continue;
                // A rare reading can only help a term that has a character with one.
                if (level == Match::Rare && !(term.letters & kHasRareReading)) continue;
                // Every letter typed must be one the term can be typed with; a slip may bring
                // one letter of its own.
                if (hasLetters) {
                    // Forgiving forms may add h (zh for z), g (ang for an) and u (u for ü).
                    const quint32 letters =
                        level == Match::Forgiving ? term.letters | kForgivenLetters : term.letters;
                    const quint32 missing = keyLetters & ~letters;
                    if (level != Match::Forgiving ? missing != 0
                                                  : std::popcount(missing) > match.slips)
                        continue;
                }
                const Unit* first = units_.data() + term.firstUnit;
                const Unit* end = first + term.units;
                match.begin(first, end);
                for (const Unit* u = first; u < end; ++u) {
                    if (!match.mayBegin(*u, firstKeyBit)) continue;
                    match.cuts = 0;
                    const Unit* to = match.at(match.keys, u, match.slips);
                    if (!to) continue;
                    const auto [group, within] =
                        placeOf(first, std::size_t(u - first), std::size_t(to - first), term.units,
                                term.core, t > 0);
                    // Among matches alike, the shorter name first: the food itself before
                    // its kinds, whichever of its names matched.
                    const Term& name = terms_[entry.firstTerm];
                    const quint64 r = rankOf(level, group, match.cuts > 0, 0.0, within,
                                             lengthKey(name.core, name.units), e);
                    if (!best || r < *best) {
                        best = r;
                        bestTerm[e] = t;
                    }
                }
            }
            if (!best) continue;
            if (anyLogged) {
                const Term& name = terms_[entry.firstTerm];
                chars.resize(name.units);
                for (quint16 i = 0; i < name.units; ++i) chars[i] = units_[name.firstUnit + i].ch;
                const double weight = logged->value(unitsHash(chars.data(), name.units), 0.0);
                *best =
                    (*best & ~kLoggedBits) | (rankOf(0, 0, false, weight, 0, 0, 0) & kLoggedBits);
            }
            taken[e] = true;
            ranked.push_back(*best);
        }
    };
    pass(Match::Usual);
    if (hasLetters) pass(Match::Rare);
    if (qsizetype(ranked.size()) < enough) pass(Match::Forgiving);

    if (ordered < 0 || std::size_t(ordered) >= ranked.size()) {
        std::sort(ranked.begin(), ranked.end());
    } else if (ordered > 0) {
        std::partial_sort(ranked.begin(), ranked.begin() + ordered, ranked.end());
    }
    found.reserve(qsizetype(ranked.size()));
    for (const quint64 r : ranked) {
        const std::size_t e = std::size_t(r & kEntryBits);
        found.append(SearchHit{entries_[e].id, bestTerm[e]});
    }
    return found;
}

}  // namespace tarvelo
