/*
 * Builds the add and edit channel dialog and saves it along one of two paths. When editing, the
 * fields start from the channel, and Save normalises the address and hands over to SaveEdit, which
 * writes one record and then copies it into the channel object. When adding, the address may come
 * from the clipboard. Save passes the address, title and rule to Refresh.Subscribe, and
 * StoreDetails then writes the frequency, credentials and auto-download flag for the new channel.
 * The buttons come from MakeSaveCancelButtons, which receives Save and the LastProblem text.
 */
#include "shell/feeds/frmaddfeed.h"

#include "feeds/refresh/feedrefresh.h"
#include "items/ploxarsschannel.h"
#include "shell/common/dialogbuttons.h"
#include "storage/datamanager.h"
#include "storage/feedstore.h"
#include "util/translate.h"
#include "util/weburls.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Entries are minutes and are stored as the combo box item data. 0 and 999990 are special values
// that FrequencyText labels Default and Manual.
QList<int> TFrmAddFeed::FrequencyChoices()
{
    return {0, 5, 10, 20, 30, 60, 120, 240, 480, 720, 999990};
}

namespace {

// Values under 60 are shown in minutes and 60 as every hour. Larger values use integer division by
// 60, so 120 gives "Every 2 hours" and 720 gives "Every 12 hours".
QString FrequencyText(int minutes)
{
    if (minutes == 0)
        return Translate(QStringLiteral("Default"));
    if (minutes == 999990)
        return Translate(QStringLiteral("Manual"));
    if (minutes == 60)
        return Translate(QStringLiteral("Every hour"));
    if (minutes < 60)
        return Translate(QStringLiteral("Every %d minutes"))
            .replace(QStringLiteral("%d"), QString::number(minutes));
    return Translate(QStringLiteral("Every %d hours"))
        .replace(QStringLiteral("%d"), QString::number(minutes / 60));
}

} // namespace

TFrmAddFeed::TFrmAddFeed(TFeedRefresh& refresh, TFeedStore& store, QWidget* parent, TPloxaRSSChannel* editing)
    : QDialog(parent), Refresh(refresh), Store(store), Editing(editing)
{
    setObjectName(QStringLiteral("FrmAddFeed"));
    QString caption =
        Translate(editing ? QStringLiteral("%s - Edit RSS channel") : QStringLiteral("%s - Add RSS channel"));
    // Only the first "%s" in the translated caption is replaced with the application name.
    caption.replace(caption.indexOf(QLatin1String("%s")), 2, QStringLiteral("Ploxa"));
    setWindowTitle(caption);
    setMinimumWidth(460);
    EdtUrl = new QLineEdit(this);
    EdtUrl->setObjectName(QStringLiteral("EdtUrl"));
    EdtTitle = new QLineEdit(this);
    EdtTitle->setObjectName(QStringLiteral("edtTitle"));
    CmbUpdateFrequency = new QComboBox(this);
    CmbUpdateFrequency->setObjectName(QStringLiteral("CmbUpdateFrequency"));
    for (const int minutes : FrequencyChoices())
        CmbUpdateFrequency->addItem(FrequencyText(minutes), minutes);
    EdtRule = new QPlainTextEdit(this);
    EdtRule->setObjectName(QStringLiteral("EdtRule"));
    EdtRule->setPlaceholderText(
        Translate(QStringLiteral("Notify me if article with following words or phrases appeared. Enter each "
                                 "word\\phrase on new line")));
    EdtRule->setFixedHeight(90);
    EdtLogin = new QLineEdit(this);
    EdtLogin->setObjectName(QStringLiteral("EdtLogin"));
    EdtPassword = new QLineEdit(this);
    EdtPassword->setObjectName(QStringLiteral("EdtPassword"));
    EdtPassword->setEchoMode(QLineEdit::Password);
    CbxAutoDownload =
        new QCheckBox(Translate(QStringLiteral("Download new podcast episodes automatically")), this);
    CbxAutoDownload->setObjectName(QStringLiteral("CbxAutoDownload"));
    if (editing) {
        EdtUrl->setText(editing->MediaUrl);
        // A name override, when set, is shown in place of the feed's own name.
        EdtTitle->setText(editing->NameOverride.isEmpty() ? editing->Name : editing->NameOverride);
        EdtRule->setPlainText(editing->NotificationRule);
        EdtLogin->setText(editing->AuthLogin);
        EdtPassword->setText(editing->AuthPassword);
        // The auto-download flag is read from the store, not from the channel object.
        CbxAutoDownload->setChecked(Store.AutoMediaDownload(editing->Id));
    } else {
        // An address copied from the browser is the usual start.
        const QString clipboard = QGuiApplication::clipboard()->text().trimmed();
        // Clipboard text is used only when HasWebScheme accepts it; any other text is ignored.
        if (HasWebScheme(clipboard))
            EdtUrl->setText(clipboard);
    }
    // findData returns -1 for a frequency not in the list, and qMax turns that into index 0.
    // Example: a stored 45 shows "Default", and saving the edit then writes 0.
    CmbUpdateFrequency->setCurrentIndex(
        qMax(0, CmbUpdateFrequency->findData(editing ? editing->RefreshFrequency : 0)));
    auto* form = new QFormLayout;
    form->addRow(Translate(QStringLiteral("RSS channel url")), EdtUrl);
    form->addRow(Translate(QStringLiteral("RSS channel title")), EdtTitle);
    form->addRow(Translate(QStringLiteral("Refresh frequency")), CmbUpdateFrequency);
    form->addRow(EdtRule);
    form->addRow(QString(), CbxAutoDownload);
    auto* authentication = new QGroupBox(Translate(QStringLiteral(" RSS Authentication ")), this);
    auto* credentials = new QFormLayout(authentication);
    credentials->addRow(Translate(QStringLiteral("Login")), EdtLogin);
    credentials->addRow(Translate(QStringLiteral("Password")), EdtPassword);
    QDialogButtonBox* buttons = MakeSaveCancelButtons(
        *this, Translate(QStringLiteral("Save")), QStringLiteral("BtnSave"), [this] { return Save(); },
        [this] { return LastProblem; });
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(authentication);
    column->addWidget(buttons);
    EdtUrl->setFocus();
}

void TFrmAddFeed::SetAddress(const QString& address)
{
    EdtUrl->setText(address);
}

void TFrmAddFeed::SetAutoDownload(bool on)
{
    CbxAutoDownload->setChecked(on);
}

bool TFrmAddFeed::Save()
{
    LastProblem.clear();
    if (Editing) {
        QString address = EdtUrl->text().trimmed();
        if (address.isEmpty()) {
            LastProblem = Translate(QStringLiteral("Please specify RSS channel url"));
            EdtUrl->setFocus();
            return false;
        }
        if (!HasWebScheme(address))
            address = QStringLiteral("http://") + address;
        EdtUrl->setText(address);
        return SaveEdit(address);
    }
    // On the add path, Subscribe gets the raw address text and fills LastProblem when it refuses;
    // a null result means refusal. Frequency, credentials and auto-download are not passed here
    // but written afterwards by StoreDetails.
    Channel =
        Refresh.Subscribe(EdtUrl->text(), LastProblem, EdtTitle->text().trimmed(), EdtRule->toPlainText());
    if (!Channel) {
        EdtUrl->setFocus();
        return false;
    }
    // The field then shows the channel's MediaUrl as Subscribe set it.
    EdtUrl->setText(Channel->MediaUrl);
    // Save returns true even when StoreDetails records a problem, because the channel already
    // exists at this point.
    StoreDetails(*Channel);
    return true;
}

bool TFrmAddFeed::SaveEdit(const QString& address)
{
    TRssChannelRecord record;
    record.RssUrl = address;
    record.NameOverride = EdtTitle->text().trimmed();
    record.NotificationRule = EdtRule->toPlainText();
    record.RefreshFrequency = CmbUpdateFrequency->currentData().toInt();
    record.AuthLogin = EdtLogin->text();
    record.AuthPassword = EdtPassword->text();
    try {
        // Empty texts are left out of the update, so a cleared field keeps its stored value.
        Store.Db().UpdateRssChannel(Editing->Id, record);
        // Here the auto-download flag is written both on and off, unlike in StoreDetails.
        Store.SetAutoMediaDownload(Editing->Id, CbxAutoDownload->isChecked());
    } catch (const std::exception& error) {
        LastProblem = QString::fromUtf8(error.what());
        return false;
    }
    // The channel object is updated only after both store calls return without throwing.
    Editing->MediaUrl = record.RssUrl;
    Editing->NameOverride = record.NameOverride;
    Editing->NotificationRule = record.NotificationRule;
    Editing->RefreshFrequency = record.RefreshFrequency;
    Editing->AuthLogin = record.AuthLogin;
    Editing->AuthPassword = record.AuthPassword;
    return true;
}

void TFrmAddFeed::StoreDetails(TPloxaRSSChannel& channel)
{
    // Only frequency and credentials are set on the record; the other fields stay empty and are
    // left out of the update, so the values from subscribing remain.
    TRssChannelRecord record;
    record.RefreshFrequency = CmbUpdateFrequency->currentData().toInt();
    record.AuthLogin = EdtLogin->text();
    record.AuthPassword = EdtPassword->text();
    try {
        Store.Db().UpdateRssChannel(channel.Id, record);
        // The flag is written only when checked; unchecked leaves whatever the store already has.
        if (CbxAutoDownload->isChecked())
            Store.SetAutoMediaDownload(channel.Id, true);
    } catch (const std::exception& error) {
        // The subscription stands; only the details were not kept.
        LastProblem = QString::fromUtf8(error.what());
        return;
    }
    channel.RefreshFrequency = record.RefreshFrequency;
    channel.AuthLogin = record.AuthLogin;
    channel.AuthPassword = record.AuthPassword;
}
