// The fuzz targets' entry points, built with the normal compiler and fed every input kept
// under fuzz/<target>/seeds (the samples and every past finding): the targets keep compiling,
// and what once crashed a reader stays fixed.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

using TFuzzEntry = int (*)(const std::uint8_t*, std::size_t);

extern "C" {
int Fuzz_feeds(const std::uint8_t*, std::size_t);
int Fuzz_opml(const std::uint8_t*, std::size_t);
int Fuzz_playlist(const std::uint8_t*, std::size_t);
int Fuzz_fb2(const std::uint8_t*, std::size_t);
int Fuzz_tags(const std::uint8_t*, std::size_t);
int Fuzz_sitepage(const std::uint8_t*, std::size_t);
int Fuzz_icy(const std::uint8_t*, std::size_t);
int Fuzz_weather(const std::uint8_t*, std::size_t);
}

namespace {
struct TFuzzTarget
{
    const char* Name;
    TFuzzEntry Entry;
    QString Inputs;
};

void Feed(TFuzzEntry entry, const QByteArray& input)
{
    EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size())), 0);
}
} // namespace

TEST(FuzzSeeds, EveryTargetTakesItsSeedsAndPastFindings)
{
    const QString fuzz = QStringLiteral(PLOXA_FUZZ_DIR);
    const TFuzzTarget targets[] = {
        {"feeds", Fuzz_feeds, qEnvironmentVariable("PLOXA_TEST_DATA") + QStringLiteral("/feeds")},
        {"opml", Fuzz_opml, fuzz + QStringLiteral("/opml/seeds")},
        {"playlist", Fuzz_playlist, fuzz + QStringLiteral("/playlist/seeds")},
        {"fb2", Fuzz_fb2, fuzz + QStringLiteral("/fb2/seeds")},
        {"tags", Fuzz_tags, fuzz + QStringLiteral("/tags/seeds")},
        {"sitepage", Fuzz_sitepage, fuzz + QStringLiteral("/sitepage/seeds")},
        {"icy", Fuzz_icy, fuzz + QStringLiteral("/icy/seeds")},
        {"weather", Fuzz_weather, fuzz + QStringLiteral("/weather/seeds")},
    };
    for (const TFuzzTarget& target : targets) {
        SCOPED_TRACE(target.Name);
        // The smallest inputs: each target must take them as any other.
        Feed(target.Entry, QByteArray());
        Feed(target.Entry, QByteArray(1, '\1'));
        const QFileInfoList files = QDir(target.Inputs).entryInfoList(QDir::Files, QDir::Name);
        EXPECT_FALSE(files.isEmpty()) << target.Inputs.toStdString();
        for (const QFileInfo& file : files) {
            SCOPED_TRACE(file.fileName().toStdString());
            QFile input(file.filePath());
            ASSERT_TRUE(input.open(QIODevice::ReadOnly));
            Feed(target.Entry, input.readAll());
        }
    }
}
