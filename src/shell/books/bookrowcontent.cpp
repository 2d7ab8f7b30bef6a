/*
 * Builds the parts of book and book-author rows beyond the common ones. A book gets its author in
 * grey on the right, a downloaded icon with the file size or a plain book icon, and at most one
 * grey line for downloading, queued or a failed download. An author row gets one line that sums
 * the received and total bytes of its downloading books. BookRowExtraLines counts those same lines
 * without building them, so its conditions must stay in step with FillBookRow and
 * FillBookAuthorRow.
 */
#include "shell/books/bookrowcontent.h"

#include "items/ploxabook.h"
#include "shell/lists/rowcontent.h"
#include "util/textutils.h"
#include "util/translate.h"

#include <QFileInfo>

namespace {
// Translates the text, then puts value in place of every "%s" in it.
QString Filled(const char* text, const QString& value)
{
    return Translate(QString::fromLatin1(text)).replace(QStringLiteral("%s"), value);
}

// Sums the progress of the author's running downloads; false when none runs.
bool AuthorProgress(const TPloxaCustomItem* author, QString& text)
{
    qint64 received = 0;
    qint64 total = 0;
    bool any = false;
    for (const TPloxaCustomItem* child : author->Children.Snapshot()) {
        if (child->Kind() != EItemKind::Book)
            continue;
        const auto* book = static_cast<const TPloxaBook*>(child);
        if (!book->BookDownloading)
            continue;
        any = true;
        received += book->DownloadReceived;
        total += book->DownloadTotal;
    }
    // When no running download knows its size (summed total under 1), only the received size is
    // shown; otherwise it reads "received / total", e.g. 300 KB of one book plus 0 of a second
    // with total 1 MB shows "300 KB / 1 MB".
    if (any)
        text = total < 1
                   ? FormatSize(double(received))
                   : QStringLiteral("%1 / %2").arg(FormatSize(double(received)), FormatSize(double(total)));
    return any;
}
} // namespace

void FillBookRow(const TPloxaBook* book, TRowContent& content)
{
    content.Right.append(TRowCell{book->AuthorName, EIcon::None, ETone::Grey, std::nullopt});
    const QFileInfo file(book->BookFileName());
    // The size goes into the caption only when the book file exists as a regular file; anything
    // else counts as not downloaded.
    if (file.isFile()) {
        content.Icon = EIcon::Downloaded;
        content.Caption += QStringLiteral(" (") + FormatSize(double(file.size())) + QLatin1Char(')');
    } else {
        content.Icon = EIcon::Book;
    }
    // Downloading wins over queued: a job that starts clears queued a moment later.
    if (book->BookDownloading)
        content.ExtraLines.append(Filled(UI_TEXT("Downloading book: %s"), book->DownloadProgressText()));
    else if (book->BookQueued)
        content.ExtraLines.append(Translate(QStringLiteral("Book download queued")));
    else if (!book->DownloadError.isEmpty())
        content.ExtraLines.append(Filled(UI_TEXT("Download failed: %s"), book->DownloadError));
}

void FillBookAuthorRow(const TPloxaCustomItem* author, TRowContent& content)
{
    QString progress;
    if (AuthorProgress(author, progress))
        content.ExtraLines.append(Filled(UI_TEXT("Downloading books: %s"), progress));
}

int BookRowExtraLines(const TPloxaCustomItem* item, bool categoryList)
{
    // Author lines count only in the category list; the progress text is built just to learn
    // whether any of the author's books downloads.
    if (item->Kind() == EItemKind::BookAuthor && categoryList) {
        QString progress;
        return AuthorProgress(item, progress) ? 1 : 0;
    }
    // This mirrors FillBookRow: any one of downloading, queued or an error gives exactly one line,
    // and none of them gives zero.
    if (item->Kind() == EItemKind::Book && !categoryList) {
        const auto* book = static_cast<const TPloxaBook*>(item);
        return book->BookDownloading || book->BookQueued || !book->DownloadError.isEmpty() ? 1 : 0;
    }
    return 0;
}
