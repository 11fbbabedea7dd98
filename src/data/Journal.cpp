#include "data/Journal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace tarvelo {

namespace {

constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr int kJournalHeader = 28;  // magic, records, nonce, pages, sector size, page size
constexpr int kDatabaseHeader = 100;
constexpr int kChangeCounter = 24;  // in the database header, page 1's first bytes

quint32 bigEndian(const QByteArray& bytes, int at) {
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

QString journalPath(const QString& databasePath) {
    return databasePath + QStringLiteral("-journal");
}

}  // namespace

JournalFit journalFit(const QString& databasePath) {
    QFile journal(journalPath(databasePath));
    if (!journal.open(QIODevice::ReadOnly)) return JournalFit::None;
    const QByteArray bytes = journal.readAll();
    const QByteArray magic(reinterpret_cast<const char*>(kJournalMagic), 8);
    if (bytes.size() < kJournalHeader || !bytes.startsWith(magic)) {
        return JournalFit::None;  // SQLite finds nothing to play in it
    }
    if (!QFileInfo::exists(databasePath)) return JournalFit::Foreign;

    QFile database(databasePath);
    if (!database.open(QIODevice::ReadOnly)) return JournalFit::Unknown;
    const QByteArray page1 = database.read(kDatabaseHeader);
    if (page1.size() < kDatabaseHeader || !page1.startsWith("SQLite format 3")) {
        return JournalFit::Unknown;  // the open will say what the file is
    }
    const int stored =
        (static_cast<unsigned char>(page1[16]) << 8) | static_cast<unsigned char>(page1[17]);
    const qint64 pageSize = stored == 1 ? 65536 : stored;
    const qint64 sector = bigEndian(bytes, 20);
    if (bigEndian(bytes, 24) != pageSize) return JournalFit::Foreign;
    if (sector < kJournalHeader || sector > 65536) return JournalFit::Unknown;

    // The pages as they were before the cut save, segment by segment (a header, then its
    // records, the next header at the next sector).
    const qint64 recordSize = 4 + pageSize + 4;
    bool playChangesNothing = true;
    for (qint64 at = 0; at + kJournalHeader <= bytes.size() && bytes.mid(at, 8) == magic;) {
        qint64 records = bigEndian(bytes, at + 8);
        qint64 record = at + sector;
        if (records == 0 || records == 0xffffffff) records = (bytes.size() - record) / recordSize;
        for (qint64 i = 0; i < records && record + recordSize <= bytes.size(); ++i) {
            const quint32 page = bigEndian(bytes, record);
            const QByteArray before = bytes.mid(record + 4, pageSize);
            if (page == 1) {
                // Page 1 carries the file's change counter: as it was, or one more once the
                // save had begun to write the file.
                const quint32 was = bigEndian(before, kChangeCounter);
                const quint32 now = bigEndian(page1, kChangeCounter);
                return now == was || now == was + 1 ? JournalFit::Belongs : JournalFit::Foreign;
            }
            if (page >= 1 && database.seek((page - 1) * pageSize) &&
                database.read(pageSize) != before) {
                playChangesNothing = false;
            }
            record += recordSize;
        }
        at = ((record + sector - 1) / sector) * sector;
    }
    // Without page 1 the counter cannot tell. A journal whose pages the file still holds
    // changes nothing when played; otherwise it may be this file's, cut after some of its
    // pages were written, or another's.
    return playChangesNothing ? JournalFit::Belongs : JournalFit::Unknown;
}

QString moveJournalAside(const QString& databasePath) {
    const QString aside = journalPath(databasePath) + QStringLiteral(".stale-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return QFile::rename(journalPath(databasePath), aside) ? aside : QString();
}

}  // namespace tarvelo
