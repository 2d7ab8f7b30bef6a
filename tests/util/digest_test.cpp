// MD5 in upper-case hex, lenient Base64 and registry-form GUIDs.
#include "qtprinters.h"
#include "util/base64.h"
#include "util/guid.h"
#include "util/md5hex.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(Md5Hex, Rfc1321VectorsInUpperCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [text, digest] : cases) {
        EXPECT_EQ(Md5Hex(QByteArray(text)), QString::fromLatin1(digest)) << text;
        // The QString overload must give the same digest as the bytes of the same ASCII text.
        EXPECT_EQ(Md5Hex(QString::fromLatin1(text)), QString::fromLatin1(digest)) << text;
    }
}

TEST(Md5Hex, TextIsHashedAsUtf8)
{
    // Text is hashed as its UTF-8 bytes, not as some single-byte encoding of the character.
    EXPECT_EQ(Md5Hex(QStringLiteral("Ж")), Md5Hex(QByteArray("\xD0\x96")));
    EXPECT_NE(Md5Hex(QStringLiteral("Ж")), Md5Hex(QByteArray("\xC6")));
}

TEST(Base64Decode, StopsAtTheFirstForeignCharacterAndSkipsLineBreaks)
{
    // Line breaks are skipped, and any other byte outside the alphabet ends the input. Only whole
    // bytes are kept: "SGVsbG8" holds 7×6 = 42 bits, which is 5 whole bytes ("Hello"), and a lone
    // "T" holds 6 bits, which gives nothing.
    const std::pair<const char*, QByteArray> cases[] = {
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"TW\r\nFu\n", "Man"},
        {"TWFu TWFu", "Man"},        // a blank ends the data
        {"TWFuIGlz=ZZZZ", "Man is"}, // so does padding in the middle
        {"SGVsbG8", "Hello"},        // missing padding: only complete bytes
        {"T", ""},
        {"@TWFu", ""},
        {"", ""},
        {"//79", QByteArray("\xff\xfe\xfd")},
        {"+/+/", QByteArray("\xfb\xff\xbf")},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(Base64Decode(QByteArray(text)), bytes) << text;
}

TEST(NewGuidText, RegistryFormAndFreshEachTime)
{
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString first = NewGuidText();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    // 32 hex digits, four hyphens and two braces make 38 characters.
    EXPECT_EQ(first.size(), 38);
    // Two calls in a row must give different values.
    EXPECT_NE(first, NewGuidText());
}

} // namespace
