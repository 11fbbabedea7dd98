#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <string>
#include <vector>

namespace tarvelo {

// What the search knows of Chinese characters: the readings of each one, as typed (no tones,
// ü as v), the usual ones apart from those only old dictionaries give, and the simplified form
// of a traditional one. Both tables are made by the catalogue build from Unicode's Unihan data
// and OpenCC, and shipped as resources.
class CharacterTables {
public:
    // The shipped tables, read once, on first use.
    static const CharacterTables& shipped();

    // From the two files' texts: "字<TAB>读音 读音…[<TAB>罕用读音 …]" and "繁体<TAB>简体",
    // each after a header.
    CharacterTables(const QByteArray& readings, const QByteArray& simplified);

    char16_t simplified(char16_t c) const { return simplified_[c]; }
    // The readings of c (empty for a character without any): the usual ones first, then the
    // rare; the forgiving forms input methods accept (zh typed z, ang typed an, ü typed u)
    // after them. Each with the letters they start with and hold as bit masks (bit 0: a).
    struct Readings {
        std::vector<std::string> syllables;  // usual, then rare
        std::vector<std::string> forgiving;  // the usual ones as a careless typist types them
        std::size_t usual = 0;
        quint32 initials = 0;      // of the usual readings
        quint32 rareInitials = 0;  // of every reading
        quint32 letters = 0;       // of every reading
    };
    const Readings& readings(char16_t c) const { return sets_[setOf_[c]]; }
    quint16 readingSet(char16_t c) const { return setOf_[c]; }
    const Readings& set(quint16 n) const { return sets_[n]; }
    quint16 setCount() const { return quint16(sets_.size()); }
    // Whether two reading sets share a usual reading: 旦 typed for 蛋.
    bool soundAlike(quint16 a, quint16 b) const;

private:
    std::vector<char16_t> simplified_;  // by UTF-16 unit; itself where there is no other form
    std::vector<quint16> setOf_;        // by UTF-16 unit; 0 is the empty set
    std::vector<Readings> sets_;
};

// What a user logged before, by item name (NameIndex::keyOf the name): a weight that grows
// with how often and how lately.
using LoggedItems = QHash<quint64, double>;

// One item a search found: its 编号 and which of its names matched (0: the name itself, else
// an other name, which NameIndex::otherNameOf gives), so the list can say why it is there.
struct SearchHit {
    qint64 id = 0;
    quint16 term = 0;
    bool operator==(const SearchHit&) const = default;
};

// The names of one catalogue (foods with their other names, or exercises) held in memory with
// the pinyin of each character, so that a search reads no table: a scan of the names in SQL
// costs more than a frame on a large file. Held compactly: every name and other name is a run
// of characters in one shared array, each character with the number of its reading set; no
// entry owns a string of its own. Entries are kept in 编号 order.
class NameIndex {
public:
    // Without tables, the shipped ones, read when the first name is added.
    NameIndex() = default;
    explicit NameIndex(const CharacterTables& tables) : tables_(&tables) {}

    // A row of the catalogue; a row without a name (NULL) is never found. The other names are
    // one text of names separated by 、 (or ，, ;), as 别名 holds them; `more` are further other
    // names kept beside the catalogue. An other name equal to the name is kept once.
    void append(qint64 id, const QString* name, const QString* otherNames,
                const QStringList& more = {});
    void clear();
    // Gives back what growing left over, once every name is held.
    void squeeze();
    qsizetype size() const { return qsizetype(entries_.size()); }
    qint64 lastId() const { return entries_.empty() ? 0 : entries_.back().id; }
    // The key of a name in LoggedItems: the same for the name as the index holds it.
    quint64 keyOf(const QString& name) const;
    // What the index holds, in bytes, for the benchmark.
    std::size_t bytes() const;

    // The entries the text finds, best first (see README, "Search"): by how it matched (the
    // characters or their usual readings, then a rare reading, then forgiving input), then
    // a name or other name equal to the text, the plain item before what is made of it, what
    // this user logged more often and more lately, the name before an other name, shorter
    // names, 编号. A traditional character finds its simplified form; pinyin ignores case and
    // spaces and takes v for ü; each character may be typed as any of its readings, whole or
    // cut short, or as itself. Forgiving input (z for zh, an for ang, u for ü, a character of
    // the same sound, one slipped, swapped, missing or extra letter in full pinyin) is tried
    // only when the rest finds less than `enough`. An empty text finds every entry with a name.
    // Only the first `ordered` hits need be in that order (-1: all of them); the rest follow
    // them in no order, which spares sorting tens of thousands for the first page.
    QList<SearchHit> find(const QString& text, const LoggedItems* logged = nullptr,
                          qsizetype enough = 10, qsizetype ordered = -1) const;
    // The other name a hit was found by; empty when it was found by its name.
    QString otherNameOf(const SearchHit& hit) const;

private:
    // The simplified character, or a Latin letter in lower case; its readings are the
    // character tables' set for it, shared by every name that holds it.
    struct Unit {
        char16_t ch;
    };
    struct Term {
        quint32 firstUnit;
        quint16 units;
        quint16 core;     // units before the first bracket: the name without its qualifiers
        quint32 letters;  // every letter the term can be typed with
    };
    struct Entry {
        qint64 id;
        quint32 firstTerm;
        quint16 terms;  // the name first, then the other names
    };
    const CharacterTables& tables() const {
        return tables_ ? *tables_ : CharacterTables::shipped();
    }
    void addTerm(QStringView text);
    struct Match;  // the typed keys against one name after another

    const CharacterTables* tables_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<Term> terms_;
    std::vector<Unit> units_;
};

}  // namespace tarvelo
