#pragma once

#include <QString>
#include <QStringList>

// The log the driver keeps while a test kills it at random moments: a line when its window is
// up, a line before each action that writes with everything the action means to store, and a
// line once the action is over. Fields are separated by tabs.
//
//   ready
//   startup  <message shown at start-up>
//   begin    <number> <action> <field>...
//   end      <number> done|failed <messages shown>
namespace tarvelo::crashlog {

inline const QString kReady = QStringLiteral("ready");
inline const QString kStartup = QStringLiteral("startup");
inline const QString kBegin = QStringLiteral("begin");
inline const QString kEnd = QStringLiteral("end");
inline const QString kDone = QStringLiteral("done");
inline const QString kFailed = QStringLiteral("failed");

// The actions and what each logs after its number and name.
inline const QString kLogin = QStringLiteral("login");            // user
inline const QString kRegister = QStringLiteral("register");      // profile fields, then 日期
inline const QString kUpdate = QStringLiteral("update");          // user, profile fields
inline const QString kLedger = QStringLiteral("ledger");          // user, day, totals, lines
inline const QString kCustomFood = QStringLiteral("customFood");  // name, quantity, energy
inline const QString kListAdd = QStringLiteral("listAdd");        // food name
inline const QString kListRemove = QStringLiteral("listRemove");  // food name
inline const QString kDiary = QStringLiteral("diary");            // user, day, text
inline const QString kWeight = QStringLiteral("weight");          // user, day, weight as stored

// A profile's fields in the order the log gives them: 名字 身高 姓别 年龄 运动 初始体重 目标体重.
inline constexpr int kProfileFields = 7;
// A ledger line as one field: class|name|quantity|energy, as the grid shows them.
inline const QChar kLineSeparator = u'|';

inline QString record(const QStringList& fields) {
    QStringList clean = fields;
    for (QString& field : clean) field.replace(u'\t', u' ').replace(u'\n', u' ');
    return clean.join(u'\t') + u'\n';
}

}  // namespace tarvelo::crashlog
