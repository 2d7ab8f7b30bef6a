/*
 * Builds inputs for the FictionBook parser tests and puts them on disk. BookXml wraps body markup
 * in a minimal document, and Encode converts that text to another code page through iconv.
 * WriteBytes and WriteZip write plain bytes or a zip archive, creating parent folders first.
 * FilesBelow lists a folder's files in a stable order, and the sample-book functions read a
 * fixture found through PLOXA_TEST_DATA. Failures are reported to gtest instead of being thrown.
 */
#include "fb2testbooks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>
#include <iconv.h>
#include <zip.h>

QString BookXml(const QString& bookTitle, const QString& body, const QString& binaries,
                const QString& declaration)
{
    return declaration +
           QStringLiteral("<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
                          "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info><book-title>") +
           bookTitle + QStringLiteral("</book-title></title-info></description><body>") + body +
           QStringLiteral("</body>") + binaries + QStringLiteral("</FictionBook>");
}

QByteArray Encode(const QString& text, const char* codepage)
{
    iconv_t converter = iconv_open(codepage, "UTF-8");
    if (converter == iconv_t(-1)) {
        ADD_FAILURE() << "iconv cannot convert to " << codepage;
        return QByteArray();
    }
    QByteArray input = text.toUtf8();
    // Four output bytes per input byte plus 16 leaves room even for UTF-16 with its byte order
    // mark: "ab" is 2 input bytes, so the buffer is 24 and the output 6.
    QByteArray output(input.size() * 4 + 16, '\0');
    char* in = input.data();
    char* out = output.data();
    size_t inLeft = size_t(input.size());
    size_t outLeft = size_t(output.size());
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == size_t(-1))
        ADD_FAILURE() << "iconv failed for " << codepage;
    iconv_close(converter);
    // outLeft counts the unused tail, so in the example 18 bytes are left and truncating keeps the
    // 6 written; a failed conversion still returns whatever was written before it stopped.
    output.truncate(output.size() - qsizetype(outLeft));
    return output;
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void WriteZip(const QString& path, const TZipEntries& entries)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << "zip_open failed: " << error;
    for (const auto& [name, bytes] : entries) {
        // libzip reads the buffer when the archive is closed.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0)
            << zip_strerror(archive);
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    // Hidden and system files count too, and folders themselves are not listed; sorting makes the
    // result independent of the order the file system returns.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QString SampleBookPath()
{
    return qEnvironmentVariable("PLOXA_TEST_DATA") + QStringLiteral("/books/sample.fb2");
}

QByteArray SampleBook()
{
    QFile file(SampleBookPath());
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << SampleBookPath().toStdString();
    return file.readAll();
}
