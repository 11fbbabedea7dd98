#include "app/DatabaseFile.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include "backup/Backup.h"
#include "data/Clock.h"
#include "data/IndexRebuild.h"
#include "data/Schema.h"
#include "data/WriteFailure.h"
#include "ui/Messages.h"

namespace tarvelo {

DatabaseFile::DatabaseFile(const Settings& settings, QWidget* window)
    : QObject(nullptr), settings_(settings), window_(window) {
    // A file-size limit makes a write fail and say so, rather than end the program.
    failWritesPastTheSizeLimit();
}

void DatabaseFile::open(const QString& path) {
    db_.setJournalQuestion([](const QString& file) {
        const QString question =
            QStringLiteral(
                "数据库文件“%"
                "1”旁有一个日志文件，是一次中断的保存留下的，但无法确定它属于这个文件。\n"
                "放回：撤销那次中断的保存，文件回到保存前的样子（日志文件若属于别的文件，会损坏此文"
                "件）。\n"
                "移开：文件保持现在的样子，日志文件改名保存在旁边。")
                .arg(file);
        const QString moveAside = QStringLiteral("移开");
        return askChoice(nullptr, question, {moveAside, QStringLiteral("放回")}) == moveAside;
    });
    // The program's own place makes its file without a word at the first start; a file the
    // settings name may be on a disk that is not mounted, so its making is asked about.
    if (settings_.databasePath.isEmpty()) {
        db_.setCreationQuestion({});
    } else {
        db_.setCreationQuestion([](const QString& file) {
            const QString question =
                QStringLiteral(
                    "设置文件 tarvelo.ini 所指的数据库文件“%1”不存在。\n"
                    "它若在一块还没有接上的磁盘上，请选“不创建”，接上磁盘后再启动程序。\n"
                    "创建：在这个位置新建一个数据库文件，其中只有程序自带的食物和运动资料。")
                    .arg(file);
            const QString create = QStringLiteral("创建");
            return askChoice(nullptr, question, {QStringLiteral("不创建"), create}) == create;
        });
    }
    // What a copy cut short by the end of an earlier run left is of no use to anyone.
    removeLeftoverCopies(path);
    db_.openDatabase(path);
    // A file opened for writing is copied before anything is written to it: beside the
    // window, on the check's thread, with every change waiting for it.
    if (db_.isOpen() && db_.openProblem().isEmpty()) makeTodaysBackup();
    // Busy or damaged in use: said when it happens, beside the action's own message.
    db_.setTroubleReporter([this](const QString& text) { showMessage(window_, text); });
    if (!db_.openNotice().isEmpty()) {
        showMessage(nullptr, QStringLiteral("数据库文件“%1”：%2。").arg(path, db_.openNotice()));
    }
    if (db_.openProblem().isEmpty()) return;
    if (db_.isOpen()) {
        showMessage(nullptr, QStringLiteral("数据库文件“%1”：%2。").arg(path, db_.openProblem()));
        return;
    }
    QString text =
        QStringLiteral("无法使用数据库文件“%1”：%2。\n程序将照常打开，但不会显示或保存任何数据")
            .arg(path, db_.openProblem());
    if (!db_.missing()) {
        text += QStringLiteral("，该文件保持原样未被改动。");
    } else if (!settings_.databasePath.isEmpty()) {
        text += QStringLiteral(
            "。请检查设置文件 tarvelo.ini 中 [database] path 所写的路径，或接上文件所在的磁盘后"
            "再启动程序。");
    } else {
        text += u'。';
    }
    showMessage(nullptr, text);
}

void DatabaseFile::makeTodaysBackup() {
    const QString path = db_.path();
    const QDate today = clock::today();
    // A file made just now is copied in no time, and has nothing to check.
    if (db_.created()) {
        tellBackup(makeDailyBackup(db_.handle(), path, today));
        return;
    }
    if (!dailyBackupDue(db_.handle(), path, today)) return;
    // A large file takes a while to copy: the window comes up meanwhile, and its first change
    // waits for the copy.
    db_.workBeforeAnyChange(
        [this, path, today](sqlite3* reader) {
            const DailyBackup backup = copyTheDay(reader, path, today);
            QMetaObject::invokeMethod(
                this, [this, backup] { tellBackup(backup); }, Qt::QueuedConnection);
        },
        [this] {
            // What waited in memory for the copy (a login's figures) may be stored now,
            // unless the check of the whole file is still to say its verdict.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!db_.checkUnderWay()) emit writesAllowed();
                },
                Qt::QueuedConnection);
        });
}

void DatabaseFile::tellBackup(const DailyBackup& backup) {
    // Over the window once it shows; on its own before.
    QWidget* parent = window_ && window_->isVisible() ? window_ : nullptr;
    // A copy found damaged says the file is: the check of the whole file tells that, and how
    // it may be mended.
    if (!backup.problem.isEmpty() && !backup.damaged) {
        showMessage(parent, QStringLiteral("今天的自动备份没有做成：%1。\n数据库文件没有受影响，"
                                           "下次启动时会再试。")
                                .arg(backup.problem));
    }
    if (!backup.weeklyProblem.isEmpty()) {
        showMessage(parent, QStringLiteral("今天的自动备份已做好，但本周的备份没有做成：%1。\n"
                                           "下次启动时会再试。")
                                .arg(backup.weeklyProblem));
    }
    if (!backup.keptAside.isEmpty()) {
        showMessage(parent,
                    QStringLiteral("今天的自动备份比以前的备份少了用户或天数。以前的备份没有按时"
                                   "删除，另外保留为：\n%1\n（这样保留的备份最多 4 份，更早的会被"
                                   "删除。）")
                        .arg(backup.keptAside.join(u'\n')));
    }
}

void DatabaseFile::checkWholeFile() {
    db_.startPageCheck(
        [this](const QString& problem) {
            // Told on the window's own thread, whatever the user is doing there.
            QMetaObject::invokeMethod(
                this, [this, problem] { reportDamage(problem); }, Qt::QueuedConnection);
        },
        [this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    addMissingIndexes(db_);
                    emit writesAllowed();
                },
                Qt::QueuedConnection);
        });
}

void DatabaseFile::reportDamage(const QString& problem) {
    if (!db_.indexesMendable()) {
        db_.markDamaged(problem);  // the trouble reporter tells the user
        return;
    }
    const QString path = db_.path();
    const QString question =
        QStringLiteral(
            "检查数据库文件“%1”时发现：%2。\n"
            "索引是程序查找记录用的目录，数据表里的记录都在；但目录与数据表对不上时，有的记录"
            "会查不到（例如某天的日记显示为空），保存时还会重复写入。在修好之前，程序不向这个文"
            "件写入任何内容。\n\n"
            "重建索引：先把文件原样另存一份副本放在它旁边，再按数据表重建索引，然后重新检查整个"
            "文件。\n"
            "不重建：文件保持原样，此后的修改都无法保存。\n\n"
            "现在重建索引吗？")
            .arg(path, problem);
    const QString rebuild = QStringLiteral("重建索引");
    if (askChoice(window_, question, {rebuild, QStringLiteral("不重建")}) != rebuild) {
        db_.markDamaged(QStringLiteral("%1；索引没有重建，下次启动时会再次询问").arg(problem));
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const IndexRebuild rebuilt = db_.rebuildIndexes();
    QGuiApplication::restoreOverrideCursor();
    if (!rebuilt.done) {
        const QString copy =
            rebuilt.copy.isEmpty()
                ? QString()
                : QStringLiteral("（重建前另存的副本“%1”已保留）").arg(rebuilt.copy);
        db_.markDamaged(QStringLiteral("%1；重建索引没有成功：%2，文件保持原样%3")
                            .arg(problem, rebuilt.problem, copy));
        return;
    }
    showMessage(window_,
                QStringLiteral("数据库文件“%1”的索引已重建，重新检查整个文件完好，修改可以照常"
                               "保存。\n重建前的文件已原样另存为“%2”。")
                    .arg(path, rebuilt.copy));
    addMissingIndexes(db_);  // as for any file found sound
    emit writesAllowed();
}

RestoreOutcome DatabaseFile::putInPlace(const RestoreCandidate& candidate) {
    const RestoreOutcome outcome = tarvelo::putInPlace(db_, candidate);
    emit replaced();
    checkWholeFile();
    return outcome;
}

}  // namespace tarvelo
