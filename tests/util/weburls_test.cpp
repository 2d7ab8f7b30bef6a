// Form encoding, scheme tests and site roots.
#include "qtprinters.h"
#include "util/weburls.h"

#include <gtest/gtest.h>

namespace {

// The cases pin the set of bytes that are kept: ASCII letters and "*-.@_". A space becomes "+",
// and every other byte, digits included, becomes "%" plus two lowercase hex digits, so "a b1"
// gives "a+b%31". A QString is expected to be encoded as its UTF-8 bytes, so "М" gives "%d0%9c".
TEST(UrlEncode, KeepsFewCharactersAndEscapesEveryOtherByte)
{
    const std::pair<QByteArray, const char*> cases[] = {
        {"a b1", "a+b%31"},
        {"*-.@_AZaz", "*-.@_AZaz"},
        {"~/?&=%+", "%7e%2f%3f%26%3d%25%2b"},
        {QByteArray("\x00\xff", 2), "%00%ff"},
        {"", ""},
    };
    // The failure message shows the input as hex because some cases hold bytes such as NUL that
    // would not print.
    for (const auto& [bytes, encoded] : cases)
        EXPECT_EQ(UrlEncode(bytes), QString::fromLatin1(encoded)) << bytes.toHex().constData();
    EXPECT_EQ(UrlEncode(QStringLiteral("Москва 1")),
              QStringLiteral("%d0%9c%d0%be%d1%81%d0%ba%d0%b2%d0%b0+%31"));
}

TEST(WebAddresses, SchemeTestAndSiteRoot)
{
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"see https://example.com:8080/path?q=1", true, "https://example.com"},
        {"http://a.b/c/d", true, "http://a.b"},
        {"HTTP://X.com/", false, "HTTP://X.com/"},
        {"ftp://x.org/file", false, "ftp://x.org/file"},
        {"example.com/x", false, "example.com/x"},
        {"http:/broken", false, "http:/broken"},
        {"http://", true, "http://"},
        {"", false, ""},
    };
    for (const auto& [url, web, root] : cases) {
        EXPECT_EQ(HasWebScheme(QString::fromLatin1(url)), web) << url;
        EXPECT_EQ(SchemeAndHost(QString::fromLatin1(url)), QString::fromLatin1(root)) << url;
    }
}

} // namespace
