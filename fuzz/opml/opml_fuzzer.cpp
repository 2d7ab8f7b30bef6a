// libFuzzer target: any bytes as an OPML subscription file through the import's reader. It
// never raises; the list keeps what it held, gains no address twice (ignoring case), and the
// count is the list's size or 0.
#include "common/fuzzinput.h"
#include "util/opml.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = WriteFuzzInput(QStringLiteral("opml"), data, size);
    const QString kept = QStringLiteral("http://kept.example/feed.xml");
    QStringList list{kept};
    const int count = ReadOpmlFeedUrls(path, list);
    FUZZ_EXPECT(!list.isEmpty() && list.first() == kept);
    FUZZ_EXPECT(count == 0 || count == list.size());
    for (int i = 0; i < list.size(); ++i) {
        FUZZ_EXPECT(!list.at(i).trimmed().isEmpty());
        for (int j = i + 1; j < list.size(); ++j)
            FUZZ_EXPECT(list.at(i).compare(list.at(j), Qt::CaseInsensitive) != 0);
    }
    return 0;
}
