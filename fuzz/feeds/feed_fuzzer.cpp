// libFuzzer target: any bytes through the feed parser as the refresh hands them over. A parse
// may fail with one of the feed errors; anything else (a crash, a sanitizer report, a foreign
// exception, a hang) is a finding.
#include "feeds/feederrors.h"
#include "feeds/simplerss.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TSimpleRSS rss;
    try {
        rss.ParseBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        // Read back what the refresh and the inspector read.
        for (const TRSSItem& item : rss.Items) {
            (void)item.PubDate.Text();
            (void)item.iTunes.KeyWords.Text();
        }
        (void)rss.Channel.Required.Title();
        (void)rss.Channel.Optional.PubDate.Text();
    } catch (const ESimpleRSSException&) {
    } catch (const EXMLReaderError&) {
    } catch (const EConvertError&) {
    }
    return 0;
}
