#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <string>
#include <vector>

namespace tarvelo {

class DatabaseConnection;

// What the search knows of Chinese characters: the readings of each one, as typed (no tones,
// ü as v), and the simplified form of a traditional one. Both tables are made by the
// catalogue build from Unicode's Unihan data and OpenCC, and shipped as resources.
class CharacterTables {
public:
    // The shipped tables, read once, on first use.
    static const CharacterTables& shipped();

    // From the two files' texts: "字<TAB>读音 读音…" and "繁体<TAB>简体", each after a header.
    CharacterTables(const QByteArray& readings, const QByteArray& simplified);

    char16_t simplified(char16_t c) const { return simplified_[c]; }
    // The readings of c (empty for a character without any), and the letters they start
    // with as a bit mask (bit 0: a).
    struct Readings {
        std::vector<std::string> syllables;
        quint32 initials = 0;
        quint32 letters = 0;
    };
    const Readings& readings(char16_t c) const { return sets_[setOf_[c]]; }
    quint16 readingSet(char16_t c) const { return setOf_[c]; }
    const Readings& set(quint16 n) const { return sets_[n]; }

private:
    std::vector<char16_t> simplified_;  // by UTF-16 unit; itself where there is no other form
    std::vector<quint16> setOf_;        // by UTF-16 unit; 0 is the empty set
    std::vector<Readings> sets_;
};

// The names of one catalogue (foods with their aliases, or exercises) held in memory with the
// pinyin of each character, so that a search reads no table: a scan of the names in SQL
// costs more than a frame on a large file. Entries are kept in 编号 order.
class NameIndex {
public:
    // Without tables, the shipped ones, read when the first name is added.
    NameIndex() = default;
    explicit NameIndex(const CharacterTables& tables) : tables_(&tables) {}

    // A row of the catalogue; a row without a name (NULL) is never found, nor a missing
    // alias.
    void append(qint64 id, const QString* name, const QString* alias);
    void clear();
    qsizetype size() const { return entries_.size(); }
    qint64 lastId() const { return entries_.empty() ? 0 : entries_.back().id; }

    // The 编号 of every entry the text finds, best match first: the name is the text, starts
    // with it, contains it; then the alias contains it; then the pinyin of the name is the
    // typed letters, starts with them, contains them. Within a group in 编号 order. A
    // traditional character finds its simplified form; pinyin ignores case and spaces and
    // takes v for ü, and each character may be typed as any of its readings, whole or cut
    // short (its initial), or as itself. An empty text finds every entry with a name.
    QList<qint64> find(const QString& text) const;

private:
    struct Unit {
        char16_t ch;  // the simplified character, or a Latin letter in lower case
        quint16 set;  // its readings
    };
    struct Entry {
        qint64 id;
        QString name;
        QString alias;
        bool named;
        bool aliased;
        quint32 letters;  // every letter the name can be typed with
        quint32 firstUnit;
        quint32 unitCount;
    };
    const CharacterTables& tables() const {
        return tables_ ? *tables_ : CharacterTables::shipped();
    }
    struct Match;  // the typed keys against one name after another

    const CharacterTables* tables_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<Unit> units_;
};

}  // namespace tarvelo
