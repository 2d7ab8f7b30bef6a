// book-download HOME BOOK-ID: downloads a filed book into the media folder through the book
// download manager, parses it as the book loader does and prints the stored book row as JSON.
#include "eventwait.h"
#include "inspectcommand.h"
#include "userdatabase.h"

#include "books/bookdownloads.h"
#include "books/bookitemparser.h"
#include "items/categorysetup.h"
#include "items/itemkind.h"
#include "items/ploxabook.h"
#include "items/ploxabooksfolder.h"
#include "items/ploxaobjects.h"
#include "net/downloadmanager.h"
#include "storage/bookrows.h"
#include "storage/datamanager.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Uses the configured media_content_folder when it is set and can be created. Otherwise it falls
// back to HOME/mediacache. The result is absolute and ends with '/', so file names can be appended
// to it directly.
QString MediaFolderOf(TDataManager& db, const QString& home)
{
    QString folder = db.GetConfigStr(QStringLiteral("media_content_folder"));
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir(home).filePath(QStringLiteral("mediacache"));
    // The fallback folder has not been created by the check above, so it is created here.
    QDir().mkpath(folder);
    return QDir(folder).absolutePath() + QLatin1Char('/');
}

// The file name and size appear only for a downloaded book. Otherwise "file" is null and "size" is
// 0.
QJsonObject BookJson(const TPloxaBook& book)
{
    const TBookDetails details = book.Details();
    return QJsonObject{{"id", book.Id},
                       {"author", book.AuthorName},
                       {"title", book.Name},
                       {"url", book.Url},
                       {"file", book.IsDownloaded() ? QJsonValue(book.BookFileName()) : QJsonValue()},
                       {"size", book.IsDownloaded() ? QFileInfo(book.BookFileName()).size() : 0},
                       {"is_parsed", details.Parsed},
                       {"is_cover_image", details.CoverState},
                       {"cover_image", details.CoverImage},
                       {"annotation", details.Annotation},
                       {"sequence", details.SequenceName},
                       {"sequence_number", details.SequenceNumber},
                       {"error", book.DownloadError}};
}

int BookDownload(const QStringList& args)
{
    bool idOk = false;
    // Exactly HOME and BOOK-ID are accepted. A wrong count or a non-numeric id leaves idOk false
    // and exits with 2 before the database is opened.
    const int bookId = args.size() == 2 ? args.at(1).toInt(&idOk) : 0;
    if (!idOk) {
        QTextStream(stderr) << "usage: ploxa-inspect book-download HOME BOOK-ID\n";
        return 2;
    }
    return RunOnUserDatabase(
        "book-download", {args.first()}, [&](TDataManager& db, QTextStream& out, QTextStream& err) {
            // An author id of 0 means the database has no book row with this id.
            const int authorId = BookAuthorIdOf(db, bookId);
            if (authorId == 0) {
                err << "No book with id " << bookId << "\n";
                return 1;
            }
            // The order of these steps matters. The media folder is set and the parser installed
            // before anything loads. The book's author is then loaded with all its children, and
            // only after that can the book be found by id in BookList.
            TPloxaObjects registry(db);
            registry.SetMediaFolder(MediaFolderOf(db, args.first()));
            InstallBookItemParser();
            LoadBookAuthors(authorId);
            auto* author = static_cast<TPloxaBookAuthor*>(registry.BookAuthorList.FindById(authorId));
            if (author)
                author->LoadChildren(LoadMode::Everything);
            auto* book = static_cast<TPloxaBook*>(registry.BookList.FindById(bookId));
            if (!book) {
                err << "Book " << bookId << " could not be loaded\n";
                return 1;
            }

            // Any download error gives exit code 1, but the book's JSON is still printed.
            int exitCode = 0;
            if (!book->IsDownloaded()) {
                // Downloads go through a temporary folder with a single job. The manager is
                // resumed so the job starts at once.
                QTemporaryDir temp;
                TDownloadManager manager(temp.path());
                manager.SetMaxJobs(1);
                manager.Resume();
                TBookDownloads downloads(
                    manager, [](TPloxaBook* parsed) { parsed->LoadChildren(LoadMode::Everything); });
                bool ended = false;
                // The wait below ends once a BookChanged signal reports the book as no longer
                // active.
                QObject::connect(&downloads, &TBookDownloads::BookChanged,
                                 [&](TPloxaBook* changed) { ended = !TBookDownloads::IsActive(*changed); });
                // When Download refuses the book there is nothing to wait for. In that case a
                // missing address is recorded as the download error.
                if (downloads.Download(book))
                    WaitProcessingEvents([&] { return ended; });
                else if (book->Url.isEmpty())
                    book->DownloadError = QStringLiteral("The book has no download address");
                if (!book->DownloadError.isEmpty()) {
                    err << book->DownloadError << "\n";
                    exitCode = 1;
                }
            } else {
                // A book already on disk is not downloaded again; only its children are loaded for
                // the details.
                book->LoadChildren(LoadMode::Everything);
            }
            out << QJsonDocument(BookJson(*book)).toJson(QJsonDocument::Indented);
            // Clears the parser that InstallBookItemParser set, once the output has been written.
            TPloxaBook::SetParser({});
            return exitCode;
        });
}

const TInspectCommand command("book-download",
                              "HOME BOOK-ID   download a filed book, parse it and print its row",
                              BookDownload);
} // namespace
