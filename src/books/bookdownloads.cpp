#include "books/bookdownloads.h"

#include "books/bookslog.h"
#include "books/fb2archive.h"
#include "books/fb2bookformaterror.h"
#include "books/fb2document.h"
#include "items/ploxabook.h"
#include "net/downloadjob.h"
#include "net/downloadmanager.h"
#include "platform/uihandover.h"
#include "util/translate.h"

#include <QFile>

#include <limits>
#include <new>
#include <utility>

namespace {
// The parser refuses larger books, so a larger download is no book (or a zip bomb).
constexpr qint64 MaxUnpackedBook = TFB2Document::DefaultMaxBookSize;

int Clamp(qint64 value)
{
    return int(qBound(qint64(0), value, qint64(std::numeric_limits<int>::max())));
}
} // namespace

TBookDownloads::TBookDownloads(TDownloadManager& manager, std::function<void(TPloxaBook*)> requestParse,
                               QObject* parent)
    : QObject(parent), Manager(manager), RequestParse(std::move(requestParse))
{
}

TBookDownloads::~TBookDownloads()
{
    // Joined before this object goes, so no check posts its result to a dead receiver; the
    // results already posted die with it, and their part files are removed here.
    for (auto& [check, thread] : CheckThreads)
        thread.join();
    for (const TCheck& check : std::as_const(Checking))
        QFile::remove(check.PartFile);
    for (const QString& partFile : std::as_const(Orphans))
        QFile::remove(partFile);
}

bool TBookDownloads::CanDownload(const TPloxaBook& book)
{
    return !book.Url.isEmpty() && !book.BookDownloading && !book.BookQueued && !book.IsDownloaded();
}

bool TBookDownloads::IsActive(const TPloxaBook& book)
{
    return book.BookDownloading || book.BookQueued;
}

bool TBookDownloads::Download(TPloxaBook* book)
{
    if (!book || !CanDownload(*book))
        return false;
    book->BookQueued = true;
    book->DownloadError.clear();
    TDownloadTask task;
    task.Url = book->Url;
    task.Owner = TDownloadOwner(book);
    // No book the parser would take is larger unpacked; a larger download is stopped early.
    task.MaxBytes = MaxUnpackedBook;
    task.OnStart = [this, book](TDownloadJob&) { Started(book); };
    task.OnProgress = [this, book](TDownloadJob&, qint64 position, qint64 total) {
        Progressed(book, position, total);
    };
    task.OnComplete = [this, book](TDownloadJob& job) { Completed(book, job); };
    Manager.AddTask(std::move(task));
    Q_EMIT BookChanged(book);
    return true;
}

void TBookDownloads::Cancel(TPloxaBook* book)
{
    if (!book || !IsActive(*book))
        return;
    Manager.Cancel(TDownloadOwner(book), true);
    // A running check ends unheard; Checked removes what it leaves behind.
    if (const auto check = Checking.constFind(book); check != Checking.cend()) {
        Orphans.insert(check->Number, check->PartFile);
        Checking.erase(check);
    }
    book->BookQueued = false;
    book->BookDownloading = false;
    book->DownloadReceived = 0;
    book->DownloadTotal = 0;
    Q_EMIT BookChanged(book);
}

void TBookDownloads::Started(TPloxaBook* book)
{
    book->BookQueued = false;
    book->BookDownloading = true;
    Q_EMIT BookChanged(book);
}

void TBookDownloads::Progressed(TPloxaBook* book, qint64 position, qint64 total)
{
    book->DownloadError.clear();
    book->DownloadReceived = Clamp(position);
    book->DownloadTotal = Clamp(total);
    Q_EMIT BookChanged(book);
}

void TBookDownloads::Completed(TPloxaBook* book, TDownloadJob& job)
{
    book->DownloadError = job.ErrorText();
    if (!book->DownloadError.isEmpty()) {
        Finish(book, false);
        return;
    }
    // The downloaded file is deleted when this event returns: keep it beside the book file
    // under a name of its own (a rename within one file system), then check it off this thread.
    const quint64 number = ++LastCheck;
    const QString partFile = book->BookFileName() + QStringLiteral(".%1.part").arg(number);
    QFile::remove(partFile);
    if (!QFile::rename(job.FileName(), partFile) && !QFile::copy(job.FileName(), partFile)) {
        QFile::remove(partFile);
        book->DownloadError =
            Translate(QStringLiteral("Cannot write %s")).replace(QStringLiteral("%s"), partFile);
        Finish(book, false);
        return;
    }
    Checking.insert(book, TCheck{number, partFile});
    CheckThreads.emplace(number, std::thread([this, book, number, partFile] {
                             const bool isBook = IsZippedBook(partFile);
                             PostToUiThread(this,
                                            [this, book, number, isBook] { Checked(book, number, isBook); });
                         }));
}

void TBookDownloads::Checked(TPloxaBook* book, quint64 number, bool isBook)
{
    if (auto thread = CheckThreads.find(number); thread != CheckThreads.end()) {
        thread->second.join();
        CheckThreads.erase(thread);
    }
    // Cancelled (the book may be freed by now): only its part file is left to remove.
    if (Orphans.contains(number)) {
        QFile::remove(Orphans.take(number));
        return;
    }
    const auto check = Checking.constFind(book);
    if (check == Checking.cend() || check->Number != number)
        return;
    const QString partFile = check->PartFile;
    Checking.erase(check);
    book->DownloadError.clear();
    if (!isBook) {
        book->DownloadError = Translate(QStringLiteral("The download is not a zipped FictionBook"));
    } else {
        const QString bookFile = book->BookFileName();
        QFile::remove(bookFile);
        if (!QFile::rename(partFile, bookFile))
            book->DownloadError =
                Translate(QStringLiteral("Cannot write %s")).replace(QStringLiteral("%s"), bookFile);
    }
    QFile::remove(partFile);
    Finish(book, book->DownloadError.isEmpty());
}

void TBookDownloads::Finish(TPloxaBook* book, bool stored)
{
    book->BookQueued = false;
    book->BookDownloading = false;
    if (!book->DownloadError.isEmpty())
        qCWarning(lcBooks) << "book download failed:" << book->Url << book->DownloadError;
    if (stored && book->NeedsParsing() && RequestParse)
        RequestParse(book);
    Q_EMIT BookChanged(book);
    if (stored)
        Q_EMIT BookDownloaded(book);
}

bool TBookDownloads::IsZippedBook(const QString& downloadedFile)
{
    try {
        fb2::ReadBookFromZip(downloadedFile, MaxUnpackedBook);
        return true;
    } catch (const EFB2BookFormatError&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
}
