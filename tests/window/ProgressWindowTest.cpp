// Seeing progress in the window: the weight's trend, goal and expected day, the periods of
// the charts, the energy against the day's need, and the report of a period, on screen, in the
// print dialog and as a PDF read back.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QXYSeries>
#include <cmath>
#include <functional>

#include "app/MainWindowForm.h"
#include "charts/CurveChart.h"
#include "charts/ReportWindow.h"
#include "support/DataFixture.h"
#include "support/TestSupport.h"
#include "ui/FileChoice.h"
#include "ui_ReportWindow.h"

namespace tarvelo::test {
namespace {

const QString kCaption =
    QStringLiteral("预计2026年5月7日达到目标体重70公斤（最近28天每周减0.7公斤）");

// 安娜 registered at 80 kg for 70. Her weights: 79 on 2024年6月1日, long before; 83 on
// 2025年12月1日; 82 and 81 on 2026年1月1日 and 1月3日; 80 on 1月20日, after a gap of 17 days;
// then from 2月6日 every other day 0.2 kg less, 79 down to 76.4 on 3月4日. Lines saved on
// 3月2日 (2500 kcal eaten, 200 exercise, need 2000: 300 above), 3月4日 (1800, 0, 2000: 200
// below) and 3月5日 (2100, 0, 2000, no weight: 100 above). Today is 3月5日.
class ProgressWindow : public testing::Test {
protected:
    void SetUp() override {
        UserRow anna(kAnna);
        anna.initial = QStringLiteral("80");
        anna.target = QStringLiteral("70");
        f.addUser(anna);
        f.addUser(UserRow(kBo));
        const auto row = [&](const QDate& day, const QString& weight, const QString& intake = {},
                             const QString& exercise = {}, const QString& basal = {}) {
            ASSERT_TRUE(f.db().executeStatement(
                "INSERT INTO 日记 (日期, 名字, 最新体重, 总摄入, 运动消耗, 基础热量) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {toDateKey(day), kAnna, weight, intake, exercise, basal}));
        };
        row(QDate(2024, 6, 1), "79");
        row(QDate(2025, 12, 1), "83");
        row(QDate(2026, 1, 1), "82");
        row(QDate(2026, 1, 3), "81");
        row(QDate(2026, 1, 20), "80");
        for (int k = 0; k <= 13; ++k) {
            const QDate day = QDate(2026, 2, 6).addDays(2 * k);
            const QString kg = QString::number(79 - 0.2 * k);
            if (k == 12) {
                row(day, kg, "2500", "200", "2000");
            } else if (k == 13) {
                row(day, kg, "1800", "0", "2000");
            } else {
                row(day, kg);
            }
        }
        row(QDate(2026, 3, 5), {}, "2100", "0", "2000");
        // Shipped per 100 g: 鸡蛋 12.7 g protein, 米饭 3.1 g.
        storeLedgerLine(f.db(), kAnna, "2026年3月2日", "1", "鸡蛋", "100", "144");
        storeLedgerLine(f.db(), kAnna, "2026年3月5日", "2", "米饭", "100", "116");
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    }

    void openCharts(const QString& user) {
        f.logIn(user);
        f.openPanel(Panel::Diary);
        QTest::mouseClick(f.ui().按钮11, Qt::LeftButton);
        ASSERT_TRUE(f.ui().曲线_分组框3->isVisible());
    }

    // Opens the box's list with a click and picks the item with the arrow keys and Enter, as
    // a user does (a click in the list right after the one that opened it is taken for the
    // end of that click, as on any screen).
    static void pick(QComboBox* box, const QString& item) {
        const int index = box->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(list->isVisible());
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(list->isVisible());
        ASSERT_EQ(box->currentText(), item);
    }

    static QList<double> values(CurveChart* chart, int series) {
        QList<double> out;
        for (int i = 0; i < chart->pointCount(); ++i) out.append(chart->pointValue(series, i));
        return out;
    }

    // The axis shows labels that fit side by side, none cut to "…".
    static void expectReadableLabels(CurveChart* chart) {
        auto* axis = qobject_cast<QCategoryAxis*>(chart->chart()->axes(Qt::Horizontal).first());
        ASSERT_NE(axis, nullptr);
        EXPECT_FALSE(axis->labelsTruncated());
        const QFontMetrics metrics(axis->labelsFont());
        int widths = 0;
        for (const QString& label : axis->categoriesLabels())
            widths += metrics.horizontalAdvance(label);
        EXPECT_LT(widths, chart->chart()->plotArea().width());
    }

    ReportWindow* reportWindow() { return f.window().findChild<ReportWindow*>(); }

    WindowFixture f;
};

TEST_F(ProgressWindow, EachPeriodShowsTheWeightItsTrendAndTheGoalWithTheExpectedDay) {
    openCharts(kAnna);
    CurveChart* weight = f.ui().曲线图控件1;
    QComboBox* period = f.ui().曲线_期间框;
    EXPECT_EQ(period->currentText(), QStringLiteral("全部")) << "never chosen: all";
    ASSERT_EQ(weight->seriesCount(), 3);
    EXPECT_EQ(weight->seriesName(1), QStringLiteral("7日平均"));
    EXPECT_EQ(weight->seriesName(2), QStringLiteral("目标"));
    EXPECT_EQ(f.ui().曲线_预计标签->text(), kCaption);

    // Per period: how many points, the first and last label, the first point's loss (斤) and
    // its trend, where the trend's stretches start.
    const struct {
        const char* period;
        int points;
        const char* first;
        const char* last;
        double firstLost, firstTrend;
        QList<int> stretches;
    } periods[] = {
        // 79, alone in its 7 days; 83 alone; then 82, and 82 with 81: 81.5; 80 alone again.
        {"全部", 19, "2024年6月", "2026年3月", 2, 2, {0, 1, 2, 4, 5}},
        {"最近一年", 18, "2025年12月1日", "2026年3月4日", -6, -6, {0, 1, 3, 4}},
        {"最近90天", 17, "2026年1月1日", "2026年3月4日", -4, -4, {0, 2, 3}},
        {"最近30天", 14, "2月6日", "3月4日", 2, 2, {0}},
    };
    for (const auto& p : periods) {
        SCOPED_TRACE(p.period);
        pick(period, QString::fromUtf8(p.period));
        ASSERT_EQ(weight->pointCount(), p.points);
        EXPECT_EQ(weight->pointLabel(0), QString::fromUtf8(p.first));
        EXPECT_EQ(weight->pointLabel(p.points - 1), QString::fromUtf8(p.last));
        EXPECT_NEAR(weight->pointValue(0, 0), p.firstLost, 1e-9);
        EXPECT_NEAR(weight->pointValue(1, 0), p.firstTrend, 1e-9);
        // The last point, 76.4 kg on 3月4日: 7.2 斤; its 7 days (2月26日–3月4日) hold 77,
        // 76.8, 76.6 and 76.4: 76.7 kg, 6.6 斤.
        EXPECT_NEAR(weight->pointValue(0, p.points - 1), 7.2, 1e-9);
        EXPECT_NEAR(weight->pointValue(1, p.points - 1), 6.6, 1e-9);
        EXPECT_EQ(values(weight, 2), QList<double>(p.points, 20.0)) << "the goal: 10 kg, 20 斤";
        EXPECT_EQ(weight->stretchStarts(1), p.stretches);
        EXPECT_EQ(f.ui().曲线_预计标签->text(), kCaption);
        expectReadableLabels(weight);
        expectReadableLabels(f.ui().曲线图控件2);
    }
    // 2月12日, the fourth of the month's points: 79, 78.8, 78.6 and 78.4 within its 7 days.
    EXPECT_NEAR(weight->pointValue(1, 3), 2.6, 1e-9);
    // The goal is drawn across the whole plot, edge to edge, so that it shows over a single
    // weighed day too (from its first point to its last it would be no line at all).
    QXYSeries* goal = nullptr;
    for (QAbstractSeries* series : weight->chart()->series()) {
        if (series->name() == QStringLiteral("目标")) goal = qobject_cast<QXYSeries*>(series);
    }
    ASSERT_NE(goal, nullptr);
    ASSERT_EQ(goal->points().size(), 2);
    EXPECT_EQ(goal->points().first().x(), -0.5);
    EXPECT_EQ(goal->points().last().x(), weight->pointCount() - 0.5);

    // The period ends at the date box's day: two days back, 3月4日 is out.
    QTest::mouseClick(f.ui().前一天钮, Qt::LeftButton);
    QTest::mouseClick(f.ui().前一天钮, Qt::LeftButton);
    ASSERT_EQ(f.ui().日期框1->date(), QDate(2026, 3, 3));
    ASSERT_EQ(weight->pointCount(), 13);
    EXPECT_EQ(weight->pointLabel(12), QStringLiteral("3月2日"));
}

TEST_F(ProgressWindow, TheEnergyChartHoldsEachDayAgainstItsNeedAndMarksTheDaysAbove) {
    openCharts(kAnna);
    pick(f.ui().曲线_期间框, QStringLiteral("最近30天"));
    CurveChart* energy = f.ui().曲线图控件2;
    // The 14 weighed days from 2月6日 and 3月5日.
    ASSERT_EQ(energy->pointCount(), 15);
    EXPECT_EQ(energy->pointLabel(0), QStringLiteral("2月6日"));
    EXPECT_EQ(energy->pointLabel(14), QStringLiteral("3月5日"));
    EXPECT_EQ(energy->seriesName(2), QStringLiteral("热量需求"));
    EXPECT_EQ(energy->seriesName(3), QStringLiteral("超出需要"));
    EXPECT_EQ(energy->pointValue(0, 12), 2500);
    EXPECT_EQ(energy->pointValue(1, 12), 2200) << "the Part's consumption: exercise and need";
    EXPECT_EQ(energy->pointValue(2, 12), 2000);
    EXPECT_TRUE(std::isnan(energy->pointValue(2, 0))) << "a day never saved has no need";
    EXPECT_EQ(energy->pointValue(3, 12), 2500);
    EXPECT_TRUE(std::isnan(energy->pointValue(3, 13))) << "200 below its need";
    EXPECT_EQ(energy->pointValue(3, 14), 2100);
    // What is drawn: a mark on each of the two days above, nowhere else.
    QScatterSeries* marks = nullptr;
    for (QAbstractSeries* series : energy->chart()->series()) {
        if (auto* m = qobject_cast<QScatterSeries*>(series)) marks = m;
    }
    ASSERT_NE(marks, nullptr);
    EXPECT_TRUE(marks->isVisible());
    EXPECT_TRUE(marks->pointsVisible());
    EXPECT_EQ(marks->points(), (QList<QPointF>{{12, 2500}, {14, 2100}}));
}

// A chart with no point in its period still names its axes where they are: the day's title
// under the plot, in its middle, as over a chart with points. 小博 has a day eaten but never
// weighed, then nothing at all in the period before.
TEST_F(ProgressWindow, AChartWithoutPointsKeepsItsAxisTitleUnderThePlot) {
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 日记 (日期, 名字, 总摄入, 运动消耗, 基础热量) VALUES (?, ?, ?, ?, ?)",
        {toDateKey(QDate(2026, 3, 4)), kBo, "1800", "0", "2000"}));
    // Where the horizontal axis's title is drawn, in the chart's own coordinates.
    const auto titlePlace = [](CurveChart* chart) {
        const QString title = chart->chart()->axes(Qt::Horizontal).first()->titleText();
        for (QGraphicsItem* item : chart->scene()->items()) {
            const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (text && text->isVisible() && text->toPlainText() == title)
                return text->sceneBoundingRect();
        }
        return QRectF();
    };
    const struct {
        const char* what;
        CurveChart* chart;
        int points;
    } charts[] = {
        {"the weight, never weighed", f.ui().曲线图控件1, 0},
        {"the energy, one day", f.ui().曲线图控件2, 1},
    };
    openCharts(kBo);
    for (const char* day : {"", "2026-02-20"}) {
        if (*day) {  // the date box back before the day eaten: nothing at all in 30 days
            f.ui().日期框1->setDate(QDate::fromString(QString::fromLatin1(day), Qt::ISODate));
            pick(f.ui().曲线_期间框, QStringLiteral("最近30天"));
        }
        for (const auto& c : charts) {
            SCOPED_TRACE(std::string(c.what) + " " + day);
            ASSERT_EQ(c.chart->pointCount(), *day ? 0 : c.points);
            const QRectF plot = c.chart->chart()->plotArea();
            const QRectF title = titlePlace(c.chart);
            ASSERT_FALSE(title.isEmpty());
            EXPECT_GE(title.top(), plot.bottom()) << "under the plot";
            EXPECT_LE(title.bottom(), c.chart->height());
            EXPECT_NEAR(title.center().x(), plot.center().x(), 2.0) << "in its middle";
        }
    }
    // Weighed once, the chart that was empty has its one point, and its axis starts at it as
    // any chart's does (the empty axis's start is not kept).
    ASSERT_TRUE(storeDayWeight(f.db(), kBo, QStringLiteral("2026年3月4日"), "70"));
    f.ui().日期框1->setDate(QDate(2026, 3, 5));
    CurveChart* weight = f.ui().曲线图控件1;
    ASSERT_EQ(weight->pointCount(), 1);
    auto* axis = qobject_cast<QCategoryAxis*>(weight->chart()->axes(Qt::Horizontal).first());
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->categoriesLabels(), QStringList{QStringLiteral("3月4日")});
    EXPECT_EQ(axis->startValue(QStringLiteral("3月4日")), 0.0);
}

TEST_F(ProgressWindow, ThePeriodIsKeptPerUser) {
    // A file made before the table of periods: it gets it with the first choice.
    ASSERT_TRUE(f.db().executeStatement("DROP TABLE 图表期间"));
    openCharts(kAnna);
    pick(f.ui().曲线_期间框, QStringLiteral("最近90天"));
    EXPECT_EQ(queryText(f.db(), "SELECT 期间 FROM 图表期间 WHERE 名字 = ?", {kAnna}),
              QStringLiteral("最近90天"));
    EXPECT_EQ(f.ui().曲线图控件1->pointCount(), 17);

    f.logIn(kBo);
    f.openPanel(Panel::Diary);
    QTest::mouseClick(f.ui().按钮11, Qt::LeftButton);
    EXPECT_EQ(f.ui().曲线_期间框->currentText(), QStringLiteral("全部"));
    pick(f.ui().曲线_期间框, QStringLiteral("最近30天"));

    openCharts(kAnna);
    EXPECT_EQ(f.ui().曲线_期间框->currentText(), QStringLiteral("最近90天"));
    EXPECT_EQ(f.ui().曲线图控件1->pointCount(), 17);

    // The next start reads the same choices from the file.
    MainWindow again(Settings::defaults(), f.databasePath());
    RecordSet rows = again.database().runQuery("SELECT 名字, 期间 FROM 图表期间 ORDER BY 名字");
    EXPECT_EQ(rowsAsText(rows, 2), (QStringList{kBo + "|最近30天", kAnna + "|最近90天"}));
}

// The PDF's text as pdftotext (poppler-utils) reads it; fails where it cannot be run.
QString pdfText(const QString& path, const QString& tool = QStringLiteral("pdftotext")) {
    QProcess reader;
    reader.start(tool,
                 tool == QStringLiteral("pdftotext") ? QStringList{path, "-"} : QStringList{path});
    if (!reader.waitForFinished(20000) || reader.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " did not run: apt-get install poppler-utils";
        return {};
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}

TEST_F(ProgressWindow, TheReportOfAPeriodShowsItsFiguresAndIsSavedAsAPdfThatReadsBack) {
    // Nobody logged in: the menu says what to do.
    QMenu* menu = f.window().findChild<QMenu*>(QStringLiteral("dataMenu"));
    ASSERT_NE(menu, nullptr);
    QAction* report = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("报告…")) report = action;
    }
    ASSERT_NE(report, nullptr);
    report->trigger();
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("请先登陆，再查看报告。")});
    EXPECT_EQ(reportWindow(), nullptr);

    // From the chart panel: the period it shows.
    openCharts(kAnna);
    pick(f.ui().曲线_期间框, QStringLiteral("最近30天"));
    QTest::mouseClick(f.ui().曲线_报告钮, Qt::LeftButton);
    ReportWindow* window = reportWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->form().报告_期间框->currentText(), QStringLiteral("最近30天"));

    // Worked by hand: 3 days logged in 2月4日–3月5日, eating (2500 + 1800 + 2100) / 3, moving
    // 200 / 3, balances (300 − 200 + 100) / 3; protein (12.7 + 3.1) / 2 a day against the
    // 50–75 g of a need of 2000; from 79 kg to 76.4, the trend from 79 to 76.7.
    const QStringList expected = {
        "用户：安娜",
        "期间：最近30天（2026年2月4日～2026年3月5日）",
        "第5周",
        "3月2日～3月5日",
        "2133.3",
        "66.7",
        "蛋白质",
        "7.9克",
        "50～75克",
        "偏低",
        "开始：79公斤（2026年2月6日）",
        "结束：76.4公斤（2026年3月4日）",
        "7日平均的变化：-2.3公斤",
        kCaption,
    };
    const QString shown = window->form().报告_正文->toPlainText();
    for (const QString& text : expected) EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    // The two charts are in it as pictures, each drawn at the width the page shows it at: a
    // picture scaled down on the page loses its thin lines and its labels.
    const QString html = window->document()->toHtml();
    for (const char* name : {"weight", "energy"}) {
        const QRegularExpression source(
            QStringLiteral("src=\"(%1-[0-9]+\\.png)\" width=\"([0-9]+)\"").arg(name));
        const QRegularExpressionMatch found = source.match(html);
        ASSERT_TRUE(found.hasMatch()) << name;
        const QImage picture = window->document()
                                   ->resource(QTextDocument::ImageResource, QUrl(found.captured(1)))
                                   .value<QImage>();
        EXPECT_EQ(picture.width(), found.captured(2).toInt()) << name;
    }

    // 保存为PDF…: the file holds the same text, its Chinese embedded. The dialog starts in the
    // home folder when there is no Documents folder, as the backup's and the export's do.
    TempFolder folder;
    const QString pdf = folder.path(QStringLiteral("报告.pdf"));
    FileChoiceResponder files;
    files.answerWith(pdf);
    f.clearMessages();
    TempFolder home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path(QString())));
    QTest::mouseClick(window->form().报告_PDF钮, Qt::LeftButton);
    qputenv("HOME", oldHome);
    ASSERT_EQ(files.asked().size(), 1);
    EXPECT_TRUE(files.asked()[0].contains(u'|' + QDir(home.path(QString())).absolutePath() +
                                          QStringLiteral("/纤程簿报告-")))
        << files.asked()[0].toStdString();
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("报告已保存：\n%1").arg(pdf)});
    const QString text = pdfText(pdf);
    for (const QString& part : expected) EXPECT_TRUE(text.contains(part)) << part.toStdString();
    // Every face is in the file (pdffonts: the "emb" column says yes for each).
    const QStringList fonts = pdfText(pdf, QStringLiteral("pdffonts")).split(u'\n').mid(2);
    int faces = 0;
    for (const QString& line : fonts) {
        if (line.trimmed().isEmpty()) continue;
        ++faces;
        EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << line.toStdString();
    }
    EXPECT_GE(faces, 1);

    // As private as the diary: with the usual umask, a diary its owner made private gives a
    // private report, as its exports do.
    const mode_t umaskBefore = ::umask(022);
    ASSERT_EQ(::chmod(QFile::encodeName(f.databasePath()).constData(), 0600), 0);
    const QString privatePdf = folder.path(QStringLiteral("私人报告.pdf"));
    files.answerWith(privatePdf);
    QTest::mouseClick(window->form().报告_PDF钮, Qt::LeftButton);
    ::umask(umaskBefore);
    EXPECT_EQ(
        QFileInfo(privatePdf).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                               QFileDevice::WriteGroup | QFileDevice::WriteOther),
        QFileDevice::Permissions());

    // A folder that cannot be written: said, and nothing left.
    const QString nowhere = folder.path(QStringLiteral("没有的文件夹/报告.pdf"));
    files.answerWith(nowhere);
    f.clearMessages();
    QTest::mouseClick(window->form().报告_PDF钮, Qt::LeftButton);
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages().first().startsWith(QStringLiteral("保存失败：")))
        << f.messages().first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    // From the 数据 menu, with a period of its own chosen in the window.
    window->close();
    report->trigger();
    ASSERT_TRUE(window->isVisible());
    pick(window->form().报告_期间框, QStringLiteral("全部"));
    EXPECT_TRUE(window->form().报告_正文->toPlainText().contains(
        QStringLiteral("期间：全部（2024年6月1日～2026年3月5日）")));
    EXPECT_EQ(f.ui().曲线_期间框->currentText(), QStringLiteral("最近30天"))
        << "the charts keep theirs";

    // Another user logged in: 安娜's report is gone from the screen.
    f.logIn(kBo);
    EXPECT_FALSE(window->isVisible());
}

// A report opened again shows the file as it is then: what changed since, by this program or
// another, in its figures or only in its charts, is on the page.
TEST_F(ProgressWindow, AReportOpenedAgainShowsWhatChangedSince) {
    struct Case {
        const char* change;
        std::function<void(DatabaseConnection& db, DatabaseConnection& other)> make;
        bool figures;  // the report's figures change, not only its charts
    };
    const QList<Case> cases = {
        {"nothing", nullptr, false},
        // Before the period's first weight and after its trend's start: only the curve moves.
        {"a weight in the period, by this program",
         [](DatabaseConnection& db, DatabaseConnection&) {
             ASSERT_TRUE(
                 db.executeStatement("UPDATE 日记 SET 最新体重 = '85' WHERE 名字 = ? AND 日期 = ?",
                                     {kAnna, toDateKey(QDate(2026, 1, 3))}));
         },
         false},
        {"a weight in the period, by another program",
         [](DatabaseConnection&, DatabaseConnection& other) {
             ASSERT_TRUE(other.executeStatement(
                 "UPDATE 日记 SET 最新体重 = '86' WHERE 名字 = ? AND 日期 = ?",
                 {kAnna, toDateKey(QDate(2026, 1, 3))}));
         },
         false},
        {"a day's intake, by another program",
         [](DatabaseConnection&, DatabaseConnection& other) {
             ASSERT_TRUE(other.executeStatement(
                 "UPDATE 日记 SET 总摄入 = '2400' WHERE 名字 = ? AND 日期 = ?",
                 {kAnna, toDateKey(QDate(2026, 3, 5))}));
         },
         true},
    };
    // The weight chart's picture as the page holds it.
    const auto weightPicture = [](ReportWindow* window) {
        static const QRegularExpression source(QStringLiteral("src=\"(weight-[0-9]+\\.png)\""));
        const QRegularExpressionMatch found = source.match(window->document()->toHtml());
        if (!found.hasMatch()) return QImage();
        return window->document()
            ->resource(QTextDocument::ImageResource, QUrl(found.captured(1)))
            .value<QImage>();
    };
    openCharts(kAnna);
    pick(f.ui().曲线_期间框, QStringLiteral("最近90天"));
    DatabaseConnection other;  // another copy of the program on the same file
    ASSERT_TRUE(other.openDatabase(f.databasePath()));
    // One after the other on the same file, each opening the report, closing it, changing
    // what it says, and opening it again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        QTest::mouseClick(f.ui().曲线_报告钮, Qt::LeftButton);
        ReportWindow* window = reportWindow();
        ASSERT_NE(window, nullptr);
        const PeriodReport before = window->report();
        const QString shownBefore = window->form().报告_正文->toPlainText();
        const QImage pictureBefore = weightPicture(window);
        ASSERT_FALSE(pictureBefore.isNull());
        window->close();

        if (c.make) c.make(f.db(), other);
        QTest::mouseClick(f.ui().曲线_报告钮, Qt::LeftButton);
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(window->report() != before, c.figures);
        const QString shown = window->form().报告_正文->toPlainText();
        EXPECT_EQ(shown != shownBefore, c.figures);
        if (c.figures) {
            // (2500 + 1800 + 2400) / 3 a logged day.
            EXPECT_TRUE(shown.contains(QStringLiteral("2233.3"))) << shown.toStdString();
        }
        EXPECT_EQ(weightPicture(window) != pictureBefore, c.make != nullptr && !c.figures);
        window->close();
    }
}

// The chart panel reads the report's figures ahead while the user heads for the button;
// another program's save in the meantime is in the report.
TEST_F(ProgressWindow, AReportShowsWhatAnotherProgramSavedAfterThePanelShowedItsPeriod) {
    openCharts(kAnna);
    // Time for the read to end (a few milliseconds on this file), so that the save comes
    // after it; the report is right either way.
    QTest::qWait(200);
    DatabaseConnection other;  // another copy of the program on the same file
    ASSERT_TRUE(other.openDatabase(f.databasePath()));
    ASSERT_TRUE(
        other.executeStatement("UPDATE 日记 SET 总摄入 = '2400' WHERE 名字 = ? AND 日期 = ?",
                               {kAnna, toDateKey(QDate(2026, 3, 5))}));
    QTest::mouseClick(f.ui().曲线_报告钮, Qt::LeftButton);
    ReportWindow* window = reportWindow();
    ASSERT_NE(window, nullptr);
    // (2500 + 1800 + 2400) / 3 a logged day, over all of her days.
    const QString shown = window->form().报告_正文->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("期间：全部"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("2233.3"))) << shown.toStdString();

    // Another period chosen on the panel is read ahead for the window already made.
    window->close();
    pick(f.ui().曲线_期间框, QStringLiteral("最近30天"));
    QTest::qWait(200);
    ASSERT_TRUE(
        other.executeStatement("UPDATE 日记 SET 总摄入 = '2700' WHERE 名字 = ? AND 日期 = ?",
                               {kAnna, toDateKey(QDate(2026, 3, 5))}));
    QTest::mouseClick(f.ui().曲线_报告钮, Qt::LeftButton);
    ASSERT_TRUE(window->isVisible());
    // (2500 + 1800 + 2700) / 3.
    const QString then = window->form().报告_正文->toPlainText();
    EXPECT_TRUE(then.contains(QStringLiteral("期间：最近30天"))) << then.toStdString();
    EXPECT_TRUE(then.contains(QStringLiteral("2333.3"))) << then.toStdString();
}

TEST_F(ProgressWindow, TheReportIsPrintedThroughQtsPrintDialogInChinese) {
    openCharts(kAnna);
    QTest::mouseClick(f.ui().曲线_报告钮, Qt::LeftButton);
    ReportWindow* window = reportWindow();
    ASSERT_NE(window, nullptr);
    QString title;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        title = dialog->windowTitle();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            buttons.append(button->text());
        dialog->reject();
    });
    QTest::mouseClick(window->form().报告_打印钮, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("打印进度报告"));
    EXPECT_TRUE(buttons.contains(QStringLiteral("打印(&P)"))) << buttons.join(u',').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(u',').toStdString();
}

}  // namespace
}  // namespace tarvelo::test
