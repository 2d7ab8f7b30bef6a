// libFuzzer target: a web page as the site watcher and the feed subscription read it: the
// declared charset, the decoded head, the title, keywords and description, and the feed
// links a page names. The first line is the charset the server sent (may be empty).
#include "common/fuzzinput.h"
#include "sites/sitemeta.h"
#include "util/feedlinks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    const QByteArray httpCharset = newline >= 0 ? input.left(newline).left(40) : QByteArray();
    const QByteArray page = newline >= 0 ? input.mid(newline + 1) : input;
    (void)DeclaredPageCharset(page);
    const QString head = DecodePageHead(page, httpCharset);
    const TSiteMeta meta = ReadSiteMeta(head);
    (void)meta;
    for (const QString& link : FindFeedLinks(QString::fromUtf8(page)))
        FUZZ_EXPECT(!link.contains(QLatin1Char('"')));
    return 0;
}
