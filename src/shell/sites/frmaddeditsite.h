#pragma once
// TFrmAddEditSite: adds a watched site or edits one: name, address, change rules (kept with
// the site) and whether its changes are announced. Save checks the name and the address
// ("http://" is put in front of an address without a scheme), stores the site and closes;
// a problem is shown and keeps the window open. Modal, UI thread.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TDataManager;
class TPloxaSite;

class TFrmAddEditSite : public QDialog
{
    Q_OBJECT
public:
    // site: the site to edit, or null to add one.
    TFrmAddEditSite(TDataManager& db, TPloxaSite* site, QWidget* parent = nullptr);

    void SetFields(const QString& name, const QString& url, const QString& rules, bool monitor);
    // Checks and stores; true when the window may close. Problem() tells what was wrong.
    bool Save();
    const QString& Problem() const { return LastProblem; }
    // After an add: the stored site's id.
    int SiteId() const { return StoredId; }

private:
    TDataManager& Db;
    TPloxaSite* Site;
    QLineEdit* EdtName;
    QLineEdit* EdtUrl;
    QPlainTextEdit* EdtChangeRules;
    QCheckBox* CbxMonitorChanges;
    QString LastProblem;
    int StoredId = 0;
};
