#pragma once
// TFrmSync: the account window of the subscription synchronisation. "Synchronize" logs in (or
// registers) on a worker thread; on success the login and the effective password are stored
// and the window closes with OK. UI thread.
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TDataManager;

class TFrmSync : public QDialog
{
    Q_OBJECT
public:
    TFrmSync(TDataManager& db, const QString& serviceUrl, QWidget* parent);

    QString Login() const { return AcceptedLogin; }
    // The new password when one was typed, else the password; empty when none was typed.
    QString Password() const { return AcceptedPassword; }

    // A refused login; tests see the text.
    std::function<void(const QString& message)> ShowError;

private:
    void Synchronize();
    void LoginAnswered(int answer, const QString& login, const QString& password, const QString& newPassword);

    TDataManager& Db;
    QString ServiceUrl;
    QLineEdit* EdtLogin = nullptr;
    QLineEdit* EdtPassword = nullptr;
    QLineEdit* EdtNewPassword = nullptr;
    QPushButton* BtnSync = nullptr;
    QString AcceptedLogin;
    QString AcceptedPassword;
};
