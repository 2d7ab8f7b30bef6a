// Image kinds by their first bytes, cache file names and the cached-image lookup.
#include "qtprinters.h"
#include "util/cachefiles.h"
#include "util/fileerror.h"
#include "util/imagekind.h"
#include "util/md5hex.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

const QByteArray Png("\x89PNG\r\n\x1a\n", 8);

class ImageFilesTest : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    // The trailing slash lets file names be appended directly.
    QString Folder = Dir.path() + QLatin1Char('/');

    // Writes the bytes under the given name and returns the full path. WriteOnly truncates, so
    // writing to the same name again replaces the earlier content, which the cache lookup test
    // relies on. The file is closed when it goes out of scope.
    QString Make(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Folder + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
};

TEST_F(ImageFilesTest, ImageKindFromTheFirstFiveBytes)
{
    // Only the start of the file decides the kind. A file shorter than five bytes is Unknown even
    // when its start matches, and letter case matters. The JPEG and BMP rows pass explicit lengths
    // because they contain zero bytes.
    const std::pair<QByteArray, EImageKind> cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0\x00\x10", 6), EImageKind::Jpeg},
        {"GIF89a", EImageKind::Gif},
        {Png, EImageKind::Png},
        {QByteArray("BM6\x00\x00", 5), EImageKind::Bmp},
        {"BMP", EImageKind::Unknown},  // shorter than 5 bytes
        {"GIF8", EImageKind::Unknown}, // shorter than 5 bytes
        {"", EImageKind::Unknown},
        {"\xFF\xD8\xFE\x00\x00", EImageKind::Unknown},
        {"<html>", EImageKind::Unknown},
        {"\x89png\r", EImageKind::Unknown},
    };
    // Each row gets its own file, so no row can read another row's bytes.
    int i = 0;
    for (const auto& [bytes, kind] : cases) {
        const QString file = Make(QStringLiteral("image%1").arg(i++), bytes);
        EXPECT_EQ(ImageKind(file), kind) << bytes.toHex().constData();
    }
    // A file that cannot be opened throws EFileError instead of reporting Unknown.
    EXPECT_THROW(ImageKind(Folder + QStringLiteral("missing")), EFileError);
}

TEST(CacheFileName, DigestOfTheWholeAddressAndAShortCleanExtension)
{
    // The expected name is the folder, the MD5 hex of the whole address including its query, and
    // then an extension. The extension comes from the last path segment with query and fragment
    // dropped. It is cut to three characters ("jpeg" gives ".jpe") with characters such as ":"
    // removed, and is empty when that segment has no dot. A dot in the host or an earlier segment
    // does not count, and a bare trailing "." is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/a/img.jpeg?x=1.png", ".jpe"},
        {"http://h/a/img.png", ".png"},
        {"http://h/a/img.PNG#frag", ".PNG"},
        {"http://h/a/x.g:f?q", ".gf"},
        {"http://www.site.com/img", ""},
        {"http://h/a.b/c", ""},
        {"http://h/icon.", "."},
        {"favicon.ico", ".ico"},
        {"", ""},
    };
    for (const auto& [url, extension] : cases) {
        const QString address = QString::fromLatin1(url);
        EXPECT_EQ(CacheFileName(address, QStringLiteral("/cache/")),
                  QStringLiteral("/cache/") + Md5Hex(address) + QString::fromLatin1(extension))
            << url;
    }
}

TEST_F(ImageFilesTest, CachedImagePathNeedsAnExistingRecognisedImage)
{
    const QString local = Make(QStringLiteral("local.png"), Png);
    const QString text = Make(QStringLiteral("notes.png"), "hello world");
    EXPECT_EQ(CachedImagePath(local, QStringLiteral("/nowhere/")), local);
    EXPECT_EQ(CachedImagePath(QUrl::fromLocalFile(local).toString(), QStringLiteral("/nowhere/")), local);
    EXPECT_EQ(CachedImagePath(text, QStringLiteral("/nowhere/")), QString());

    const QString url = QStringLiteral("http://example.com/pics/cover.jpg?size=big");
    // For a web address the answer depends on the cache file. It is empty before the file exists,
    // is the file's name once it starts like a GIF, and is empty again after the content is
    // overwritten with non-image text.
    EXPECT_EQ(CachedImagePath(url, Folder), QString());
    const QString cached = CacheFileName(url, Folder);
    Make(QFileInfo(cached).fileName(), "GIF89a...");
    EXPECT_EQ(CachedImagePath(url, Folder), cached);
    Make(QFileInfo(cached).fileName(), "<html>not an image</html>");
    EXPECT_EQ(CachedImagePath(url, Folder), QString());
    // An empty address gives an empty result.
    EXPECT_EQ(CachedImagePath(QString(), Folder), QString());
}

} // namespace
