#include "data/Database.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "data/Catalogue.h"
#include "data/Numbers.h"
#include "data/PageCheck.h"
#include "data/Schema.h"

namespace tarvelo {

// ---------------------------------------------------------------- RecordSet

RecordSet::RecordSet(RecordSet&& other) noexcept
    : statement_(other.statement_), hasRow_(other.hasRow_) {
    other.statement_ = nullptr;
    other.hasRow_ = false;
}

RecordSet& RecordSet::operator=(RecordSet&& other) noexcept {
    if (this != &other) {
        closeRecordSet();
        statement_ = other.statement_;
        hasRow_ = other.hasRow_;
        other.statement_ = nullptr;
        other.hasRow_ = false;
    }
    return *this;
}

RecordSet::~RecordSet() {
    closeRecordSet();
}

void RecordSet::closeRecordSet() {
    if (statement_) sqlite3_finalize(statement_);
    statement_ = nullptr;
    hasRow_ = false;
}

void RecordSet::moveFirst() {
    if (!statement_) return;
    sqlite3_reset(statement_);
    step();
}

void RecordSet::moveNext() {
    if (!statement_ || !hasRow_) return;
    step();
}

void RecordSet::step() {
    hasRow_ = sqlite3_step(statement_) == SQLITE_ROW;
    // A finished walk lets go of its read transaction at once, so it never holds back
    // the commit of a statement that follows while the record set is still in scope.
    if (!hasRow_) sqlite3_reset(statement_);
}

int RecordSet::columnIndex(QStringView name) const {
    if (!statement_) return -1;
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
        if (name == QString::fromUtf8(sqlite3_column_name(statement_, i))) return i;
    }
    return -1;
}

QVariant RecordSet::readField(int column) const {
    if (!hasRow_ || column < 1 || column > sqlite3_column_count(statement_)) return {};
    const int i = column - 1;
    switch (sqlite3_column_type(statement_, i)) {
        case SQLITE_INTEGER:
            return QVariant::fromValue<qint64>(sqlite3_column_int64(statement_, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement_, i);
        case SQLITE_NULL:
            return {};
        default: {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, i));
            return QString::fromUtf8(bytes, sqlite3_column_bytes(statement_, i));
        }
    }
}

QVariant RecordSet::readField(QStringView name) const {
    if (!hasRow_) return {};
    const int i = columnIndex(name);
    return i < 0 ? QVariant() : readField(i + 1);
}

namespace {
QString fieldText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return numberToText(v.toDouble());
    return v.toString();
}
double fieldNumber(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0.0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong) return v.toDouble();
    return textToNumber(v.toString());
}
}  // namespace

QString RecordSet::text(QStringView name) const {
    return fieldText(readField(name));
}
QString RecordSet::text(int column) const {
    return fieldText(readField(column));
}
double RecordSet::number(QStringView name) const {
    return fieldNumber(readField(name));
}
double RecordSet::number(int column) const {
    return fieldNumber(readField(column));
}

// ---------------------------------------------------------------- DatabaseConnection

DatabaseConnection::DatabaseConnection() = default;

DatabaseConnection::~DatabaseConnection() {
    close();
}

void DatabaseConnection::close() {
    pageCheck_.reset();  // interrupted: it ends at once
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool DatabaseConnection::openDatabase(const QString& path) {
    close();
    path_ = path;
    problem_.clear();
    created_ = false;
    pagesUnread_ = false;
    damage_.clear();
    if (!QFileInfo::exists(path)) {
        if (!createNew(path)) return false;
        created_ = true;
    }
    return openExisting(path);
}

bool DatabaseConnection::createNew(const QString& path) {
    // Build the new file beside the real name and move it into place only when it is
    // complete, so a failure never leaves a half-made database behind.
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(temporary);
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        problem_ = QStringLiteral("无法在此位置创建数据库文件");
        return false;
    }
    db_ = db;
    const bool ok =
        runInTransaction([this] { return createSchema(*this) && insertShippedCatalogue(*this); });
    close();
    if (!ok || !QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        problem_ = QStringLiteral("无法创建数据库文件");
        return false;
    }
    return true;
}

namespace {
// Whether the file's header marks it as kept with a write-ahead log (as earlier versions
// left it): bytes 18 and 19 of the header are then both 2.
bool isWalFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header[18] == 2 && header[19] == 2;
}
}  // namespace

bool DatabaseConnection::openExisting(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        problem_ = QStringLiteral("文件无法读取");
        return false;
    }
    // A change needs the file and, for its journal, the folder: where either may not be
    // written, the file is only read, and nothing is ever made beside it.
    const bool folderWritable = QFileInfo(info.absolutePath()).isWritable();
    const bool readOnly = !info.isWritable() || !folderWritable;
    QByteArray name = QFile::encodeName(path);
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (!folderWritable && isWalFile(path) && !QFileInfo::exists(path + QStringLiteral("-wal"))) {
        // A logged file cannot be read without an index beside it, which this folder cannot
        // take. With no log beside it the file is whole, and nobody can change it here (a
        // change would need a log), so it is read as it stands.
        name = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    sqlite3* db = nullptr;
    // No CREATE flag: an existing file is never replaced.
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        problem_ = QStringLiteral("文件无法打开");
        return false;
    }
    db_ = db;
    sqlite3_busy_timeout(db_, 5000);

    // Look before touching anything: only reads until the file has proven to be ours.
    QString schemaProblem = checkSchema(*this);
    const bool logged = isWalFile(path);
    if (schemaProblem.isEmpty() && logged) {
        // Folding the log back into the file writes to it: read all of it first. A file is
        // folded once, so this wait comes once.
        schemaProblem = checkPages(db_).problem;
    }
    if (!schemaProblem.isEmpty()) {
        problem_ = schemaProblem;
        close();
        return false;
    }
    pagesUnread_ = !logged;
    if (!readOnly) {
        // A rollback journal with full sync: once a change is committed it is in this one
        // file, which a backup or a move then takes whole. A file kept with a write-ahead log
        // is folded back into itself here, its log and index removed.
        executeStatement("PRAGMA journal_mode=DELETE");
        executeStatement("PRAGMA synchronous=FULL");
    }
    if (readOnly || sqlite3_db_readonly(db_, "main") == 1) {
        problem_ = QStringLiteral("文件是只读的，修改将无法保存");
    }
    return true;
}

void DatabaseConnection::startPageCheck(std::function<void(const QString&)> onDamage) {
    if (!db_ || !pagesUnread_ || pageCheck_) return;
    pageCheck_ = std::make_unique<PageCheck>(path_, std::move(onDamage));
}

void DatabaseConnection::markDamaged(const QString& problem) {
    if (damage_.isEmpty()) damage_ = problem;
}

bool DatabaseConnection::damaged() const {
    return !damage_.isEmpty() || (pageCheck_ && !pageCheck_->finding().isEmpty());
}

bool DatabaseConnection::mayChangeFile() const {
    // A change made while the check still reads could land in a file about to be found
    // damaged: it waits for the verdict.
    if (pageCheck_) pageCheck_->verdict();
    return !damaged();
}

sqlite3_stmt* DatabaseConnection::prepare(std::string_view sql, const QVariantList& params) const {
    if (!db_) return nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
            SQLITE_OK ||
        !statement) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    // Every statement passes here: one that would change a damaged file does not run.
    if (!sqlite3_stmt_readonly(statement) && !mayChangeFile()) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (sqlite3_bind_parameter_count(statement) != params.size()) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params[i];
        int rc = SQLITE_OK;
        switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(statement, i + 1, value.toDouble());
                break;
            case QMetaType::UnknownType:
                rc = sqlite3_bind_null(statement, i + 1);
                break;
            default: {
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text(statement, i + 1, text.constData(), text.size(),
                                       SQLITE_TRANSIENT);
            }
        }
        if (rc != SQLITE_OK) {
            sqlite3_finalize(statement);
            return nullptr;
        }
    }
    return statement;
}

RecordSet DatabaseConnection::runQuery(std::string_view sql, const QVariantList& params) const {
    return RecordSet(prepare(sql, params));
}

bool DatabaseConnection::executeStatement(std::string_view sql, const QVariantList& params) {
    sqlite3_stmt* statement = prepare(sql, params);
    if (!statement) return false;
    int rc = sqlite3_step(statement);
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement);  // pragmas may answer with rows
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

bool DatabaseConnection::runInTransaction(const std::function<bool()>& work) {
    if (!executeStatement("BEGIN IMMEDIATE")) return false;
    if (work() && executeStatement("COMMIT")) return true;
    executeStatement("ROLLBACK");
    return false;
}

}  // namespace tarvelo
