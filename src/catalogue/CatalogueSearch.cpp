#include "catalogue/CatalogueSearch.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <map>

namespace tarvelo {

namespace {

constexpr int kUnits = 0x10000;
constexpr std::size_t kLongestKeys = 200;

bool isLetter(char16_t c) {
    return c >= u'a' && c <= u'z';
}

quint32 letterBit(char16_t c) {
    return isLetter(c) ? quint32(1) << (c - u'a') : 0;
}

QByteArray resource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a table file after its header, each split at its tab.
template <typename Row>
void forEachRow(const QByteArray& text, Row&& row) {
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0) continue;
        const QString character = QString::fromUtf8(line.left(tab));
        if (character.size() != 1) continue;  // only characters of one UTF-16 unit are matched
        row(character.at(0).unicode(), line.mid(tab + 1));
    }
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
    forEachRow(simplified, [&](char16_t traditional, const QByteArray& rest) {
        const QString to = QString::fromUtf8(rest);
        if (to.size() == 1) simplified_[traditional] = to.at(0).unicode();
    });
    // Many characters share their readings: each set is kept once.
    std::map<QByteArray, quint16> known;
    forEachRow(readings, [&](char16_t character, const QByteArray& rest) {
        auto [it, added] = known.try_emplace(rest, quint16(sets_.size()));
        if (added) {
            Readings set;
            for (const QByteArray& syllable : rest.split(' ')) {
                if (syllable.isEmpty()) continue;
                set.syllables.push_back(syllable.toStdString());
                set.initials |= letterBit(char16_t(syllable.at(0)));
                for (char c : syllable) set.letters |= letterBit(char16_t(c));
            }
            sets_.push_back(std::move(set));
        }
        setOf_[character] = it->second;
    });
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
    if (QChar(c).isSpace()) return 0;
    return tables.simplified(c);
}

}  // namespace

void NameIndex::clear() {
    entries_.clear();
    units_.clear();
}

void NameIndex::append(qint64 id, const QString* name, const QString* alias) {
    const CharacterTables& tables = this->tables();
    Entry entry{id,
                name ? *name : QString(),
                alias ? *alias : QString(),
                name != nullptr,
                alias != nullptr,
                0,
                quint32(units_.size()),
                0};
    for (QChar c : entry.name) {
        const char16_t unit = searchUnit(tables, c.unicode());
        if (!unit) continue;
        const quint16 set = tables.readingSet(unit);
        units_.push_back({unit, set});
        entry.letters |= tables.set(set).letters | letterBit(unit);
    }
    entry.unitCount = quint32(units_.size()) - entry.firstUnit;
    entries_.push_back(std::move(entry));
}

// The typed keys against the characters of one name after another. Whether the keys from
// one position on can follow the characters from one position on does not depend on where
// the match began, so each failure is remembered for the name: every pair of positions is
// tried once, however many readings its characters have and however the keys could be cut
// into them.
struct NameIndex::Match {
    const CharacterTables& tables;
    const char16_t* keys;
    const char16_t* keysEnd;
    std::vector<quint32> failed;  // by key and character position: the stamp of a failure
    quint32 stamp = 0;
    const Unit* units = nullptr;
    const Unit* unitsEnd = nullptr;
    std::size_t width = 0;
    bool toEnd = false;

    // A new name, or the same one matched to its end instead of in part.
    void begin(const Unit* from, const Unit* to, bool whole) {
        units = from;
        unitsEnd = to;
        width = std::size_t(to - from) + 1;
        toEnd = whole;
        const std::size_t size = std::size_t(keysEnd - keys + 1) * width;
        if (failed.size() < size) failed.resize(size, 0);
        if (++stamp == 0) {  // after 2^32 names: forget the old stamps
            std::fill(failed.begin(), failed.end(), 0);
            stamp = 1;
        }
    }

    bool at(const char16_t* key, const Unit* unit) {
        if (key == keysEnd) return !toEnd || unit == unitsEnd;
        if (unit == unitsEnd) return false;
        quint32& seen = failed[std::size_t(key - keys) * width + std::size_t(unit - units)];
        if (seen == stamp) return false;
        if (*key == unit->ch && at(key + 1, unit + 1)) return true;
        if (isLetter(*key) && unit->set) {
            // The character typed as one of its readings, whole or cut short; the longest
            // first.
            for (const std::string& syllable : tables.set(unit->set).syllables) {
                std::size_t n = 0;
                while (n < syllable.size() && key + n < keysEnd && key[n] == char16_t(syllable[n]))
                    ++n;
                for (; n > 0; --n) {
                    if (at(key + n, unit + 1)) return true;
                }
            }
        }
        seen = stamp;
        return false;
    }
};

QList<qint64> NameIndex::find(const QString& text) const {
    QList<qint64> found;
    if (text.isEmpty()) {
        for (const Entry& e : entries_) {
            if (e.named) found.append(e.id);
        }
        return found;
    }

    const CharacterTables& tables = this->tables();
    // The text as typed and in simplified characters; the keys for the pinyin.
    QString simplified = text;
    std::u16string keys;
    quint32 keyLetters = 0;
    for (QChar& c : simplified) {
        c = QChar(tables.simplified(c.unicode()));
        if (const char16_t unit = searchUnit(tables, c.unicode())) {
            keys.push_back(unit);
            keyLetters |= letterBit(unit);
        }
    }
    const bool otherForm = simplified != text;
    // Without a letter typed or a space left out, the keys say no more than the text. Nobody
    // types a name in pinyin longer than kLongestKeys.
    const bool byKeys = !keys.empty() && keys.size() <= kLongestKeys &&
                        (keyLetters != 0 || QStringView(keys) != QStringView(simplified));
    const char16_t* key = keys.data();
    const char16_t* keyEnd = key + keys.size();
    Match match{tables, key, keyEnd, {}, 0, nullptr, nullptr, 0, false};
    const auto fitsFirstKey = [&](const Unit& u) {
        return u.ch == keys[0] || (tables.set(u.set).initials & letterBit(keys[0]));
    };

    enum Group { Exact, Starts, Contains, Alias, KeysExact, KeysStart, KeysContain, Groups };
    std::array<QList<qint64>, Groups> groups;
    const auto has = [&](const QString& in, auto test) {
        return test(in, text) || (otherForm && test(in, simplified));
    };
    for (const Entry& e : entries_) {
        int group = Groups;
        if (e.named) {
            if (has(e.name, [](const QString& in, const QString& t) { return in == t; }))
                group = Exact;
            else if (has(e.name,
                         [](const QString& in, const QString& t) { return in.startsWith(t); }))
                group = Starts;
            else if (has(e.name,
                         [](const QString& in, const QString& t) { return in.contains(t); }))
                group = Contains;
        }
        // A row without a name shows nothing to choose, whatever its alias.
        if (group == Groups && e.named && e.aliased &&
            has(e.alias, [](const QString& in, const QString& t) { return in.contains(t); }))
            group = Alias;
        if (group == Groups && byKeys && e.unitCount > 0 && (keyLetters & ~e.letters) == 0) {
            const Unit* first = units_.data() + e.firstUnit;
            const Unit* end = first + e.unitCount;
            match.begin(first, end, true);
            if (fitsFirstKey(*first) && match.at(key, first)) {
                group = KeysExact;
            } else {
                match.begin(first, end, false);
            }
            if (group == Groups && fitsFirstKey(*first) && match.at(key, first)) {
                group = KeysStart;
            } else if (group == Groups) {
                for (const Unit* u = first + 1; u < end; ++u) {
                    if (fitsFirstKey(*u) && match.at(key, u)) {
                        group = KeysContain;
                        break;
                    }
                }
            }
        }
        if (group != Groups) groups[group].append(e.id);
    }
    for (const QList<qint64>& g : groups) found.append(g);
    return found;
}

}  // namespace tarvelo
