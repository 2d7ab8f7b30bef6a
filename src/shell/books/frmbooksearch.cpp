/*
 * Modal search dialog over a TBookLocator. Find starts a search; the locator's HitsAdded signal
 * appends a checkable row per hit, Progress updates the status text, and Finished ends the busy
 * state and enables Download when there are rows. Row n of the list stands for hit n of
 * Locator->Hits(), which CheckedBooks relies on to return the checked hits. Download accepts the
 * dialog, while Cancel or closing cancels the search before rejecting.
 */
#include "shell/books/frmbooksearch.h"

#include "books/booklocator.h"
#include "util/translate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// The locator is parented to the dialog, so it is deleted with it.
TFrmBookSearch::TFrmBookSearch(TDownloadManager& searchManager, const QString& siteRoot, QWidget* parent)
    : QDialog(parent), Locator(new TBookLocator(searchManager, siteRoot, this))
{
    setWindowTitle(Translate(QStringLiteral("Search for a books")));
    EdtQuery = new QLineEdit(this);
    BtnFind = new QPushButton(Translate(QStringLiteral("Find")), this);
    LstBooks = new QListWidget(this);
    LstBooks->setContextMenuPolicy(Qt::CustomContextMenu);
    BtnDownload = new QPushButton(Translate(QStringLiteral("Download")), this);
    BtnDownload->setEnabled(false);
    BtnCancel = new QPushButton(Translate(QStringLiteral("Cancel")), this);
    LblStatus = new QLabel(this);
    LblStatus->setWordWrap(true);
    Busy = new QProgressBar(this);
    // A 0..0 range turns the progress bar into an endless busy indicator.
    Busy->setRange(0, 0);
    Busy->setMaximumHeight(8);
    Busy->hide();

    // Enter in the query runs Find through the edit box alone: no button is a default one,
    // so it neither runs Find twice nor files the hits by surprise.
    for (QPushButton* button : {BtnFind, BtnDownload, BtnCancel})
        button->setAutoDefault(false);

    auto* query = new QHBoxLayout;
    query->addWidget(EdtQuery, 1);
    query->addWidget(BtnFind);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LblStatus, 1);
    buttons->addWidget(BtnDownload);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(query);
    layout->addWidget(LstBooks, 1);
    layout->addWidget(Busy);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(BtnFind, &QPushButton::clicked, this, &TFrmBookSearch::Find);
    connect(EdtQuery, &QLineEdit::returnPressed, this, &TFrmBookSearch::Find);
    // Download only accepts; the caller reads CheckedBooks afterwards.
    connect(BtnDownload, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(LstBooks, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(Translate(QStringLiteral("Check All")), this, [this] { SetAllChecked(true); });
        menu.addAction(Translate(QStringLiteral("Uncheck All")), this, [this] { SetAllChecked(false); });
        menu.exec(LstBooks->viewport()->mapToGlobal(at));
    });
    connect(Locator, &TBookLocator::Progress, LblStatus, &QLabel::setText);
    connect(Locator, &TBookLocator::HitsAdded, this, &TFrmBookSearch::AddHits);
    connect(Locator, &TBookLocator::Finished, this, &TFrmBookSearch::SearchFinished);
}

TFrmBookSearch::~TFrmBookSearch() = default;

QString TFrmBookSearch::StatusText() const
{
    return LblStatus->text();
}

void TFrmBookSearch::Find()
{
    // The list is cleared even if the locator refuses the search; a refused search leaves the busy
    // state and the status text as they were.
    LstBooks->clear();
    if (!Locator->Search(EdtQuery->text()))
        return;
    // Searched is called only for a search the locator accepted.
    if (Searched)
        Searched(EdtQuery->text());
    SetBusy(true);
    LblStatus->setText(Translate(QStringLiteral("Looking for a book...")));
}

void TFrmBookSearch::SetAllChecked(bool checked)
{
    for (int n = 0; n < LstBooks->count(); ++n)
        LstBooks->item(n)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QList<TBookDesc> TFrmBookSearch::CheckedBooks() const
{
    QList<TBookDesc> books;
    // Both bounds are checked so a row without a matching hit is never read.
    for (int n = 0; n < LstBooks->count() && n < Locator->Hits().size(); ++n)
        if (LstBooks->item(n)->checkState() == Qt::Checked)
            books.append(Locator->Hits().at(n));
    return books;
}

// first and count index into Locator->Hits(); rows are only appended, so each keeps the position
// of its hit.
void TFrmBookSearch::AddHits(int first, int count)
{
    for (int n = first; n < first + count; ++n) {
        const TBookDesc& hit = Locator->Hits().at(n);
        auto* line = new QListWidgetItem(hit.Author + QStringLiteral(". ") + hit.Title, LstBooks);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(Qt::Unchecked);
    }
}

void TFrmBookSearch::SearchFinished()
{
    SetBusy(false);
    BtnDownload->setEnabled(LstBooks->count() > 0);
    QString status = BookSearchResultText(LstBooks->count());
    // With no hits, the first problem the locator reported is added to the result text.
    if (LstBooks->count() == 0 && !Locator->Problems().isEmpty())
        status += QLatin1Char(' ') + Locator->Problems().first();
    LblStatus->setText(status);
}

void TFrmBookSearch::SetBusy(bool busy)
{
    Busy->setVisible(busy);
    BtnFind->setEnabled(!busy);
    // Download is disabled while busy and enabled again only by SearchFinished.
    if (busy)
        BtnDownload->setEnabled(false);
}

// Escape and the window's close button also reach reject, so each way out but Download cancels the
// search.
void TFrmBookSearch::reject()
{
    Locator->Cancel();
    QDialog::reject();
}
