// Reading a page's title, keywords and description, and the charset the page is read in.
#include "sites/sitemeta.h"
#include "util/codepage.h"

#include <gtest/gtest.h>

TEST(SiteMetaTest, ReadsTheHeadsTags)
{
    struct TCase
    {
        const char* Page;
        const char* Title;
        const char* Keywords;
        const char* Description;
    };
    const TCase cases[] = {
        {"<html><head><title>Home &amp; garden</title><meta name=\"keywords\" content=\"a, b\">"
         "<meta name=\"description\" content=\"All about it\"></head><body><title>no</title></body></html>",
         "Home & garden", "a, b", "All about it"},
        // Content before name, single quotes, attributes on the title, line breaks inside.
        {"<HEAD><Title lang=en>\n  Spread\n  out </Title><meta content=\"x, y\" name=\"keywords\">"
         "<meta content='Said so' name='description'></HEAD>",
         "Spread out", "x, y", "Said so"},
        // No head at all, broken markup, a binary file: nothing is found.
        {"just text", "", "", ""},
        {"<title>unterminated <meta name=\"keywords\" content=\"", "", "", ""},
        {"\x89PNG\r\n\x1a\n\0\0\0", "", "", ""},
        // Only the head is searched.
        {"<head><title>T</title></head><body><meta name=\"description\" content=\"late\"></body>", "T", "",
         ""},
    };
    for (const TCase& c : cases) {
        const TSiteMeta meta = ReadSiteMeta(DecodePageHead(QByteArray(c.Page), {}));
        EXPECT_EQ(meta.Title, QString::fromUtf8(c.Title)) << c.Page;
        EXPECT_EQ(meta.Keywords, QString::fromUtf8(c.Keywords)) << c.Page;
        EXPECT_EQ(meta.Description, QString::fromUtf8(c.Description)) << c.Page;
    }
}

TEST(SiteMetaTest, DecodesByTheServersThenThePagesCharset)
{
    const QString russian = QString::fromUtf8("Новости дня");
    const QByteArray cp1251 = ConvertFromUnicode(russian, 1251);
    const QByteArray declared1251 =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"><title>" +
        cp1251 + "</title></head>";
    EXPECT_EQ(DeclaredPageCharset(declared1251), "windows-1251");
    EXPECT_EQ(ReadSiteMeta(DecodePageHead(declared1251, {})).Title, russian);

    const QByteArray utf8Capitals = "<head><meta charset=\"UTF-8\"><title>" + russian.toUtf8() + "</title>";
    EXPECT_EQ(ReadSiteMeta(DecodePageHead(utf8Capitals, {})).Title, russian);

    // The server's charset wins over the page's.
    const QByteArray koi8 =
        "<head><meta charset=\"utf-8\"><title>" + ConvertFromUnicode(russian, 20866) + "</title>";
    EXPECT_EQ(ReadSiteMeta(DecodePageHead(koi8, "koi8-r")).Title, russian);

    // Undeclared: UTF-8 when valid, else the legacy code page.
    EXPECT_EQ(ReadSiteMeta(DecodePageHead("<title>" + russian.toUtf8() + "</title>", {})).Title, russian);
    const QByteArray undeclared = "<title>" + ToLocalCodePage(QString::fromUtf8("Caf\u00e9")) + "</title>";
    EXPECT_EQ(ReadSiteMeta(DecodePageHead(undeclared, {})).Title,
              FromLocalCodePage(ToLocalCodePage(QString::fromUtf8("Caf\u00e9"))));
}
