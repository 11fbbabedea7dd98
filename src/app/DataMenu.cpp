/*
 * Runs the backup, restore, CSV export and report actions of one menu against the connection held
 * by DatabaseFile. Backup, restore and export each go through checks and dialogs first, do the
 * long work under a ProgressShown and end with a message; leaving a dialog ends the action early.
 * Restore is the one that replaces the file in use: it stages a checked copy, asks, has the
 * unsaved work settled and only then lets DatabaseFile swap the files. Report only checks the
 * login and emits a signal.
 */
#include "app/DataMenu.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>

#include "app/DatabaseFile.h"
#include "app/ExportDialog.h"
#include "backup/Backup.h"
#include "backup/CsvExport.h"
#include "data/Clock.h"
#include "data/Session.h"
#include "data/WriteFailure.h"
#include "ui/FileChoice.h"
#include "ui/Messages.h"
#include "ui/ProgressShown.h"
#include "ui/UnsavedWork.h"

namespace tarvelo {

namespace {

// The copies a restore takes: backups, and the file kept aside before an earlier restore.
const QString kDatabaseFilter =
    QStringLiteral("纤程簿数据库 (*.db *.db.before-restore-*);;所有文件 (*)");

// A user's name as a part of a file name: without the characters file systems refuse.
QString fileNamePart(QString name) {
    // Each refused character becomes one underscore, so "a/b:c" turns into "a_b_c"; control
    // characters are covered by the range at the end.
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    return name.replace(refused, QStringLiteral("_"));
}

}  // namespace

// The window is the QObject parent of both this object and the menu, so neither is deleted here.
// The file, session and register are kept as references and must outlive this object.
DataMenu::DataMenu(DatabaseFile& file, Session& session, UnsavedWorkRegister& unsaved,
                   QWidget* window, std::function<void(QWidget*)> place)
    : QObject(window),
      file_(file),
      session_(session),
      unsaved_(unsaved),
      window_(window),
      place_(std::move(place)),
      menu_(new QMenu(window)) {
    menu_->setObjectName(QStringLiteral("dataMenu"));
    // The order here is the order in the menu. The captions are plain char strings, hence the
    // fromUtf8 below.
    const std::pair<const char*, void (DataMenu::*)()> actions[] = {
        {"备份…", &DataMenu::backUp},
        {"恢复…", &DataMenu::restore},
        {"导出表格…", &DataMenu::exportToCsv},
        {"报告…", &DataMenu::report},
    };
    for (const auto& [caption, handler] : actions) {
        connect(menu_->addAction(QString::fromUtf8(caption)), &QAction::triggered, this, handler);
    }
}

void DataMenu::backUp() {
    DatabaseConnection& db = file_.connection();
    if (!db.isOpen()) {
        showMessage(window_, QStringLiteral("没有打开可用的数据库文件，无法备份。"));
        return;
    }
    const QString suggested =
        QDir(documentsOrHome())
            .filePath(QStringLiteral("纤程簿备份-%1.db").arg(clock::today().toString(Qt::ISODate)));
    const QString target =
        chooseFileToSave(window_, QStringLiteral("备份"), suggested, kDatabaseFilter);
    if (target.isEmpty()) return;
    // Both sides are made absolute, so a relative and a full spelling of the same path compare
    // equal. This must come before copyDatabase, which would otherwise be given the open file as
    // its own target.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(db.path()).absoluteFilePath()) {
        showMessage(window_,
                    QStringLiteral("备份不能存到正在使用的数据库文件上，请另选一个文件名。"));
        return;
    }
    CopyResult copied;
    {
        // The inner block ends the progress display before a result message opens; the result is
        // declared outside to outlive it.
        ProgressShown progress(window_, QStringLiteral("正在备份……"));
        copied = copyDatabase(db.handle(), target, progress.callback());
    }
    // Tested before the general problem because it has its own message: the copy was made but
    // failed its check, which points at the database itself.
    if (copied.copyUnsound) {
        showMessage(window_,
                    QStringLiteral("备份失败：做好的副本检查没有通过（%1），没有留下副本。\n"
                                   "数据库文件本身可能已损坏。")
                        .arg(copied.problem));
    } else if (!copied.problem.isEmpty()) {
        showMessage(window_, failedBecause(QStringLiteral("备份失败"), copied.problem) +
                                 QStringLiteral("\n没有留下不完整的备份文件。"));
    } else {
        showMessage(window_, QStringLiteral("备份完成，副本已检查完好：\n%1").arg(target) +
                                 unsaved_.copyNote());
    }
}

void DataMenu::restore() {
    const QString path = file_.connection().path();
    // Only the path is needed here, unlike in backUp and exportToCsv, so a connection that is not
    // open does not by itself prevent a restore.
    if (path.isEmpty()) return;
    // The automatic copies are what a restore most often takes; their folder lies hidden
    // beside the data, where nobody would look for it.
    const QString backups = backupFolder(path);
    const QString chosen =
        chooseFileToOpen(window_, QStringLiteral("恢复"),
                         QFileInfo(backups).isDir() ? backups : documentsOrHome(), kDatabaseFilter);
    if (chosen.isEmpty()) return;
    RestoreCandidate candidate;
    {
        ProgressShown progress(window_, QStringLiteral("正在检查所选的备份……"));
        candidate = stageRestore(chosen, path, progress.callback());
    }
    if (!candidate.problem.isEmpty()) {
        showMessage(window_, QStringLiteral("无法用“%1”恢复：%2。\n当前的数据库文件没有任何改动。")
                                 .arg(chosen, candidate.problem));
        return;
    }
    // What the user would stop seeing, said before they choose.
    const QString loss =
        describeLoss(whatRestoreLoses(file_.connection().handle(), candidate.staged));
    // The placeholders are numbered by argument, not by place in the text: %4, the loss, comes
    // before %3, the file name. One arg call with all four fills them in a single pass, so a "%2"
    // inside a chosen path stays as it is.
    const QString question =
        QStringLiteral(
            "所选的备份“%1”检查完好，其中有：%2。\n\n%4\n\n"
            "恢复后，程序使用的将是这个备份中的内容；当前的数据库文件会原样另存为"
            "“%3.before-restore-日期时间”，放在它旁边。\n\n现在恢复吗？")
            .arg(chosen, describeContents(candidate.contents), QFileInfo(path).fileName(), loss);
    // What the window holds is stored or let go only now, once the user has chosen to restore
    // (as before another login); 取消 there, like a closed file dialog, leaves it all as it was.
    const QString restore = QStringLiteral("恢复");
    // The order of the two tests matters: settle runs only if the answer was to restore. Closing
    // the question counts as declining, since anything but that answer does.
    if (askChoice(window_, question, {QStringLiteral("取消"), restore}) != restore ||
        !unsaved_.settle(Leaving::File)) {
        // A staged copy exists by now, so declining at either step has to discard it.
        discardStaged(candidate);
        return;
    }
    // Taken before putInPlace, which emits replaced: afterwards the session may no longer hold
    // this user, and the name is needed for the message below.
    const QString user = session_.loggedIn() ? session_.user() : QString();
    const RestoreOutcome outcome = file_.putInPlace(candidate);
    if (!outcome.done) {
        // An empty safetyCopy means the swap failed before the old file was set aside; otherwise
        // the message names where that file is kept.
        const QString kept =
            outcome.safetyCopy.isEmpty()
                ? QStringLiteral("数据库文件保持原样。")
                : QStringLiteral("恢复前的文件已另存为“%1”。").arg(outcome.safetyCopy);
        showMessage(window_,
                    failedBecause(QStringLiteral("恢复失败"), outcome.problem) + u'\n' + kept);
        return;
    }
    // The file read afresh may not know who was logged in: they are logged out, and told.
    const QString loggedOut =
        !user.isEmpty() && !session_.loggedIn()
            ? QStringLiteral("\n恢复的文件中没有用户“%1”，已退出登录。").arg(user)
            : QString();
    showMessage(window_, QStringLiteral("已用“%1”恢复。\n恢复前的数据库文件已另存为“%2”。")
                                 .arg(chosen, outcome.safetyCopy) +
                             loggedOut);
}

void DataMenu::report() {
    if (!session_.loggedIn()) {
        showMessage(window_, QStringLiteral("请先登陆，再查看报告。"));
        return;
    }
    emit reportRequested();
}

void DataMenu::exportToCsv() {
    DatabaseConnection& db = file_.connection();
    if (!db.isOpen()) {
        showMessage(window_, QStringLiteral("没有打开可用的数据库文件，无法导出。"));
        return;
    }
    // The first and last day found in the file are passed to the dialog along with the user, who
    // is empty when nobody is logged in.
    const FileContents contents = readContents(db.handle());
    ExportDialog dialog(session_.loggedIn() ? session_.user() : QString(), contents.firstDay,
                        contents.lastDay, window_);
    place_(&dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    const ExportChoice choice = dialog.choice();
    const QString folder = chooseFolder(window_, QStringLiteral("导出表格"), documentsOrHome());
    if (folder.isEmpty()) return;
    // The dash belongs to the name part, so it vanishes with it: user "a/b" gives
    // "纤程簿-a_b-饮食和运动-…", and an empty user gives "纤程簿-饮食和运动-…".
    const QString who = choice.user.isEmpty() ? QString() : fileNamePart(choice.user) + u'-';
    const QString day = clock::today().toString(Qt::ISODate);
    const QDir into(folder);
    const QString linesPath =
        into.filePath(QStringLiteral("纤程簿-%1饮食和运动-%2.csv").arg(who, day));
    const QString daysPath =
        into.filePath(QStringLiteral("纤程簿-%1每日记录-%2.csv").arg(who, day));
    // Only a folder was chosen, so the file names are new to the user. One existing file is enough
    // to ask, and one answer covers both, as the export writes them as a pair.
    if (QFileInfo::exists(linesPath) || QFileInfo::exists(daysPath)) {
        const QString question =
            QStringLiteral("文件夹“%1”中已有同名的导出文件：\n%2\n%3\n要替换它们吗？")
                .arg(folder, QFileInfo(linesPath).fileName(), QFileInfo(daysPath).fileName());
        const QString replace = QStringLiteral("替换");
        if (askChoice(window_, question, {QStringLiteral("取消"), replace}) != replace) return;
    }
    ExportResult exported;
    {
        ProgressShown progress(window_, QStringLiteral("正在导出……"));
        exported = exportCsv(db, choice, linesPath, daysPath, progress.callback());
    }
    if (!exported.problem.isEmpty()) {
        showMessage(window_, failedBecause(QStringLiteral("导出失败"), exported.problem));
        return;
    }
    // The two counts go in first, then both paths in one call. Filling the paths one by one would
    // let a "%4" in the first path be taken for the second path's place.
    showMessage(window_, QStringLiteral("已导出 %1 条饮食和运动记录、%2 天的日记：\n%3\n%4")
                                 .arg(exported.lines)
                                 .arg(exported.days)
                                 .arg(linesPath, daysPath) +
                             unsaved_.copyNote());
}

}  // namespace tarvelo
