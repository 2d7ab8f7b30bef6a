// Legacy code pages at the edges of the program.
#include "qtprinters.h"
#include "util/codepage.h"

#include <gtest/gtest.h>

namespace {

const QString Privet = QStringLiteral("Привет");

TEST(CharsetCodePage, KnownSetsAndEverythingElse)
{
    // Each pair is a charset number and the code page CharsetCodePage must give for it; every
    // number outside the known set, negatives included, must give -1.
    const std::pair<int, int> cases[] = {
        {0, 1252},   {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
        {238, 1250}, {1, -1},     {2, -1},     {128, -1},   {129, -1},   {130, -1},   {134, -1},
        {136, -1},   {163, -1},   {222, -1},   {255, -1},   {-1, -1},
    };
    for (const auto& [charset, codePage] : cases)
        EXPECT_EQ(CharsetCodePage(charset), codePage) << charset;
}

TEST(CodePages, LocalePicksCyrillicOrWestern)
{
    const std::pair<QLocale::Language, int> cases[] = {
        {QLocale::Russian, 1251},   {QLocale::Ukrainian, 1251}, {QLocale::Belarusian, 1251},
        {QLocale::Bulgarian, 1251}, {QLocale::Serbian, 1251},   {QLocale::German, 1252},
        {QLocale::English, 1252},   {QLocale::Japanese, 1252},
    };
    for (const auto& [language, codePage] : cases) {
        EXPECT_EQ(LocalCodePageOf(QLocale(language)), codePage) << language;
        // Two routes must agree: the locale's code page taken directly, and the locale's default
        // charset mapped back through CharsetCodePage. Japanese expects the same page as English,
        // so languages outside the Cyrillic list fall to that one.
        EXPECT_EQ(CharsetCodePage(DefaultCharsetOf(QLocale(language))), codePage) << language;
    }
}

TEST(ConvertFromUnicode, EncodesAndMarksWhatThePageLacks)
{
    // Each case is text, code page and the expected bytes. A character the page lacks becomes a
    // single "?", even one outside the basic plane, so "a中b𝄞c" gives five bytes. Page 65001 and an
    // unknown page both give UTF-8.
    const std::tuple<QString, int, QByteArray> cases[] = {
        {Privet, 1251, "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {Privet, 20866, "\xF0\xD2\xC9\xD7\xC5\xD4"},
        {Privet, 866, "\x8F\xE0\xA8\xA2\xA5\xE2"},
        {QStringLiteral("Grüße"), 1252,
         "Gr\xFC\xDF"
         "e"},
        {QStringLiteral("a€b"), 1251,
         "a\x88"
         "b"},
        {QStringLiteral("a中b𝄞c"), 1251, "a?b?c"},
        {Privet, 1252, "??????"},
        {QString(), 1251, ""},
        {Privet, 65001, Privet.toUtf8()},
        {Privet, 12345, Privet.toUtf8()}, // unknown page: nothing is lost
    };
    for (const auto& [text, codePage, bytes] : cases)
        EXPECT_EQ(ConvertFromUnicode(text, codePage), bytes) << codePage << " " << text.toStdString();
}

TEST(ConvertToUnicode, DecodesAndMarksUndefinedBytes)
{
    EXPECT_EQ(ConvertToUnicode("\xCF\xF0\xE8\xE2\xE5\xF2", 1251), Privet);
    EXPECT_EQ(ConvertToUnicode("\xF0\xD2\xC9\xD7\xC5\xD4", 20866), Privet);
    // A byte the page leaves undefined decodes to U+FFFD rather than being dropped.
    EXPECT_EQ(ConvertToUnicode("a\x98"
                               "b",
                               1251),
              QStringLiteral("a\uFFFDb"));
    // On decoding, an unknown page still turns the byte into one character, whereas encoding to an
    // unknown page falls back to UTF-8.
    EXPECT_EQ(ConvertToUnicode("caf\xE9", 12345), QStringLiteral("café"));
    const QByteArray all = [] {
        QByteArray bytes;
        // Bytes 1 to 255 with zero left out, so the input is exactly 255 bytes long.
        for (int i = 1; i < 256; ++i)
            bytes += char(i);
        return bytes;
    }();
    // Every byte maps to one character, and round trips where it is defined.
    const QString decoded = ConvertToUnicode(all, 1251);
    EXPECT_EQ(decoded.size(), 255);
    // Re-encoding keeps the length even for bytes that decoded to U+FFFD.
    EXPECT_EQ(ConvertFromUnicode(decoded, 1251).size(), 255);
}

TEST(Utf8ToDefaultCodePage, DecodesForDisplay)
{
    // Invalid UTF-8 becomes U+FFFD, and empty input gives empty text.
    EXPECT_EQ(Utf8ToDefaultCodePage("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"),
              QStringLiteral("Москва"));
    EXPECT_EQ(Utf8ToDefaultCodePage("a\xFF"
                                    "b"),
              QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(Utf8ToDefaultCodePage(QByteArray()), QString());
}

} // namespace
