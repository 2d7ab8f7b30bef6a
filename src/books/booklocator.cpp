/*
 * Searches a book site in two stages: a search page names author pages, each author page is
 * fetched, and its books are collected without repeats. Every request goes through Request, which
 * counts Pending and stamps the current Generation. PageArrived drops answers of an older
 * generation, records problems, hands good pages to HandlePage and signals Finished when Pending
 * reaches zero. Search and Cancel raise the generation, so a new search ignores late pages of the
 * old one.
 */
#include "books/booklocator.h"

#include "books/booksite.h"
#include "books/bookslog.h"
#include "net/downloadjob.h"
#include "net/downloadmanager.h"
#include "util/textutils.h"
#include "util/translate.h"

#include <QFile>

namespace {
// A search page that links more authors than this is not a real one: the rest is not fetched.
constexpr int MaxAuthorPagesPerSearch = 200;

// On failure sets problem and returns an empty string, so callers test problem, not the text; a
// file over MaxBookSitePageSize is refused rather than cut.
QString ReadPage(const QString& path, QString& problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return {};
    }
    if (file.size() > MaxBookSitePageSize) {
        problem = QStringLiteral("page too large");
        return {};
    }
    return QString::fromUtf8(file.read(MaxBookSitePageSize));
}
} // namespace

TBookLocator::TBookLocator(TDownloadManager& searchManager, const QString& siteRoot, QObject* parent)
    : QObject(parent), Manager(searchManager), SiteRoot(siteRoot)
{
}

TBookLocator::~TBookLocator()
{
    // Only when pages are outstanding is the manager asked to cancel its jobs.
    if (Pending > 0)
        Manager.CancelAll(true);
}

bool TBookLocator::Search(const QString& query)
{
    if (query.trimmed().isEmpty())
        return false;
    // Cancelling before clearing makes pages of the previous search, still in flight, return early
    // instead of adding to the new lists.
    Cancel();
    Found.clear();
    FoundUrls.clear();
    RequestedUrls.clear();
    PageProblems.clear();
    qCDebug(lcBooks) << "searching for" << query;
    Request(BookSearchUrl(SiteRoot, query), EPage::Search);
    return true;
}

void TBookLocator::Cancel()
{
    // Every callback captured with the old value now returns early.
    ++Generation;
    if (Pending > 0)
        Manager.CancelAll(true);
    // Late completions of cancelled jobs return before their decrement, so the count starts again
    // from zero.
    Pending = 0;
}

void TBookLocator::Request(const QString& url, EPage page)
{
    // The manager drops a repeated address silently, which would leave the search waiting.
    if (RequestedUrls.contains(url))
        return;
    RequestedUrls.insert(url);
    ++Pending;
    const quint64 generation = Generation;
    TDownloadTask task;
    task.Url = url;
    task.Owner = TDownloadOwner::Tag(quintptr(page));
    // A larger page is no search or author page: the download stops instead of filling the disk.
    task.MaxBytes = MaxBookSitePageSize;
    task.OnComplete = [this, page, generation](TDownloadJob& job) { PageArrived(job, page, generation); };
    // Only author pages report progress; a search page is a single small fetch.
    if (page == EPage::Author)
        task.OnProgress = [this, generation](TDownloadJob&, qint64 position, qint64 total) {
            if (generation != Generation)
                return;
            // The first %s gets the received size; the second, when the total is known (above 0),
            // gets the total, otherwise the shorter text without a total is used.
            QString text = Translate(total > 0 ? QStringLiteral("Downloading: %s of %s")
                                               : QStringLiteral("Downloading: %s"));
            const qsizetype first = text.indexOf(QStringLiteral("%s"));
            if (first >= 0)
                text.replace(first, 2, FormatSize(double(position)));
            if (total > 0)
                text.replace(QStringLiteral("%s"), FormatSize(double(total)));
            Q_EMIT Progress(text);
        };
    Manager.AddTask(std::move(task));
}

void TBookLocator::PageArrived(TDownloadJob& job, EPage page, quint64 generation)
{
    // A stale answer leaves Pending alone: Cancel has already zeroed it.
    if (generation != Generation)
        return;
    if (!job.ErrorText().isEmpty()) {
        PageProblems.append(job.Url() + QStringLiteral(": ") + job.ErrorText());
    } else {
        QString problem;
        const QString text = ReadPage(job.FileName(), problem);
        if (problem.isEmpty())
            HandlePage(text, page);
        else
            PageProblems.append(job.Url() + QStringLiteral(": ") + problem);
    }
    // HandlePage runs before this decrement, so author pages it requests raise Pending first and
    // the search does not finish early; a search page naming no authors goes from 1 to 0 and
    // finishes with no hits.
    if (--Pending == 0)
        Q_EMIT Finished();
}

void TBookLocator::HandlePage(const QString& text, EPage page)
{
    if (page == EPage::Search) {
        QStringList paths = AuthorPagePaths(text);
        // With 250 listed paths, a problem line is noted and only the first 200 are requested.
        if (paths.size() > MaxAuthorPagesPerSearch) {
            PageProblems.append(QStringLiteral("%1 author pages listed; the first %2 are read")
                                    .arg(paths.size())
                                    .arg(MaxAuthorPagesPerSearch));
            paths = paths.mid(0, MaxAuthorPagesPerSearch);
        }
        for (const QString& path : paths)
            Request(SiteRoot + QLatin1Char('/') + path, EPage::Author);
        return;
    }
    // Books are deduplicated by lowercased address across all author pages; with 5 found and 3
    // new, HitsAdded(5, 3) names the new rows, and nothing is emitted when none are new.
    const int first = int(Found.size());
    for (const TBookDesc& book : BooksOfAuthorPage(text, SiteRoot)) {
        const QString key = book.Url.toLower();
        if (FoundUrls.contains(key))
            continue;
        FoundUrls.insert(key);
        Found.append(book);
    }
    if (Found.size() > first)
        Q_EMIT HitsAdded(first, int(Found.size()) - first);
}

// Zero hits give the not-found text; otherwise %d in the translated text is replaced by the count.
QString BookSearchResultText(int hitCount)
{
    if (hitCount == 0)
        return Translate(QStringLiteral("Books, suitable to your request, not found."));
    return Translate(QStringLiteral("Found %d books, suitable to your request. Please select those which you "
                                    "want to download."))
        .replace(QStringLiteral("%d"), QString::number(hitCount));
}
