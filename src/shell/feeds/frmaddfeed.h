#pragma once
// TFrmAddFeed: the add and edit channel window: a feed or web page address (a page is searched
// for its feed links), a title, keyword rules, the refresh frequency, credentials, and whether
// new podcast episodes download by themselves. Adding subscribes through TFeedRefresh, which
// fetches the channel at once; editing stores the fields and updates the channel in memory. A
// problem (empty address, already subscribed) is shown and keeps the window open. Modal, UI
// thread.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TFeedRefresh;
class TFeedStore;
class TPloxaRSSChannel;

class TFrmAddFeed : public QDialog
{
    Q_OBJECT
public:
    // editing: the channel to edit, or none to add one.
    TFrmAddFeed(TFeedRefresh& refresh, TFeedStore& store, QWidget* parent = nullptr,
                TPloxaRSSChannel* editing = nullptr);

    // The refresh frequency choices: minutes per entry, in list order ("Manual" last).
    static QList<int> FrequencyChoices();

    void SetAddress(const QString& address);
    void SetAutoDownload(bool on);
    // Subscribes or stores the edit; true when the window may close. Problem() tells what was
    // wrong.
    bool Save();
    const QString& Problem() const { return LastProblem; }
    // The channel Save added.
    TPloxaRSSChannel* Added() const { return Channel; }

private:
    bool SaveEdit(const QString& address);
    void StoreDetails(TPloxaRSSChannel& channel);

    TFeedRefresh& Refresh;
    TFeedStore& Store;
    QLineEdit* EdtUrl;
    QLineEdit* EdtTitle;
    QCheckBox* CbxAutoDownload;
    QComboBox* CmbUpdateFrequency;
    QPlainTextEdit* EdtRule;
    QLineEdit* EdtLogin;
    QLineEdit* EdtPassword;
    QString LastProblem;
    TPloxaRSSChannel* Editing = nullptr;
    TPloxaRSSChannel* Channel = nullptr;
};
