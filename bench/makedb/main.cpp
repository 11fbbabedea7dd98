// Writes a large database for measuring: the shipped catalogue grown to many foods, and users
// with years of days. Run: build/bench/tarvelo_makedb --seed 1 --out big.db
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "makedb/LargeDatabase.h"

// Turns the command line into a LargeDatabasePlan, hands it to makeLargeDatabase and prints the
// counts that come back with the time taken. Every option is read and checked before the database
// call, so a mistyped value never starts a file. Its own checks of the options return 2, a problem
// reported by makeLargeDatabase returns 1, and success returns 0.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a new database file with a large catalogue and years of diary."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The new file."),
                                 QStringLiteral("path"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed (default 1)."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption foods(QStringLiteral("foods"),
                                   QStringLiteral("Foods in all (default 100000)."),
                                   QStringLiteral("n"), QStringLiteral("100000"));
    const QCommandLineOption users(QStringLiteral("users"), QStringLiteral("Users (default 5)."),
                                   QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption days(QStringLiteral("days"),
                                  QStringLiteral("Days of each user (default ten years)."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption today(QStringLiteral("today"),
                                   QStringLiteral("The last day, yyyy-MM-dd (default today)."),
                                   QStringLiteral("date"));
    parser.addOptions({out, seed, foods, users, days, today});
    // Ends the program by itself on --help or an unknown option, so the code below sees only the
    // options declared above.
    parser.process(app);
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "--out is required\n");
        return 2;
    }

    tarvelo::LargeDatabasePlan plan;
    bool ok = true;
    // Each conversion overwrites this flag, while ok keeps the first failure: "--foods 12x" clears
    // ok, and a good --users after it cannot set it again.
    bool each = true;
    plan.seed = parser.value(seed).toULongLong(&each);
    ok = ok && each;
    plan.foods = parser.value(foods).toInt(&each);
    ok = ok && each;
    plan.users = parser.value(users).toInt(&each);
    ok = ok && each;
    plan.days = parser.value(days).toInt(&each);
    ok = ok && each;
    // Without the option the date stays invalid, which the plan reads as today by the clock. A
    // given date must therefore be checked here, or 2023-02-30 would pass for today.
    if (parser.isSet(today)) {
        plan.today = QDate::fromString(parser.value(today), Qt::ISODate);
        ok = ok && plan.today.isValid();
    }
    if (!ok) {
        std::fprintf(stderr, "a number or date is not understood\n");
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    tarvelo::LargeDatabaseCounts counts;
    // An empty text means success; counts is only printed in that case.
    const QString problem = tarvelo::makeLargeDatabase(parser.value(out), plan, &counts);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    std::printf(
        "%s: %lld foods, %lld users, %lld days, %lld ledger lines, %lld personal "
        "entries in %lld ms\n",
        qPrintable(parser.value(out)), static_cast<long long>(counts.foods),
        static_cast<long long>(counts.users), static_cast<long long>(counts.diaryRows),
        static_cast<long long>(counts.ledgerLines), static_cast<long long>(counts.personalEntries),
        static_cast<long long>(timer.elapsed()));
    return 0;
}
