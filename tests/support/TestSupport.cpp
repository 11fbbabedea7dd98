#include "support/TestSupport.h"

#include "app/Clock.h"

namespace tarvelo::test {

WindowFixture::WindowFixture() {
    clock::setFixedToday(QDate(2026, 3, 5));
    setWebOpener([this](const QUrl& url) { openedAddresses.append(url); });
    setProgramEnder([this] { ++programEnds; });
    window_ = std::make_unique<MainWindow>(Settings::defaults(), databasePath());
}

WindowFixture::~WindowFixture() {
    window_.reset();
    setWebOpener({});
    setProgramEnder({});
    clock::useSystemClock();
}

QString queryText(DatabaseConnection& db, const char* sql, const QVariantList& params) {
    RecordSet rs = db.runQuery(sql, params);
    rs.moveFirst();
    return rs.text(1);
}

}  // namespace tarvelo::test
