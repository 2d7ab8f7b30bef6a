#pragma once
// TFrmAddFeed: the short way to subscribe: a feed or web page address (a page is searched for
// its feed links), an optional title and whether new podcast episodes download by themselves.
// Save subscribes through TFeedRefresh, which fetches the channel at once; a problem (empty
// address, already subscribed) is shown and keeps the window open. Modal, UI thread.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class TFeedRefresh;
class TFeedStore;
class TPloxaRSSChannel;

class TFrmAddFeed : public QDialog
{
    Q_OBJECT
public:
    TFrmAddFeed(TFeedRefresh& refresh, TFeedStore& store, QWidget* parent = nullptr);

    void SetAddress(const QString& address);
    void SetAutoDownload(bool on);
    // Subscribes; true when the window may close. Problem() tells what was wrong.
    bool Save();
    const QString& Problem() const { return LastProblem; }
    // The channel Save added.
    TPloxaRSSChannel* Added() const { return Channel; }

private:
    TFeedRefresh& Refresh;
    TFeedStore& Store;
    QLineEdit* EdtUrl;
    QLineEdit* EdtTitle;
    QCheckBox* CbxAutoDownload;
    QString LastProblem;
    TPloxaRSSChannel* Channel = nullptr;
};
