#pragma once
// The book locator dialog: a query, a check list of what the library site has, and Download,
// which hands the ticked hits back to the caller for filing. Searching runs in the book search
// download manager's worker; this dialog only shows its results. UI thread.
#include "books/booksearchpages.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class TBookLocator;
class TDownloadManager;

class TFrmBookSearch : public QDialog
{
    Q_OBJECT
public:
    TFrmBookSearch(TDownloadManager& searchManager, const QString& siteRoot, QWidget* parent);
    ~TFrmBookSearch() override;

    // The ticked hits in list order (valid after Download closed the dialog).
    QList<TBookDesc> CheckedBooks() const;

    // For tests and scripted use.
    QLineEdit* QueryEdit() const { return EdtQuery; }
    QListWidget* HitList() const { return LstBooks; }
    QPushButton* FindButton() const { return BtnFind; }
    QPushButton* DownloadButton() const { return BtnDownload; }
    QString StatusText() const;
    void Find();
    void SetAllChecked(bool checked);

    // A search started with this query (the usage report).
    std::function<void(const QString& query)> Searched;

protected:
    void reject() override;

private:
    void AddHits(int first, int count);
    void SearchFinished();
    void SetBusy(bool busy);

    TBookLocator* Locator;
    QLineEdit* EdtQuery;
    QPushButton* BtnFind;
    QListWidget* LstBooks;
    QPushButton* BtnDownload;
    QPushButton* BtnCancel;
    QLabel* LblStatus;
    QProgressBar* Busy;
};
