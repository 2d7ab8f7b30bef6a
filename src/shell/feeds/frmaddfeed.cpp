#include "shell/feeds/frmaddfeed.h"

#include "feeds/refresh/feedrefresh.h"
#include "items/ploxarsschannel.h"
#include "storage/feedstore.h"
#include "util/translate.h"
#include "util/weburls.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAddFeed::TFrmAddFeed(TFeedRefresh& refresh, TFeedStore& store, QWidget* parent)
    : QDialog(parent), Refresh(refresh), Store(store)
{
    setObjectName(QStringLiteral("FrmAddFeed"));
    QString caption = Translate(QStringLiteral("%s - Add RSS channel"));
    caption.replace(caption.indexOf(QLatin1String("%s")), 2, QStringLiteral("Ploxa"));
    setWindowTitle(caption);
    setMinimumWidth(460);
    EdtUrl = new QLineEdit(this);
    EdtUrl->setObjectName(QStringLiteral("EdtUrl"));
    // An address copied from the browser is the usual start.
    const QString clipboard = QGuiApplication::clipboard()->text().trimmed();
    if (HasWebScheme(clipboard))
        EdtUrl->setText(clipboard);
    EdtTitle = new QLineEdit(this);
    EdtTitle->setObjectName(QStringLiteral("edtTitle"));
    CbxAutoDownload =
        new QCheckBox(Translate(QStringLiteral("Download new podcast episodes automatically")), this);
    CbxAutoDownload->setObjectName(QStringLiteral("CbxAutoDownload"));
    auto* form = new QFormLayout;
    form->addRow(Translate(QStringLiteral("RSS channel url")), EdtUrl);
    form->addRow(Translate(QStringLiteral("RSS channel title")), EdtTitle);
    form->addRow(QString(), CbxAutoDownload);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(Translate(QStringLiteral("Save")), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("BtnSave"));
    save->setDefault(true);
    buttons->addButton(Translate(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("BtnCancel"));
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Save())
            accept();
        else
            QMessageBox::warning(this, windowTitle(), LastProblem);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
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
    Channel = Refresh.Subscribe(EdtUrl->text(), LastProblem, EdtTitle->text().trimmed());
    if (!Channel) {
        EdtUrl->setFocus();
        return false;
    }
    EdtUrl->setText(Channel->MediaUrl);
    if (CbxAutoDownload->isChecked()) {
        try {
            Store.SetAutoMediaDownload(Channel->Id, true);
        } catch (const std::exception& error) {
            // The subscription stands; only the choice was not kept.
            LastProblem = QString::fromUtf8(error.what());
        }
    }
    return true;
}
