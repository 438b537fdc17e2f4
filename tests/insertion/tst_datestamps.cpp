// Tests of the date and time stamps: every stamp from the date itself, in several locales' layouts.
#include <QtTest>

#include "DateStamps.h"

using namespace tagsmith;

// Qt Test runs each private slot as a test; a slot ending in _data adds rows, and the slot of the
// same name without the suffix reads one row at a time with QFETCH.
class TestDateStamps : public QObject
{
    Q_OBJECT

private slots:
    void stampsOfALocale_data();
    void stampsOfALocale();
    void monthDayYear_data();
    void monthDayYear();
    void oneReadingPerCall();
    void realClockAndSystemLocaleByDefault();
};

void TestDateStamps::stampsOfALocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("stamps"); // N8 to N13 at 5 March 2008, 14:07:09

    // Only the first four stamps change from row to row; the last two read "March 05, 2008" in
    // every locale, so the month-day-year stamps do not follow the locale.
    QTest::newRow("day first, dd.MM.yyyy: the six example stamps")
        << "ru_RU"
        << QStringList {"05.03.2008", "05.03.08", "14:07:09", "05.03.2008, 14:07:09", "March 05, 2008",
               "March 05, 2008, 14:07:09"};
    // With a 12-hour clock, 14:07:09 is written as 2:07:09 PM. In this row the first two stamps
    // are the same text.
    QTest::newRow("month first with a 12-hour clock: March stays March")
        << "en_US"
        << QStringList {"3/5/08", "3/5/08", "2:07:09 PM", "3/5/08, 2:07:09 PM", "March 05, 2008",
               "March 05, 2008, 2:07:09 PM"};
    QTest::newRow("year first") << "sv_SE"
                                << QStringList {"2008-03-05", "08-03-05", "14:07:09", "2008-03-05, 14:07:09",
                                       "March 05, 2008", "March 05, 2008, 14:07:09"};
    QTest::newRow("day without a leading zero")
        << "tr_TR"
        << QStringList {"5.03.2008", "5.03.08", "14:07:09", "5.03.2008, 14:07:09", "March 05, 2008",
               "March 05, 2008, 14:07:09"};
    QTest::newRow("slashes, day first")
        << "en_GB"
        << QStringList {"05/03/2008", "05/03/08", "14:07:09", "05/03/2008, 14:07:09", "March 05, 2008",
               "March 05, 2008, 14:07:09"};
    // No time zone text appears anywhere in the expected time, "14:07:09".
    QTest::newRow("time zone written before the time is left out too")
        << "zh_CN"
        << QStringList {"2008/3/5", "08/3/5", "14:07:09", "2008/3/5, 14:07:09", "March 05, 2008",
               "March 05, 2008, 14:07:09"};
}

void TestDateStamps::stampsOfALocale()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, stamps);
    DateStamps dates;
    dates.setLocale(QLocale(locale));
    const QDateTime moment(QDate(2008, 3, 5), QTime(14, 7, 9));
    // The stamps are checked twice: once as the whole range from stamps() and once one by one
    // through stamp(i, moment). So both calls must agree for every index below Count.
    const auto all = dates.stamps(moment);
    QCOMPARE(QStringList(all.begin(), all.end()), stamps);
    for (int i = 0; i < DateStamps::Count; ++i)
        QCOMPARE(dates.stamp(i, moment), stamps[i]);
}

void TestDateStamps::monthDayYear_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("stamp");
    QTest::newRow("first of January") << QDate(2008, 1, 1) << "January 01, 2008";
    QTest::newRow("last of December") << QDate(1999, 12, 31) << "December 31, 1999";
    QTest::newRow("September, the longest name") << QDate(2024, 9, 17) << "September 17, 2024";
    // A year below 1000 is padded to four digits, so 999 becomes 0999.
    QTest::newRow("a year before 1000 keeps four digits") << QDate(999, 5, 9) << "May 09, 0999";
}

void TestDateStamps::monthDayYear()
{
    QFETCH(QDate, date);
    QFETCH(QString, stamp);
    QCOMPARE(DateStamps::monthDayYear(date), stamp);
}

// Each clock reading is one second later than the last. The first reading is 23:59:59 plus 1
// second, which is midnight on 6 March. The stamp shows 06.03.2008 and the count ends at 2, so
// now() reads the clock once per call and stamp() uses the moment it is given without reading the
// clock.
void TestDateStamps::oneReadingPerCall()
{
    DateStamps dates;
    dates.setLocale(QLocale(QStringLiteral("ru_RU")));
    int readings = 0;
    dates.setClock([&] {
        ++readings;
        return QDateTime(QDate(2008, 3, 5), QTime(23, 59, 59)).addSecs(readings);
    });
    QCOMPARE(dates.now(), QDateTime(QDate(2008, 3, 6), QTime(0, 0, 0)));
    QCOMPARE(dates.stamp(0, dates.now()), QStringLiteral("06.03.2008"));
    QCOMPARE(readings, 2);
}

// With no setLocale or setClock call, the locale is the system one and now() gives local time that
// is not earlier than a reading taken just before it.
void TestDateStamps::realClockAndSystemLocaleByDefault()
{
    DateStamps dates;
    QCOMPARE(dates.locale(), QLocale::system());
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime reading = dates.now();
    QVERIFY(reading >= before);
    QCOMPARE(reading.timeSpec(), Qt::LocalTime);
}

QTEST_GUILESS_MAIN(TestDateStamps)
#include "tst_datestamps.moc"
