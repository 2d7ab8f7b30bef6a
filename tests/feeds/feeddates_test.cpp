// Feed dates: the RFC 822 offset rule, the part-by-part ISO 8601 reading and day numbers.
#include "feeds/feeddates.h"
#include "feeds/rfc822datetime.h"
#include "util/daynumber.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace {
// Local time five hours east of UTC, so that converted and unconverted dates differ.
class FeedDates : public ::testing::Test
{
protected:
    // Runs once before the suite's tests. The previous TZ value is saved so teardown can restore
    // it, and tzset makes the C library reread TZ before any local conversion happens.
    static void SetUpTestSuite()
    {
        // qgetenv returns a null array when TZ is unset, which lets teardown tell an unset TZ from
        // one set to an empty value.
        previousZone = qgetenv("TZ");
        qputenv("TZ", "PLX-5");
        tzset();
    }
    static void TearDownTestSuite()
    {
        // A null saved value means TZ was unset at the start, so it is removed again rather than
        // set to an empty value.
        if (previousZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", previousZone);
        tzset();
    }
    // Static because the suite hooks are static; it lives across every test instance of the suite.
    static QByteArray previousZone;
};
QByteArray FeedDates::previousZone;

// Converts a stored day number back to a local QDateTime, so results can be compared directly
// against At().
QDateTime Local(double dayNumber)
{
    return DateTimeFromDayNumber(dayNumber);
}

QDateTime At(int y, int mo, int d, int h, int mi, int s)
{
    // Builds the expected moment as local wall-clock time in whichever TZ is active.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// True when the date is "now" within a generous margin (the default for unreadable dates).
bool IsNow(const TRFC822DateTime& date)
{
    // One hour is 1/24 of a day, so the date must lie within an hour of NowDayNumber() on either
    // side.
    return std::fabs(date.DateTime() - NowDayNumber()) < 1.0 / 24;
}
} // namespace

TEST_F(FeedDates, Rfc822NumericZoneIsConvertedToLocalTimeOthersAreTakenAsWritten)
{
    struct TCase
    {
        const char* text;
        QDateTime expected;
    };
    // The zone is five hours east. At 04:00, +0300 is 01:00 UTC and 06:00 local, and -0130 is
    // 05:30 UTC and 10:30 local. 23:30 +0000 becomes 04:30 on the next day. Named zones such as
    // GMT and EST, and a missing zone, give the written time unchanged. 31 Dec 1899 12:00 is one
    // and a half days after the day-number epoch.
    const TCase cases[] = {
        {"Tue, 10 Jun 2003 04:00:00 GMT", At(2003, 6, 10, 4, 0, 0)},
        {"Tue, 10 Jun 2003 04:00:00 EST", At(2003, 6, 10, 4, 0, 0)},
        {"Tue, 10 Jun 2003 04:00:00 +0300", At(2003, 6, 10, 6, 0, 0)},
        {"Tue, 10 Jun 2003 04:00:00 -0130", At(2003, 6, 10, 10, 30, 0)},
        {"10 Jun 2003 23:30 +0000", At(2003, 6, 11, 4, 30, 0)},
        {"Tue,  10 jun 03 04:00:00", At(2003, 6, 10, 4, 0, 0)},
        {"Wed, 02 Oct 2002 08:00:00 EST\n", At(2002, 10, 2, 8, 0, 0)},
        {"Sun, 31 Dec 1899 12:00:00 GMT", At(1899, 12, 31, 12, 0, 0)},
    };
    for (const TCase& c : cases) {
        TRFC822DateTime date;
        ReadRfc822Date(QString::fromLatin1(c.text), date);
        EXPECT_EQ(Local(date.DateTime()), c.expected) << c.text;
        // The zone text reads GMT after every RFC 822 read, whatever zone the text named.
        EXPECT_EQ(date.TimeZone(), QStringLiteral("GMT")) << c.text;
    }
}

// Zone offsets are converted the way Qt converts a moment to local time, also where summer
// time starts and ends, before 1970 and after 2037.
TEST_F(FeedDates, Rfc822ZoneConversionAgreesWithQtAcrossSummerTime)
{
    // In POSIX rule form this is one hour east of UTC, with summer time from the last Sunday of
    // March to the last Sunday of October at 03:00. Days 25 to 31 of March and October therefore
    // include each switch.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const struct
    {
        const char* text;
        int seconds;
    } offsets[] = {{"+0000", 0}, {"+0300", 3 * 3600}, {"-0130", -(3600 + 1800)}};
    int compared = 0;
    // 9 years × 4 months × 8 days × 5 hours × 3 offsets gives 4320 texts. Hours 0 to 3 cover the
    // switch hours, and hour 23 with a negative offset moves the moment past midnight.
    for (int year : {1950, 1969, 1970, 1996, 2003, 2024, 2037, 2038, 2061})
        for (int month : {1, 3, 10, 12})
            for (int day : {1, 25, 26, 27, 28, 29, 30, 31})
                for (int hour : {0, 1, 2, 3, 23})
                    for (const auto& offset : offsets) {
                        const QDate date(year, month, day);
                        if (!date.isValid())
                            continue;
                        const QString text = QStringLiteral("%1 %2 %3 %4:30:15 %5")
                                                 .arg(day)
                                                 .arg(QLatin1String(months[month - 1]))
                                                 .arg(year)
                                                 .arg(hour, 2, 10, QLatin1Char('0'))
                                                 .arg(QLatin1String(offset.text));
                        TRFC822DateTime read;
                        ReadRfc822Date(text, read);
                        // An explicit UTC offset fixes the exact moment independently of TZ, so
                        // Qt's own conversion of it to a day number serves as the expected value.
                        const QDateTime moment(date, QTime(hour, 30, 15), Qt::OffsetFromUTC, offset.seconds);
                        ASSERT_EQ(read.DateTime(), DayNumberFromDateTime(moment)) << qPrintable(text);
                        ++compared;
                    }
    // Guards against the loop nest running too few cases for the comparison to mean anything.
    EXPECT_GT(compared, 1000);
    // Restores the suite's zone by hand, because TearDownTestSuite only runs after the last test
    // of the suite.
    qputenv("TZ", "PLX-5");
    tzset();
}

TEST_F(FeedDates, Rfc822TextThatIsNoDateGivesTheCurrentTime)
{
    // The cases are empty text, a word, an ISO 8601 form, 31 February, hour 25 and an unknown
    // month name.
    for (const char* text : {"", "yesterday", "2008-05-01T10:00:00Z", "Tue, 31 Feb 2003 04:00:00 GMT",
                             "Tue, 10 Jun 2003 25:00:00 GMT", "10 Foo 2003 04:00:00"}) {
        TRFC822DateTime date;
        // Starts from a day number in 1902, far from now, so a read that left the old value in
        // place would fail IsNow.
        date.SetDateTime(1000.0);
        ReadRfc822Date(QString::fromLatin1(text), date);
        EXPECT_TRUE(IsNow(date)) << text;
    }
}

TEST_F(FeedDates, Iso8601IsReadPartByPartWithoutZoneConversion)
{
    struct TCase
    {
        const char* text;
        QDateTime expected;
        const char* zone;
    };
    // An offset such as +03:00 is kept only as zone text; the clock time is not shifted. The
    // date-only form gives midnight and leaves the zone at GMT.
    const TCase cases[] = {
        {"2008-05-01", At(2008, 5, 1, 0, 0, 0), "GMT"},
        {"2008-05-01T10:20:30+03:00", At(2008, 5, 1, 10, 20, 30), "+03:00"},
        {"2008-05-01T10:20:30Z", At(2008, 5, 1, 10, 20, 30), "Z"},
        // "20Z" is not a number, so the minute is 0 and nothing is left for the zone.
        {"2008-05-01T10:20Z", At(2008, 5, 1, 10, 0, 0), "GMT"},
        {"2008-05-01T10:20:30.123Z", At(2008, 5, 1, 10, 20, 30), ".123Z"},
    };
    for (const TCase& c : cases) {
        TRFC822DateTime date;
        ReadIso8601Date(QString::fromLatin1(c.text), date);
        EXPECT_EQ(Local(date.DateTime()), c.expected) << c.text;
        EXPECT_EQ(date.TimeZone(), QString::fromLatin1(c.zone)) << c.text;
    }
}

TEST_F(FeedDates, ImpossibleIso8601DatesGiveTheCurrentTime)
{
    // Month 0, day 32 and hour 24 are each out of range.
    for (const char* text : {"2008-00-01", "2008-05-32", "2008-05-01T24:00:00", "garbage", ""}) {
        TRFC822DateTime date;
        ReadIso8601Date(QString::fromLatin1(text), date);
        EXPECT_TRUE(IsNow(date)) << text;
    }
}

TEST_F(FeedDates, DayNumbersCountFromTheEndOf1899)
{
    // Day 0 is 30 December 1899 at midnight. 1 January 1900 at 18:00 is two days plus 18/24, which
    // gives 2.75.
    EXPECT_DOUBLE_EQ(DayNumberFromLocal(QDate(1899, 12, 30), QTime(0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(DayNumberFromLocal(QDate(1900, 1, 1), QTime(18, 0)), 2.75);
    // Before the epoch the fraction still adds the time of day.
    EXPECT_DOUBLE_EQ(DayNumberFromLocal(QDate(1899, 12, 29), QTime(6, 0)), -1.25);
    // Round trips through a day number must keep each moment to the second, including one before
    // the epoch.
    for (const QDateTime& moment :
         {At(1899, 12, 29, 6, 0, 0), At(2008, 5, 1, 10, 20, 30), At(1970, 1, 1, 0, 0, 1)})
        EXPECT_EQ(DateTimeFromDayNumber(DayNumberFromDateTime(moment)), moment);
    // NaN, and a day count far beyond any QDate, give an invalid QDateTime rather than some
    // wrapped date.
    EXPECT_FALSE(DateTimeFromDayNumber(std::nan("")).isValid());
    EXPECT_FALSE(DateTimeFromDayNumber(1e37).isValid());
}

TEST_F(FeedDates, TextFormAndChangedFlag)
{
    // A new date starts at now with zone text GMT and is not marked changed. Setting the same zone
    // again leaves the flag clear.
    TRFC822DateTime date;
    EXPECT_TRUE(IsNow(date));
    EXPECT_EQ(date.TimeZone(), QStringLiteral("GMT"));
    EXPECT_FALSE(date.Changed());
    date.SetTimeZone(QStringLiteral("GMT"));
    EXPECT_FALSE(date.Changed());
    // Setting a new date-time sets the flag. Text() then writes it in RFC 822 form, with the
    // weekday worked out from the date.
    date.SetDateTime(DayNumberFromLocal(QDate(2003, 6, 10), QTime(4, 5, 6)));
    EXPECT_TRUE(date.Changed());
    EXPECT_EQ(date.Text(), QStringLiteral("Tue, 10 Jun 2003 04:05:06 GMT"));
}
