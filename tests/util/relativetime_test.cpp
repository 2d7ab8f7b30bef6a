// How long ago: the decision table over its boundaries and the plural keys of the two
// plural languages.
#include "qtprinters.h"
#include "util/relativetime.h"
#include "util/translate.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// Wednesday.
const QDateTime Now(QDate(2024, 5, 15), QTime(12, 0, 0));

// Builds a local date-time at noon by default, matching Now, so most rows are whole days apart.
QDateTime At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

class RelativeTimeTest : public ::testing::Test
{
protected:
    // English US gives fixed weekday names in the expected texts. TearDown clears the translator
    // and restores the system locale, so later tests see neither.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override
    {
        SetTranslator({});
        QLocale::setDefault(QLocale::system());
    }

    // The translator looks a text up in the table and falls back to the text itself, so keys
    // missing from a table come out in English. The language code decides which plural keys
    // RelativeTime asks for.
    static void InstallTranslations(const QString& languageCode, const QHash<QString, QString>& texts)
    {
        SetTranslator([texts](const QString& text) { return texts.value(text, text); }, languageCode);
    }
};

struct TCase
{
    QDateTime Moment;
    const char* Text;
};

TEST_F(RelativeTimeTest, EnglishTableOverItsBoundaries)
{
    // Moments after Now are shown in full. Under a minute gives "Couple seconds"; under six
    // minutes gives "Couple minutes"; 6 to 29 minutes are counted; 30 to 59 give "Half an hour";
    // whole hours are counted and truncated, so 90 minutes is 1 hour and 7 hours minus a second is
    // 6. From 7 hours on, the same calendar day is "Today", and the previous day is "Yesterday",
    // even at exactly 24 hours.
    const TCase cases[] = {
        {Now.addSecs(1), "Wednesday, 15.05.2024, 12:00:01"},
        {At(2024, 5, 16, 9, 5, 7), "Thursday, 16.05.2024, 09:05:07"},
        {Now, "Couple seconds ago"},
        {Now.addSecs(-59), "Couple seconds ago"},
        {Now.addSecs(-60), "Couple minutes ago"},
        {Now.addSecs(-5 * 60), "Couple minutes ago"},
        {Now.addSecs(-6 * 60 + 1), "Couple minutes ago"},
        {Now.addSecs(-6 * 60), "6 minutes ago"},
        {Now.addSecs(-29 * 60 - 59), "29 minutes ago"},
        {Now.addSecs(-30 * 60), "Half an hour ago"},
        {Now.addSecs(-45 * 60), "Half an hour ago"},
        {Now.addSecs(-59 * 60 - 59), "Half an hour ago"},
        {Now.addSecs(-60 * 60), "1 hour ago"},
        {Now.addSecs(-90 * 60), "1 hour ago"},
        {Now.addSecs(-2 * 3600), "2 hours ago"},
        {Now.addSecs(-7 * 3600 + 1), "6 hours ago"},
        {Now.addSecs(-7 * 3600), "Today"},
        {At(2024, 5, 15, 0, 0), "Today"},
        {At(2024, 5, 14, 23, 0), "Yesterday"}, // 13 hours, but another day
        {Now.addSecs(-24 * 3600 + 1), "Yesterday"},
        {Now.addSecs(-24 * 3600), "Yesterday"},   // one day, and the next day is today
        {At(2024, 5, 13, 13, 0), "1 day ago"},    // one day, but the next day was yesterday
        {At(2024, 5, 13, 12, 0), "2 days ago"},   // Monday
        {At(2024, 5, 12, 12, 0), "This weekend"}, // Sunday
        {At(2024, 5, 11, 12, 0), "4 days ago"},   // Saturday
        {At(2024, 5, 8, 12, 0), "7 days ago"},
        {At(2024, 5, 7, 12, 0), "In this month"},
        {At(2024, 5, 1, 0, 0), "In this month"},
        {At(2024, 4, 30, 12, 0), "In past month"}, // April 30: no whole month yet
        {At(2024, 4, 15, 12, 0), "In past month"}, // one month, ending in this month
        {At(2024, 3, 15, 12, 0), "2 months ago"},
        {At(2024, 3, 16, 12, 0), "1 month ago"}, // not quite two months, and April is not May
        {At(2024, 1, 10, 12, 0), "4 months ago"},
        {At(2023, 12, 10, 12, 0), "In past year"}, // five months, but last year
        {At(2023, 11, 10, 12, 0), "In past year"}, // six months, but last year
        {At(2023, 5, 16, 12, 0), "In past year"},
        {At(2023, 5, 15, 12, 0), "In past year"}, // one year, last calendar year
        {At(2023, 1, 1, 0, 0), "In past year"},
        {At(2022, 6, 1, 12, 0), "1 year ago"}, // one year, but two calendar years back
        {At(2022, 5, 15, 12, 0), "2 years ago"},
        {At(2014, 1, 1, 12, 0), "10 years ago"},
        {At(1, 1, 1, 12, 0), "2023 years ago"},
    };
    // Continuing the table: a moment 47 hours back is "1 day ago" because its next day was already
    // yesterday. The Sunday row gives "This weekend" while Saturday is counted in days, up to 7.
    // Older moments this month give "In this month", and the previous calendar month gives "In
    // past month". Whole months are counted after that, so March 16 is 1 month, not 2. The
    // previous calendar year gives "In past year", and older moments are counted in years, down to
    // year 1.
    for (const TCase& c : cases)
        EXPECT_EQ(RelativeTime(c.Moment, Now), QString::fromLatin1(c.Text))
            << c.Moment.toString().toStdString();
}

TEST_F(RelativeTimeTest, HalfYearNeedsTheSameYear)
{
    const QDateTime august = At(2024, 8, 20, 12, 0);
    // With now on August 20, February 10 is six whole months back in the same year, giving "Half
    // year ago". February 21 is one day short of that, and July 20 falls in the previous calendar
    // month.
    EXPECT_EQ(RelativeTime(At(2024, 2, 10), august), QStringLiteral("Half year ago"));
    EXPECT_EQ(RelativeTime(At(2024, 2, 21), august), QStringLiteral("5 months ago"));
    EXPECT_EQ(RelativeTime(At(2024, 7, 20), august), QStringLiteral("In past month"));
}

TEST_F(RelativeTimeTest, InvalidMomentGivesNoText)
{
    // A default-constructed QDateTime is invalid and gives an empty text.
    EXPECT_EQ(RelativeTime(QDateTime(), Now), QString());
}

TEST_F(RelativeTimeTest, TextsAreTranslated)
{
    // "deu" is not a plural language, so 22 and 21 minutes both use the plain "%d minutes ago"
    // key, and the count is filled in after translation.
    InstallTranslations(QStringLiteral("deu"),
                        {{QStringLiteral("Yesterday"), QStringLiteral("Gestern")},
                         {QStringLiteral("%d minutes ago"), QStringLiteral("vor %d Minuten")}});
    EXPECT_EQ(RelativeTime(Now.addSecs(-24 * 3600), Now), QStringLiteral("Gestern"));
    EXPECT_EQ(RelativeTime(Now.addSecs(-22 * 60), Now), QStringLiteral("vor 22 Minuten"));
    EXPECT_EQ(RelativeTime(Now.addSecs(-21 * 60), Now), QStringLiteral("vor 21 Minuten"));
}

// Keys ending in " 1" are the paucal forms, and "%d minute ago" is the singular.
const QHash<QString, QString> Russian = {
    {QStringLiteral("%d minute ago"), QStringLiteral("%d минуту назад")},
    {QStringLiteral("%d minutes ago 1"), QStringLiteral("%d минуты назад")},
    {QStringLiteral("%d minutes ago"), QStringLiteral("%d минут назад")},
    {QStringLiteral("%d hours ago 1"), QStringLiteral("%d часа назад")},
    {QStringLiteral("%d hours ago"), QStringLiteral("%d часов назад")},
    {QStringLiteral("%d days ago 1"), QStringLiteral("%d дня назад")},
    {QStringLiteral("%d days ago"), QStringLiteral("%d дней назад")},
    {QStringLiteral("%d months ago 1"), QStringLiteral("%d месяца назад")},
    {QStringLiteral("%d months ago"), QStringLiteral("%d месяцев назад")},
    {QStringLiteral("%d years ago 1"), QStringLiteral("%d года назад")},
    {QStringLiteral("%d years ago"), QStringLiteral("%d лет назад")},
    {QStringLiteral("Half an hour ago"), QStringLiteral("Полчаса назад")},
};

// Ukrainian has no "Half an hour ago", so the 40-minute row expects the English text through the
// translator's fallback.
const QHash<QString, QString> Ukrainian = {
    {QStringLiteral("%d minute ago"), QStringLiteral("%d хвилину тому")},
    {QStringLiteral("%d minutes ago 1"), QStringLiteral("%d хвилини тому")},
    {QStringLiteral("%d minutes ago"), QStringLiteral("%d хвилин тому")},
    {QStringLiteral("%d hours ago 1"), QStringLiteral("%d години тому")},
    {QStringLiteral("%d hours ago"), QStringLiteral("%d годин тому")},
    {QStringLiteral("%d days ago 1"), QStringLiteral("%d дні тому")},
    {QStringLiteral("%d days ago"), QStringLiteral("%d днів тому")},
    {QStringLiteral("%d months ago 1"), QStringLiteral("%d місяці тому")},
    {QStringLiteral("%d months ago"), QStringLiteral("%d місяців тому")},
    {QStringLiteral("%d years ago 1"), QStringLiteral("%d роки тому")},
    {QStringLiteral("%d years ago"), QStringLiteral("%d років тому")},
};

struct TPluralCase
{
    QDateTime Moment;
    QString Russian;
    QString Ukrainian;
};

TEST_F(RelativeTimeTest, PluralLanguagesPickSingularPaucalAndPluralKeys)
{
    // For minutes, counts ending in 1 other than 11 take the singular key, counts ending in 2 to 4
    // other than 12 to 14 take the paucal key, and the rest take the plain key. So 21 is singular,
    // 22 and 24 are paucal, and 11, 12 and 25 are plain.
    const TPluralCase cases[] = {
        {Now.addSecs(-6 * 60), QStringLiteral("6 минут назад"), QStringLiteral("6 хвилин тому")},
        {Now.addSecs(-11 * 60), QStringLiteral("11 минут назад"), QStringLiteral("11 хвилин тому")},
        {Now.addSecs(-12 * 60), QStringLiteral("12 минут назад"), QStringLiteral("12 хвилин тому")},
        {Now.addSecs(-21 * 60), QStringLiteral("21 минуту назад"), QStringLiteral("21 хвилину тому")},
        {Now.addSecs(-22 * 60), QStringLiteral("22 минуты назад"), QStringLiteral("22 хвилини тому")},
        {Now.addSecs(-24 * 60), QStringLiteral("24 минуты назад"), QStringLiteral("24 хвилини тому")},
        {Now.addSecs(-25 * 60), QStringLiteral("25 минут назад"), QStringLiteral("25 хвилин тому")},
        {Now.addSecs(-40 * 60), QStringLiteral("Полчаса назад"), QStringLiteral("Half an hour ago")},
        {Now.addSecs(-3 * 3600), QStringLiteral("3 часа назад"), QStringLiteral("3 години тому")},
        {Now.addSecs(-5 * 3600), QStringLiteral("5 часов назад"), QStringLiteral("5 годин тому")},
        {At(2024, 5, 11), QStringLiteral("4 дня назад"), QStringLiteral("4 дні тому")},
        {At(2024, 5, 9), QStringLiteral("6 дней назад"), QStringLiteral("6 днів тому")},
        {At(2024, 2, 10), QStringLiteral("3 месяца назад"), QStringLiteral("3 місяці тому")},
        {At(2024, 1, 10), QStringLiteral("4 месяца назад"), QStringLiteral("4 місяці тому")},
        {At(2021, 1, 1), QStringLiteral("3 года назад"), QStringLiteral("3 роки тому")},
        {At(2019, 1, 1), QStringLiteral("5 лет назад"), QStringLiteral("5 років тому")},
        {At(2002, 1, 1), QStringLiteral("22 лет назад"), QStringLiteral("22 років тому")},
    };
    // The translator is reinstalled per language within each row, because only one translator is
    // active at a time.
    for (const TPluralCase& c : cases) {
        InstallTranslations(QStringLiteral("rus"), Russian);
        EXPECT_EQ(RelativeTime(c.Moment, Now), c.Russian) << c.Moment.toString().toStdString();
        InstallTranslations(QStringLiteral("ukr"), Ukrainian);
        EXPECT_EQ(RelativeTime(c.Moment, Now), c.Ukrainian) << c.Moment.toString().toStdString();
    }
}

TEST_F(RelativeTimeTest, OtherLanguagesKeepThePlainKeys)
{
    // Only the exact codes "rus" and "ukr" pick plural keys. "RUS", "ru", "eng" and an empty code
    // use the plain key, so even with the Russian table, 22 minutes and 3 hours take the plain
    // plural form.
    for (const char* code : {"eng", "", "RUS", "ru"}) {
        InstallTranslations(QString::fromLatin1(code), Russian);
        EXPECT_EQ(RelativeTime(Now.addSecs(-22 * 60), Now), QStringLiteral("22 минут назад")) << code;
        EXPECT_EQ(RelativeTime(Now.addSecs(-3 * 3600), Now), QStringLiteral("3 часов назад")) << code;
    }
}

TEST(PluralPattern, MinuteFormsForEveryCount)
{
    const QList<int> singular = {1, 21, 31, 41, 51};
    const QList<int> paucal = {2, 3, 4, 22, 23, 24, 32, 33, 34, 42, 43, 44, 52, 53, 54};
    for (int n = 0; n <= 120; ++n) {
        // The lists cover 0 to 120 by hand: 11 to 14 are absent from both lists, and so is 0, so
        // they get the plain key. English always gets the plain key.
        const char* expected = singular.contains(n) ? "%d minute ago"
                               : paucal.contains(n) ? "%d minutes ago 1"
                                                    : "%d minutes ago";
        EXPECT_EQ(PluralPattern(ETimeUnit::Minutes, n, QStringLiteral("rus")), QString::fromLatin1(expected))
            << n;
        EXPECT_EQ(PluralPattern(ETimeUnit::Minutes, n, QStringLiteral("eng")),
                  QStringLiteral("%d minutes ago"));
    }
    for (int n = 0; n <= 30; ++n) {
        // Within 0 to 30, the Ukrainian day rows expect the singular key only at 1 and the paucal
        // key only at 2 to 4.
        const char* expected = n == 1 ? "%d day ago" : (n >= 2 && n <= 4) ? "%d days ago 1" : "%d days ago";
        EXPECT_EQ(PluralPattern(ETimeUnit::Days, n, QStringLiteral("ukr")), QString::fromLatin1(expected))
            << n;
    }
}

} // namespace
