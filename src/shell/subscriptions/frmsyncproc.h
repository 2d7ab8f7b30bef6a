#pragma once
// TFrmSyncProc: the synchronisation itself. A worker thread uploads the local channel list to
// the account and downloads the account's list; the window shows the stage and the feed on its
// way, then offers the feeds that are not subscribed here, ticked, for import. Closing the
// window stops the worker first (the request under way is cancelled). UI thread.
#include "net/webservice.h"

#include <QDialog>
#include <QList>

#include <atomic>
#include <memory>
#include <thread>

class QLabel;
class QListWidget;
class QPushButton;

class TFrmSyncProc : public QDialog
{
    Q_OBJECT
public:
    TFrmSyncProc(const QString& serviceUrl, const QString& login, const QString& password,
                 const QList<TAccountFeed>& local, QWidget* parent);
    ~TFrmSyncProc() override;

    void Start();
    bool Finished() const { return Done; }
    // The offered feeds that are ticked, in list order.
    QList<TAccountFeed> Chosen() const;

Q_SIGNALS:
    // "Import" with the ticked feeds; the receiver subscribes to them.
    void ImportRequested(const QList<TAccountFeed>& feeds);

private:
    void SyncDone(const QList<TAccountFeed>& offered);
    void StopWorker();
    void done(int result) override;

    QString Login;
    QString Password;
    QList<TAccountFeed> Local;
    QList<TAccountFeed> Offered;
    std::unique_ptr<TWebService> Service;
    std::thread Worker;
    std::atomic<bool> StopRequested{false};
    bool Done = false;
    QLabel* LblState = nullptr;
    QLabel* LblStep = nullptr;
    QLabel* LblDescription = nullptr;
    QListWidget* CbxListBox = nullptr;
    QPushButton* BtnImport = nullptr;
    QPushButton* BtnCancel = nullptr;
};
