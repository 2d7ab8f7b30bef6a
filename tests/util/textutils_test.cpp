// Size texts, file-name cleaning and trimming by character code.
#include "qtprinters.h"
#include "util/textutils.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct TSizeCase
{
    // A double, so fractional, negative and NaN inputs can be checked.
    double Bytes;
    const char* Text;
};

TEST(FormatSize, UnitsRoundingAndShortestForm)
{
    // Below 1024, bytes are shown whole and truncated toward zero (-5.7 gives -5). Above that, the
    // largest unit that fits is chosen, and the value gets up to two decimals with ties rounded to
    // even (1152 / 1024 = 1.125 gives 1.12) and trailing zeros dropped. The unit is chosen before
    // rounding, so 1048575 bytes is 1023.999 Kb and prints as "1024 Kb". Gb is the largest unit,
    // and NaN gives "0 bytes".
    const TSizeCase cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1023.9, "1023 bytes"},
        {-5.7, "-5 bytes"},
        {1024, "1 Kb"},
        {1536, "1.5 Kb"},
        {1152, "1.12 Kb"},    // 1.125: tie goes to the even 1.12
        {1408, "1.38 Kb"},    // 1.375: tie goes to the even 1.38
        {1048575, "1024 Kb"}, // rounds up to the next unit's size but keeps the unit
        {1048576, "1 Mb"},
        {1572864, "1.5 Mb"},
        {1073741823, "1024 Mb"},
        {1073741824, "1 Gb"},
        {5905580032, "5.5 Gb"},
        {1125899906842624, "1048576 Gb"}, // no group separators, no exponent
        {std::numeric_limits<double>::quiet_NaN(), "0 bytes"},
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const TSizeCase& c : cases)
        EXPECT_EQ(FormatSize(c.Bytes, english), QString::fromLatin1(c.Text)) << c.Bytes;
}

TEST(FormatSize, UsesTheLocaleDecimalSeparator)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The decimal separator follows the locale, but the large value still has no group separator.
    EXPECT_EQ(FormatSize(1536, german), QStringLiteral("1,5 Kb"));
    EXPECT_EQ(FormatSize(1125899906842624, german), QStringLiteral("1048576 Gb"));
    EXPECT_EQ(FormatSize(1023, german), QStringLiteral("1023 bytes"));
}

struct TTextCase
{
    const char* Input;
    const char* Expected;
};

TEST(CleanFileName, ReplacesForbiddenCharactersAndCollapsesPairsOnce)
{
    // Forbidden characters, control characters included, become spaces, then each pair of spaces
    // collapses once and the ends are trimmed. In "Track #1 \"Best\" |Mix|", the three spaces left
    // between Best and Mix lose one pair and keep two.
    const TTextCase cases[] = {
        {"AC/DC: Live?", "AC DC Live"},
        {"a\\b", "a b"},
        {"a    b", "a  b"}, // one pass over pairs: four spaces become two
        {"Track #1 \"Best\" |Mix|", "Track 1 Best  Mix"},
        {"  it's*fine  ", "it s fine"},
        {"\t\x01name\x02", "name"},
        {"", ""},
        {"?:*", ""},
    };
    for (const TTextCase& c : cases)
        EXPECT_EQ(CleanFileName(QString::fromUtf8(c.Input)), QString::fromUtf8(c.Expected)) << c.Input;
    // Non-Latin letters are kept. Only the colon is replaced, and the doubled space it leaves is
    // collapsed.
    EXPECT_EQ(CleanFileName(QStringLiteral("Кино: Группа крови")), QStringLiteral("Кино Группа крови"));
}

TEST(RemoveFileNameChars, DropsForbiddenCharacters)
{
    // Forbidden characters are deleted rather than replaced, so "AC/DC" becomes "ACDC" and the dot
    // in ".j:p?g" stays. "a : b" leaves two spaces that collapse to one, and " a   b " is trimmed
    // with one pair collapsed.
    const TTextCase cases[] = {
        {"AC/DC: Live?", "ACDC Live"}, {"a : b", "a b"},    {".j:p?g", ".jpg"},
        {"\\x/|#'\"y", "xy"},          {" a   b ", "a  b"}, {"", ""},
    };
    for (const TTextCase& c : cases)
        EXPECT_EQ(RemoveFileNameChars(QString::fromUtf8(c.Input)), QString::fromUtf8(c.Expected)) << c.Input;
}

TEST(TrimUpTo, StripsCharactersUpToTheGivenCode)
{
    struct TCase
    {
        const char* Input;
        char Limit;
        const char* Left;
        const char* Right;
    };
    // The left and right versions drop leading or trailing characters whose code is at most the
    // limit. With '/', a space and the characters "!#." go too, but "0" and letters stop the trim.
    // With ' ', a tab, CR and LF go from the edge being trimmed.
    const TCase cases[] = {
        {"../a", '/', "a", "../a"},
        {" !#./x/..", '/', "x/..", " !#./x"},
        {"http://host//", '/', "http://host//", "http://host"},
        {", Music, Rock", ',', "Music, Rock", ", Music, Rock"},
        {"\t a b \r\n", ' ', "a b \r\n", "\t a b"},
        {"///", '/', "", ""},
        {"", '/', "", ""},
        {"0/", '/', "0/", "0"}, // "0" comes after "/"
    };
    for (const TCase& c : cases) {
        const QString input = QString::fromUtf8(c.Input);
        EXPECT_EQ(TrimLeftUpTo(input, QLatin1Char(c.Limit)), QString::fromUtf8(c.Left)) << c.Input;
        EXPECT_EQ(TrimRightUpTo(input, QLatin1Char(c.Limit)), QString::fromUtf8(c.Right)) << c.Input;
    }
    // Characters beyond Latin-1 are compared by code as well, so "Ё" stops the left trim.
    EXPECT_EQ(TrimLeftUpTo(QStringLiteral("/Ёж/"), QLatin1Char('/')), QStringLiteral("Ёж/"));
}

} // namespace
