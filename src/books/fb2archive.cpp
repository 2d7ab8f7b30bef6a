/*
 * Pulls the single FictionBook entry out of a zip archive into memory with libzip. First every
 * entry name is scanned: the archive is refused on too many entries, on any name that could escape
 * a folder, or on zero or several ".fb2" entries. Then the claimed size gets a quick check, and
 * the entry is read in chunks while the real byte count is held against the limit. Every failure
 * surfaces as EFB2BookFormatError, and the archive and entry handles close through their deleters
 * on every path.
 */
#include "books/fb2archive.h"

#include "books/fb2bookformaterror.h"

#include <QFile>
#include <QStringList>

#include <zip.h>

#include <memory>

namespace fb2 {
namespace {

// A book archive holds one book and perhaps a few extras; more entries than this is not a
// book archive.
constexpr zip_int64_t MaxEntries = 10000;
// Bytes asked of zip_fread per step; the last step may ask fewer, so the total stops one byte past
// maxSize.
constexpr qint64 ReadChunk = 256 * 1024;

struct TZipDiscard
{
    // zip_discard closes the archive without writing anything back, which fits an archive opened
    // read-only.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

struct TZipFileClose
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Turns a zip_open error code into libzip's message text; the error struct is finalised once the
// text is copied.
QString OpenErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

bool IsDirectoryEntry(const QString& name)
{
    return name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
}

} // namespace

bool IsUnsafeEntryName(const QString& name)
{
    // An empty name is refused like an absolute one; that also covers entries whose raw name
    // libzip could not give.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return true;
    // "C:book.fb2", "C:\book.fb2"
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return true;
    // Backslashes count as separators too, so "a\..\b" is caught just like "a/../b".
    const QStringList parts =
        QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

QByteArray ReadBookFromZip(const QString& path, qint64 maxSize)
{
    int openError = 0;
    std::unique_ptr<zip_t, TZipDiscard> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &openError));
    if (!archive)
        throw EFB2BookFormatError(
            QStringLiteral("Cannot open the archive: %1").arg(OpenErrorText(openError)));

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count > MaxEntries)
        throw EFB2BookFormatError(QStringLiteral("The archive holds too many entries (%1)").arg(count));
    zip_int64_t bookIndex = -1;
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* rawName = zip_get_name(archive.get(), zip_uint64_t(index), ZIP_FL_ENC_GUESS);
        // A null raw name becomes an empty string, which the unsafe-name test below refuses.
        const QString name = rawName != nullptr ? QString::fromUtf8(rawName) : QString();
        if (IsUnsafeEntryName(name))
            throw EFB2BookFormatError(
                QStringLiteral("The archive holds an unsafe entry name: \"%1\"").arg(name));
        // Directories and non-FB2 extras are skipped; the suffix test ignores case, so "BOOK.FB2"
        // also counts as a book.
        if (IsDirectoryEntry(name) || !name.endsWith(QLatin1String(".fb2"), Qt::CaseInsensitive))
            continue;
        if (bookIndex >= 0)
            throw EFB2BookFormatError(QStringLiteral("The archive holds several FB2 books"));
        bookIndex = index;
    }
    if (bookIndex < 0)
        throw EFB2BookFormatError(QStringLiteral("The archive holds no FB2 book"));

    zip_stat_t stat;
    zip_stat_init(&stat);
    // This is only an early refusal: a failed stat or a missing size falls through to the counted
    // read below, which enforces the limit anyway.
    if (zip_stat_index(archive.get(), zip_uint64_t(bookIndex), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(maxSize))
        throw EFB2BookFormatError(
            QStringLiteral("The book in the archive is too large (%1 bytes)").arg(stat.size));

    std::unique_ptr<zip_file_t, TZipFileClose> file(
        zip_fopen_index(archive.get(), zip_uint64_t(bookIndex), 0));
    if (!file)
        throw EFB2BookFormatError(QStringLiteral("Cannot read the book in the archive: %1")
                                      .arg(QString::fromUtf8(zip_strerror(archive.get()))));
    // The sizes in the archive may lie; count what really comes out.
    QByteArray data;
    if (stat.valid & ZIP_STAT_SIZE)
        data.reserve(qsizetype(stat.size) + 1);
    for (;;) {
        const qint64 offset = data.size();
        // Each request is capped so the total never passes maxSize + 1; with maxSize 300 KiB the
        // first chunk is 256 KiB and the second at most 44 KiB + 1, so one byte too many proves
        // the book too large.
        const qint64 chunk = qMin(ReadChunk, maxSize + 1 - offset);
        data.resize(offset + chunk);
        const zip_int64_t read = zip_fread(file.get(), data.data() + offset, zip_uint64_t(chunk));
        if (read < 0)
            throw EFB2BookFormatError(QStringLiteral("Cannot read the book in the archive: %1")
                                          .arg(QString::fromUtf8(zip_file_strerror(file.get()))));
        // Shrink back to what was really read, so data.size() is the true count for the limit test
        // and the next offset.
        data.resize(offset + read);
        if (data.size() > maxSize)
            throw EFB2BookFormatError(QStringLiteral("The book in the archive is too large"));
        // A zero-byte read marks the end of the entry.
        if (read == 0)
            break;
    }
    return data;
}

} // namespace fb2
