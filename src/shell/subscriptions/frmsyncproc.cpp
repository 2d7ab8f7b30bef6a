/*
 * Runs one synchronisation on its own thread and turns the result into a choice of feeds. Start
 * launches the worker with the login and the local list, and the worker's stage and step reports
 * update the two labels. SyncDone either fills the ticked list or, with nothing offered, turns
 * Import into Close. Every close goes through done, which stops and joins the worker, and the
 * destructor does the same before the window goes.
 */
#include "shell/subscriptions/frmsyncproc.h"

#include "platform/uihandover.h"
#include "util/translate.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSyncProc::TFrmSyncProc(const QString& serviceUrl, const QString& login, const QString& password,
                           const QList<TAccountFeed>& local, QWidget* parent)
    : QDialog(parent), Login(login), Password(password), Local(local),
      Service(std::make_unique<TWebService>(serviceUrl))
{
    setObjectName(QStringLiteral("FrmSyncProc"));
    setWindowTitle(Translate(QStringLiteral("Synchronization")));
    // Both labels start the same. The list and its description stay hidden, and Import stays
    // disabled, until SyncDone runs.
    LblState = new QLabel(Translate(QStringLiteral("Loading data")));
    LblState->setObjectName(QStringLiteral("LblState"));
    LblStep = new QLabel(Translate(QStringLiteral("Loading data")));
    LblStep->setObjectName(QStringLiteral("LblStep"));
    LblDescription =
        new QLabel(Translate(QStringLiteral("Please select which RSS channels you want to import")));
    LblDescription->setObjectName(QStringLiteral("LblDescription"));
    CbxListBox = new QListWidget;
    CbxListBox->setObjectName(QStringLiteral("CbxListBox"));
    CbxListBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Backs the list's context menu, which ticks or unticks every row at once.
    const auto tickAll = [this](Qt::CheckState state) {
        for (int row = 0; row < CbxListBox->count(); ++row)
            CbxListBox->item(row)->setCheckState(state);
    };
    auto* checkAll = new QAction(Translate(QStringLiteral("Check All")), CbxListBox);
    connect(checkAll, &QAction::triggered, this, [tickAll] { tickAll(Qt::Checked); });
    auto* uncheckAll = new QAction(Translate(QStringLiteral("Uncheck All")), CbxListBox);
    connect(uncheckAll, &QAction::triggered, this, [tickAll] { tickAll(Qt::Unchecked); });
    CbxListBox->addActions({checkAll, uncheckAll});
    BtnImport = new QPushButton(Translate(QStringLiteral("Import")));
    BtnImport->setObjectName(QStringLiteral("BtnImport"));
    BtnCancel = new QPushButton(Translate(QStringLiteral("Cancel")));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnImport, &QPushButton::clicked, this, [this] {
        // With nothing offered, the button acts as Close and emits nothing.
        if (Offered.isEmpty()) {
            accept();
            return;
        }
        // The ticked feeds go to the receiver before the window accepts, with both buttons already
        // disabled.
        BtnImport->setEnabled(false);
        BtnCancel->setEnabled(false);
        Q_EMIT ImportRequested(Chosen());
        accept();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnImport);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblState);
    layout->addWidget(LblStep);
    layout->addWidget(LblDescription);
    layout->addWidget(CbxListBox, 1);
    layout->addLayout(buttons);
    LblDescription->hide();
    CbxListBox->hide();
    BtnImport->setEnabled(false);
    resize(420, 320);
}

TFrmSyncProc::~TFrmSyncProc()
{
    // A joinable std::thread must not be destroyed, and the worker uses this window's members, so
    // the worker is stopped and joined here.
    StopWorker();
}

void TFrmSyncProc::Start()
{
    TSyncProgress progress;
    // The worker's reports reach the window through its event queue; events still queued
    // when the window goes are dropped with it.
    progress.Stage = [this](const QString& stage) {
        // A new stage clears the step label, so any step shown belongs to the current stage.
        PostToUiThread(this, [this, stage] {
            LblState->setText(stage);
            LblStep->clear();
        });
    };
    progress.Step = [this](const QString& name) {
        PostToUiThread(this, [this, name] { LblStep->setText(name); });
    };
    // The progress callbacks are copied into the thread. The stop check reads StopRequested, so
    // StopWorker can end the synchronisation early.
    Worker = std::thread([this, progress] {
        const QList<TAccountFeed> offered = SynchronizeSubscriptions(
            *Service, Login, Password, Local, [this] { return StopRequested.load(); }, progress);
        // A stopped run posts nothing, so SyncDone does not run for a window that is being closed.
        if (StopRequested)
            return;
        PostToUiThread(this, [this, offered] { SyncDone(offered); });
    });
}

void TFrmSyncProc::SyncDone(const QList<TAccountFeed>& offered)
{
    // Done lets Finished() report that results arrived, whether or not any feeds were offered.
    Done = true;
    Offered = offered;
    LblStep->clear();
    if (Offered.isEmpty()) {
        LblState->setText(Translate(QStringLiteral("No new RSS channels discovered")));
        BtnImport->setText(Translate(QStringLiteral("Close")));
        BtnImport->setEnabled(true);
        return;
    }
    for (const TAccountFeed& feed : Offered) {
        // A feed without a name is listed by its address, which is also its tooltip. Rows are
        // added in Offered order, which Chosen relies on.
        auto* entry = new QListWidgetItem(feed.Name.isEmpty() ? feed.Address : feed.Name, CbxListBox);
        entry->setToolTip(feed.Address);
        entry->setCheckState(Qt::Checked);
    }
    LblDescription->show();
    CbxListBox->show();
    BtnImport->setEnabled(true);
}

QList<TAccountFeed> TFrmSyncProc::Chosen() const
{
    QList<TAccountFeed> chosen;
    // Row i stands for Offered[i], and the bound on both sizes keeps the loop within both.
    for (int row = 0; row < CbxListBox->count() && row < Offered.size(); ++row)
        if (CbxListBox->item(row)->checkState() == Qt::Checked)
            chosen.append(Offered[row]);
    return chosen;
}

void TFrmSyncProc::StopWorker()
{
    // The flag is set first so the worker sees it once the cancelled request returns. A window
    // whose Start never ran has no joinable thread and skips the join. A second call, from the
    // destructor after done, finds the thread already joined.
    StopRequested = true;
    Service->Cancel();
    if (Worker.joinable())
        Worker.join();
}

void TFrmSyncProc::done(int result)
{
    // Both accept and reject end here, so the worker is stopped before the dialog closes.
    StopWorker();
    QDialog::done(result);
}
