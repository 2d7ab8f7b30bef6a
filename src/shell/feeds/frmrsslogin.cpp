/*
 * Builds the login dialog for one channel and saves its credentials. The fields start from the
 * channel's stored login and password. Save trims both, refuses either one empty, writes them
 * through UpdateRssChannel, and only then copies them to the channel object. The buttons come from
 * MakeSaveCancelButtons, which receives Save and the LastProblem text.
 */
#include "shell/feeds/frmrsslogin.h"

#include "items/ploxarsschannel.h"
#include "shell/common/dialogbuttons.h"
#include "storage/datamanager.h"
#include "util/translate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Replaces only the first "%s"; a pattern without one is returned unchanged. Example: "Channel %s
// require authorization" with "News" gives "Channel News require authorization".
QString Filled(QString pattern, const QString& value)
{
    const qsizetype at = pattern.indexOf(QLatin1String("%s"));
    if (at >= 0)
        pattern.replace(at, 2, value);
    return pattern;
}
} // namespace

TFrmRSSLogin::TFrmRSSLogin(TPloxaRSSChannel& channel, TDataManager& db, QWidget* parent)
    : QDialog(parent), Channel(channel), Db(db)
{
    setObjectName(QStringLiteral("FrmRSSLogin"));
    setWindowTitle(Filled(Translate(QStringLiteral("%s - RSS Authorization")), QStringLiteral("Ploxa")));
    // A channel without a name is shown by its address.
    const QString name = channel.Name.isEmpty() ? channel.MediaUrl : channel.Name;
    LblMessage =
        new QLabel(Filled(Translate(QStringLiteral("Channel %s require authorization")), name), this);
    LblMessage->setObjectName(QStringLiteral("LblMesssage"));
    LblMessage->setWordWrap(true);
    EdtLogin = new QLineEdit(channel.AuthLogin, this);
    EdtLogin->setObjectName(QStringLiteral("EdtLogin"));
    EdtPassword = new QLineEdit(channel.AuthPassword, this);
    EdtPassword->setObjectName(QStringLiteral("EdtPassword"));
    EdtPassword->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(Translate(QStringLiteral("Login")), EdtLogin);
    form->addRow(Translate(QStringLiteral("Password")), EdtPassword);
    QDialogButtonBox* buttons = MakeSaveCancelButtons(
        *this, Translate(QStringLiteral("Ok")), QStringLiteral("BtnOk"), [this] { return Save(); },
        [this] { return LastProblem; });
    auto* column = new QVBoxLayout(this);
    column->addWidget(LblMessage);
    column->addLayout(form);
    column->addWidget(buttons);
    EdtLogin->setFocus();
}

void TFrmRSSLogin::SetCredentials(const QString& login, const QString& password)
{
    EdtLogin->setText(login);
    EdtPassword->setText(password);
}

bool TFrmRSSLogin::Save()
{
    // Both values are trimmed before the check and before storing, so spaces alone count as empty.
    // The login is checked first, and focus moves to the first empty field.
    const QString login = EdtLogin->text().trimmed();
    const QString password = EdtPassword->text().trimmed();
    if (login.isEmpty()) {
        LastProblem = Translate(QStringLiteral("Please enter login"));
        EdtLogin->setFocus();
        return false;
    }
    if (password.isEmpty()) {
        LastProblem = Translate(QStringLiteral("Please enter password"));
        EdtPassword->setFocus();
        return false;
    }
    // The record carries only the two credentials.
    TRssChannelRecord update;
    update.AuthLogin = login;
    update.AuthPassword = password;
    try {
        Db.UpdateRssChannel(Channel.Id, update);
    } catch (const std::exception& error) {
        LastProblem = QString::fromUtf8(error.what());
        return false;
    }
    // The channel object changes only after the write succeeds; on an exception it keeps its old
    // values and LastProblem holds the exception text.
    Channel.AuthLogin = login;
    Channel.AuthPassword = password;
    return true;
}
