#pragma once
// TFrmRSSLogin: asks for the login and password of a feed that requires HTTP authorisation.
// Ok checks both fields, stores them with the channel (row and item) and closes; Cancel leaves
// the channel as it was, and the download goes on with whatever credentials it has.
// Modal, UI thread.
#include <QDialog>

class QLabel;
class QLineEdit;
class TDataManager;
class TPloxaRSSChannel;

class TFrmRSSLogin : public QDialog
{
    Q_OBJECT
public:
    TFrmRSSLogin(TPloxaRSSChannel& channel, TDataManager& db, QWidget* parent = nullptr);

    void SetCredentials(const QString& login, const QString& password);
    // Checks and stores; true when the window may close. Problem() tells what was wrong.
    bool Save();
    const QString& Problem() const { return LastProblem; }

private:
    TPloxaRSSChannel& Channel;
    TDataManager& Db;
    QLabel* LblMessage;
    QLineEdit* EdtLogin;
    QLineEdit* EdtPassword;
    QString LastProblem;
};
