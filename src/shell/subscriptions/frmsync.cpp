/*
 * Builds the account window and sends one login or registration request per click. Synchronize
 * checks the login, disables the button and sends the request from the global thread pool. The
 * answer comes back to LoginAnswered on the UI thread. LoginAnswered either reports the refusal
 * and leaves the window open, or stores the accepted credentials and closes the window. The login
 * and password fields start from the stored config values.
 */
#include "shell/subscriptions/frmsync.h"

#include "net/webservice.h"
#include "platform/uihandover.h"
#include "storage/datamanager.h"
#include "util/translate.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

// Creates a named line edit; a masked field uses password echo.
QLineEdit* Field(const char* name, const QString& text, bool masked)
{
    auto* field = new QLineEdit(text);
    field->setObjectName(QString::fromLatin1(name));
    if (masked)
        field->setEchoMode(QLineEdit::Password);
    return field;
}

// Creates a word-wrapped label whose text is translated when the label is made.
QLabel* Note(const char* text)
{
    auto* label = new QLabel(Translate(QString::fromUtf8(text)));
    label->setWordWrap(true);
    return label;
}

} // namespace

TFrmSync::TFrmSync(TDataManager& db, const QString& serviceUrl, QWidget* parent)
    : QDialog(parent), Db(db), ServiceUrl(serviceUrl)
{
    setObjectName(QStringLiteral("FrmSync"));
    setWindowTitle(Translate(QStringLiteral("Synchronization")));
    // The default shows a message box over the window. The member can be replaced to capture the
    // texts instead.
    ShowError = [this](const QString& message) { QMessageBox::critical(this, windowTitle(), message); };
    // Both fields start with the values LoginAnswered stored after the last accepted login. The
    // new password field always starts empty.
    EdtLogin = Field("EdtLogin", db.GetConfigStr(QStringLiteral("ploxa_login")), false);
    EdtPassword = Field("EdtPassword", db.GetConfigStr(QStringLiteral("ploxa_password")), true);
    EdtNewPassword = Field("EdtNewPassword", QString(), true);
    BtnSync = new QPushButton(Translate(QStringLiteral("Synchronize")));
    BtnSync->setObjectName(QStringLiteral("BtnSync"));
    BtnSync->setDefault(true);
    auto* cancel = new QPushButton(Translate(QStringLiteral("Cancel")));
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(BtnSync, &QPushButton::clicked, this, &TFrmSync::Synchronize);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(Translate(QStringLiteral("Login")), EdtLogin);
    form->addRow(Translate(QStringLiteral("Password")), EdtPassword);
    auto* newForm = new QFormLayout;
    newForm->addRow(Translate(QStringLiteral("New password")), EdtNewPassword);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(BtnSync, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Note(
        UI_TEXT("Ploxa allow you to store your settings on server. Please enter your login and password. "
                "If you don't have login and password - enter any combination and account will be "
                "created automatically. Please use some unique values.")));
    layout->addLayout(form);
    layout->addWidget(Note(
        UI_TEXT("If you already registered and want to change your password, please enter new one below")));
    layout->addLayout(newForm);
    layout->addWidget(buttons);
    EdtLogin->setFocus();
}

void TFrmSync::Synchronize()
{
    const QString login = EdtLogin->text().trimmed();
    // An empty or blank login is refused before any request is sent.
    if (login.isEmpty()) {
        ShowError(Translate(QStringLiteral("Please enter login")));
        EdtLogin->setFocus();
        return;
    }
    const QString password = EdtPassword->text().trimmed();
    const QString newPassword = EdtNewPassword->text().trimmed();
    // The service may be slow or away: the window stays responsive while it answers.
    BtnSync->setEnabled(false);
    // The worker holds only a guarded pointer and copies of the values. An answer that arrives
    // after the window is gone is dropped, and later edits to the fields do not change what is
    // stored.
    QPointer<TFrmSync> window(this);
    const QString url = ServiceUrl;
    QThreadPool::globalInstance()->start([window, url, login, password, newPassword] {
        TWebService service(url);
        const int answer = service.Login(login, password, newPassword);
        // The answer is posted through qApp rather than the window, and the guarded pointer
        // decides whether the window is still there.
        PostToUiThread(qApp, [window, answer, login, password, newPassword] {
            if (window)
                window->LoginAnswered(answer, login, password, newPassword);
        });
    });
}

void TFrmSync::LoginAnswered(int answer, const QString& login, const QString& password, const QString& newPassword)
{
    // The button comes back whatever the answer, so the user can try again.
    BtnSync->setEnabled(true);
    // A non-positive answer is a refusal, and the window stays open with its fields as typed.
    if (answer <= 0) {
        ShowError(Translate(QStringLiteral("Can not login\\register")));
        return;
    }
    // With an empty password nothing is written to the config and Password() stays empty.
    // Otherwise a typed new password wins: password "a" with new password "b" stores and returns
    // "b".
    if (!password.isEmpty()) {
        AcceptedPassword = newPassword.isEmpty() ? password : newPassword;
        Db.SetConfigStr(QStringLiteral("ploxa_login"), login);
        Db.SetConfigStr(QStringLiteral("ploxa_password"), AcceptedPassword);
    }
    // Accepting closes the window with OK, and callers read Login() and Password() after exec
    // returns.
    AcceptedLogin = login;
    accept();
}
