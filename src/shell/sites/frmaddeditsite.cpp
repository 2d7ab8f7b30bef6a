/*
 * Adds or edits a watched site. It builds the name, url, change-rules and monitor fields, fills
 * them from the site when editing, and on Save checks them, completes the url and writes through
 * TDataManager. MakeSaveCancelButtons receives Save together with a lambda that reads LastProblem,
 * so each failed Save leaves its reason there. Editing updates the database first and the
 * in-memory TPloxaSite second. Adding keeps the returned id in StoredId for SiteId().
 */
#include "shell/sites/frmaddeditsite.h"

#include "items/ploxasite.h"
#include "shell/common/dialogbuttons.h"
#include "storage/datamanager.h"
#include "util/translate.h"
#include "util/weburls.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAddEditSite::TFrmAddEditSite(TDataManager& db, TPloxaSite* site, QWidget* parent)
    : QDialog(parent), Db(db), Site(site)
{
    setObjectName(QStringLiteral("FrmAddEditSite"));
    // The translated format keeps a "%s" placeholder. Only its first occurrence, two characters
    // long, is replaced by the application name.
    QString caption = Translate(site ? QStringLiteral("%s - Edit site") : QStringLiteral("%s - Add site"));
    caption.replace(caption.indexOf(QLatin1String("%s")), 2, QStringLiteral("Ploxa"));
    setWindowTitle(caption);
    setMinimumWidth(460);
    EdtName = new QLineEdit(this);
    EdtName->setObjectName(QStringLiteral("EdtName"));
    EdtUrl = new QLineEdit(this);
    EdtUrl->setObjectName(QStringLiteral("EdtUrl"));
    EdtChangeRules = new QPlainTextEdit(this);
    EdtChangeRules->setObjectName(QStringLiteral("EdtChangeRules"));
    EdtChangeRules->setFixedHeight(80);
    CbxMonitorChanges = new QCheckBox(Translate(QStringLiteral("Monitor changes")), this);
    CbxMonitorChanges->setObjectName(QStringLiteral("CbxMonitorChanges"));
    auto* hint =
        new QLabel(Translate(QStringLiteral("Specify what words must appear on site to trigger notification. "
                                            "If empty - notification will be triggerd by any change.")),
                   this);
    hint->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(Translate(QStringLiteral("Name")), EdtName);
    form->addRow(Translate(QStringLiteral("Url")), EdtUrl);
    form->addRow(Translate(QStringLiteral("Change rules *")), EdtChangeRules);
    form->addRow(QString(), hint);
    form->addRow(QString(), CbxMonitorChanges);
    QDialogButtonBox* buttons = MakeSaveCancelButtons(
        *this, Translate(QStringLiteral("Save")), QStringLiteral("BtnSave"), [this] { return Save(); },
        [this] { return LastProblem; });
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(buttons);
    // Fields are filled only when editing, so an add starts with empty fields and the box
    // unchecked.
    if (site)
        SetFields(site->Name, site->Url, site->ChangeRules, site->MonitorChanges);
    EdtName->setFocus();
}

void TFrmAddEditSite::SetFields(const QString& name, const QString& url, const QString& rules, bool monitor)
{
    EdtName->setText(name);
    EdtUrl->setText(url);
    EdtChangeRules->setPlainText(rules);
    CbxMonitorChanges->setChecked(monitor);
}

bool TFrmAddEditSite::Save()
{
    // The value is trimmed before the check, so a name of only spaces counts as empty. Focus moves
    // to the field the user has to fix.
    const QString name = EdtName->text().trimmed();
    if (name.isEmpty()) {
        LastProblem = Translate(QStringLiteral("Please specify name"));
        EdtName->setFocus();
        return false;
    }
    QString url = EdtUrl->text().trimmed();
    if (url.isEmpty()) {
        LastProblem = Translate(QStringLiteral("Please specify url"));
        EdtUrl->setFocus();
        return false;
    }
    if (!HasWebScheme(url))
        url.prepend(QStringLiteral("http://"));
    // The completed url is written back to the field, so the user sees the stored form even if the
    // database step below fails.
    EdtUrl->setText(url);
    const QString rules = EdtChangeRules->toPlainText();
    const bool monitor = CbxMonitorChanges->isChecked();
    try {
        if (Site) {
            TSiteRecord update;
            update.Name = name;
            update.Url = url;
            update.ChangeRules = rules;
            update.MonitorChanges = monitor;
            // The database is written before the object. A throwing UpdateSite therefore leaves
            // the in-memory site as it was.
            Db.UpdateSite(Site->Id, update);
            Site->Name = name;
            Site->Url = url;
            Site->ChangeRules = rules;
            Site->MonitorChanges = monitor;
        } else {
            // The returned id becomes SiteId(), which the caller uses to load the new site.
            StoredId = Db.GetOrAddSite(name, url, rules, monitor);
        }
    } catch (const std::exception& error) {
        // The exception text becomes the reported problem, and false keeps the window open.
        LastProblem = QString::fromUtf8(error.what());
        return false;
    }
    return true;
}
