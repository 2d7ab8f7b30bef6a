/*
 * Builds the settings dialog from a copy of the stored values and hands back the edited copy
 * through Values(). BuildControls creates every widget at once and fills each from Initial; Values
 * later starts from Initial and overwrites it from the controls. The folder buttons go through the
 * replaceable ChooseFolder and ShowError hooks. The clean-up buttons pass their file work to the
 * global thread pool through RunCleanup, which reports back on the UI thread with CleanupFinished.
 */
#include "shell/settings/frmsettings.h"

#include "platform/uihandover.h"
#include "shell/settings/contentcleanup.h"
#include "util/translate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

// Every visible caption passes through the translation lookup, and the texts given to it are the
// English source strings.
QString T(const char* text)
{
    return Translate(QString::fromUtf8(text));
}

// Returns the widget so that creating, naming and assigning it fit in one expression; the object
// names are what tests look controls up by.
template <typename W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* Check(const char* name, const char* caption, bool checked)
{
    auto* box = Named(new QCheckBox(T(caption)), name);
    box->setChecked(checked);
    return box;
}

// A font missing on this system shows as its substitute; only a choice the user made
// replaces the stored name.
QFontComboBox* FontChoice(const char* name, const QString& family)
{
    auto* box = Named(new QFontComboBox, name);
    box->setCurrentFont(QFont(family));
    // Connected after setCurrentFont, so the initial selection does not mark the box; any later
    // change, even back to the family shown first, sets the flag.
    QObject::connect(box, &QFontComboBox::currentFontChanged, box,
                     [box] { box->setProperty("chosen", true); });
    return box;
}

QString ChosenFamily(const QFontComboBox* box, const QString& initial)
{
    // An unset property converts to false, so an untouched box gives back initial.
    return box->property("chosen").toBool() ? box->currentFont().family() : initial;
}

// A line with the folder field and its buttons.
QWidget* FolderRow(QLineEdit* field, std::initializer_list<QWidget*> buttons)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch factor 1 gives the field all spare width, while the buttons keep their size hints.
    layout->addWidget(field, 1);
    for (QWidget* button : buttons)
        layout->addWidget(button);
    return row;
}

} // namespace

TFrmSettings::TFrmSettings(const TSettingsValues& values, const QStringList& languages, QWidget* parent)
    : QDialog(parent), Initial(values)
{
    setObjectName(QStringLiteral("FrmSettings"));
    // The placeholder is replaced after translation, so translated texts keep the %s where the
    // name goes.
    setWindowTitle(T("%s - Settings").replace(QStringLiteral("%s"), QStringLiteral("Ploxa")));
    // Default hooks: a native folder dialog that starts at the field's text, and a critical
    // message box titled like the window.
    ChooseFolder = [this](const QString& start, const QString& prompt) {
        return QFileDialog::getExistingDirectory(this, prompt, start);
    };
    ShowError = [this](const QString& message) { QMessageBox::critical(this, windowTitle(), message); };
    BuildControls(languages);
}

void TFrmSettings::ShowHotKeyScope(bool everywhere)
{
    // Callers set this after construction; until then the label is empty.
    LblHotKeys->setText(
        everywhere ? T("Hot keys Ctrl+Alt+P, J, M, B and the arrows work in every program.")
                   : T("Hot keys Ctrl+Alt+P, J, M, B and the arrows work only while the Ploxa window has "
                       "focus: this desktop offers no global shortcuts."));
}

void TFrmSettings::BuildControls(const QStringList& languages)
{
    auto* general = new QVBoxLayout;
    auto* frequencyRow = new QHBoxLayout;
    EddRSSRefreshFrequency = Named(new QSpinBox, "EddRSSRefreshFrequency");
    // The range is set before the value, so the spin box clamps a stored value outside 10 to 6000.
    EddRSSRefreshFrequency->setRange(MinRssRefreshFrequency, MaxRssRefreshFrequency);
    EddRSSRefreshFrequency->setValue(Initial.RssRefreshFrequency);
    frequencyRow->addWidget(new QLabel(T("Refresh RSS channels every")));
    frequencyRow->addWidget(EddRSSRefreshFrequency);
    frequencyRow->addWidget(new QLabel(T("minutes")));
    frequencyRow->addStretch(1);
    general->addLayout(frequencyRow);

    // The desktop session starts the programs of the autostart folder.
    CbxAutoStart = Check("CbxAutoStart", "Launch Ploxa when I log in", Initial.AutoStart);
    general->addWidget(CbxAutoStart);
    CbxSendUsageInfo =
        Check("CbxSendUsageInfo", "Send usage information to Ploxa server", Initial.SendUsageInfo);
    general->addWidget(CbxSendUsageInfo);
    auto* usageNote =
        new QLabel(T("Reports which modes you use and what plays, nothing else (see the README)."));
    usageNote->setContentsMargins(22, 0, 0, 4);
    general->addWidget(usageNote);
    CbxRememberLastPlayed =
        Check("CbxRememberLastPlayed", "Remember last played item", Initial.RememberLastPlayed);
    general->addWidget(CbxRememberLastPlayed);
    CbxTrayNotification =
        Check("CbxTrayNotification", "Notify in tray about Ploxa activities", Initial.TrayNotification);
    general->addWidget(CbxTrayNotification);
    CbxCloseConfirmation =
        Check("CbxCloseConfirmation", "Ask for close confirmation", Initial.CloseConfirmation);
    general->addWidget(CbxCloseConfirmation);
    LblHotKeys = Named(new QLabel, "LblHotKeys");
    LblHotKeys->setWordWrap(true);
    general->addWidget(LblHotKeys);

    CmbUILanguage = Named(new QComboBox, "CmbUILanguage");
    // English always comes first with code eng, so index 0 is the fallback for an unknown stored
    // language.
    CmbUILanguage->addItem(QStringLiteral("English"), QStringLiteral("eng"));
    for (const QString& language : languages) {
        // Entries split at the first '=': "abc=Name" gives code abc and shows Name, and "abc"
        // alone shows abc; an empty code or eng is skipped, so English appears once.
        const QString code = language.section(QLatin1Char('='), 0, 0);
        const QString name = language.section(QLatin1Char('='), 1);
        if (!code.isEmpty() && code != QStringLiteral("eng"))
            CmbUILanguage->addItem(name.isEmpty() ? code : name, code);
    }
    // findData gives -1 for a language that is not listed, and qMax turns that into English.
    CmbUILanguage->setCurrentIndex(qMax(0, CmbUILanguage->findData(Initial.UiLanguage)));
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(new QLabel(T("UI Language")));
    languageRow->addWidget(CmbUILanguage, 1);
    general->addLayout(languageRow);

    auto* fonts = new QGroupBox(T("Fonts"));
    auto* fontForm = new QFormLayout(fonts);
    CmbCategoriesFont = FontChoice("CmbCategoriesFont", Initial.CategoriesFont);
    CmbItemsFont = FontChoice("CmbItemsFont", Initial.ItemsFont);
    CmbDescriptionTitle = FontChoice("CmbDescriptionTitle", Initial.DescriptionTitleFont);
    CmbDescriptionBody = FontChoice("CmbDescriptionBody", Initial.DescriptionBodyFont);
    fontForm->addRow(T("Categories list"), CmbCategoriesFont);
    fontForm->addRow(T("Items list"), CmbItemsFont);
    fontForm->addRow(T("Description title"), CmbDescriptionTitle);
    fontForm->addRow(T("Description body"), CmbDescriptionBody);

    auto* folders = new QGroupBox(T("Folders"));
    auto* folderForm = new QFormLayout(folders);
    EdtRadioRecords = Named(new QLineEdit(Initial.RadioRecordsFolder), "EdtRadioRecords");
    auto* btnFolder = Named(new QPushButton(QStringLiteral("…")), "BtnFolder");
    connect(btnFolder, &QPushButton::clicked, this, [this] {
        // The records folder need not exist yet (mustExist false), while the cache and media
        // folders must.
        PickFolder(EdtRadioRecords, T("Please select where do you want to store recorded audio"), false);
    });
    folderForm->addRow(T("Folder for storing recorded radio"), FolderRow(EdtRadioRecords, {btnFolder}));
    CbxSplitRecording = Check("CbxSplitRecording", "Save every song of a recording as a file of its own",
                              Initial.SplitRecordingPerSong);
    CbxDropPartialSongs =
        Check("CbxDropPartialSongs", "Delete the songs recorded only in part (the first and the last)",
              Initial.DropPartialSongs);
    // Only the enabled state follows the split box, both at start and on each toggle; the checked
    // state is kept and Values still returns it.
    CbxDropPartialSongs->setEnabled(Initial.SplitRecordingPerSong);
    connect(CbxSplitRecording, &QCheckBox::toggled, CbxDropPartialSongs, &QWidget::setEnabled);
    folderForm->addRow(QString(), CbxSplitRecording);
    folderForm->addRow(QString(), CbxDropPartialSongs);

    EdtCacheFolder = Named(new QLineEdit(Initial.CacheFolder), "edtCacheFolder");
    auto* btnCacheFolder = Named(new QPushButton(QStringLiteral("…")), "btnCacheFolder");
    connect(btnCacheFolder, &QPushButton::clicked, this, [this] {
        PickFolder(EdtCacheFolder, T("Please select where do you want to store cache files"), true);
    });
    auto* btnClearCache = Named(new QPushButton(T("Clear Folder")), "btnClearCache");
    connect(btnClearCache, &QPushButton::clicked, this, [this] {
        // The current, unsaved field text is read at click time and copied into the job, so the
        // worker thread never touches the widget.
        const QString folder = EdtCacheFolder->text();
        RunCleanup([folder] { return ClearFolderFiles(folder); });
    });
    folderForm->addRow(T("Cache Folder"), FolderRow(EdtCacheFolder, {btnCacheFolder, btnClearCache}));

    EdtMediaContentFolder = Named(new QLineEdit(Initial.MediaContentFolder), "edtMediaContentFolder");
    auto* btnMediaContentFolder = Named(new QPushButton(QStringLiteral("…")), "btnMediaContentFolder");
    connect(btnMediaContentFolder, &QPushButton::clicked, this, [this] {
        PickFolder(EdtMediaContentFolder, T("Please select where do you want to store media content"), true);
    });
    folderForm->addRow(T("Folder for storing media content"),
                       FolderRow(EdtMediaContentFolder, {btnMediaContentFolder}));
    CmbMediaContent = Named(new QComboBox, "cmbMediaContent");
    // Listed in EContentAge order, so the current index converts straight to the enum when Delete
    // is pressed.
    for (const char* age : {"Delete All", "Year", "3 Months", "Month", "Week"})
        CmbMediaContent->addItem(T(age));
    // Month is preselected.
    CmbMediaContent->setCurrentIndex(int(EContentAge::Month));
    auto* btnMediaContentDelete = Named(new QPushButton(T("Delete")), "btnMediaContentDelete");
    connect(btnMediaContentDelete, &QPushButton::clicked, this, [this] {
        // An empty field does nothing and shows no busy cursor.
        const QString folder = EdtMediaContentFolder->text().trimmed();
        if (folder.isEmpty())
            return;
        const auto age = EContentAge(CmbMediaContent->currentIndex());
        RunCleanup(
            [folder, age] { return DeleteContentOlderThan(folder, age, QDateTime::currentDateTime()); });
    });
    auto* ageRow = new QHBoxLayout;
    ageRow->addWidget(new QLabel(T("content older than ")));
    ageRow->addWidget(CmbMediaContent);
    ageRow->addWidget(btnMediaContentDelete);
    ageRow->addStretch(1);
    folderForm->addRow(QString(), ageRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(general);
    layout->addWidget(fonts);
    layout->addWidget(folders);
    layout->addWidget(buttons);
    setMinimumWidth(640);
}

void TFrmSettings::PickFolder(QLineEdit* field, const QString& prompt, bool mustExist)
{
    // The chooser starts at the field's current text, whether that folder exists or not.
    const QString chosen = ChooseFolder(field->text(), prompt);
    // An empty answer means the dialog was cancelled; the field stays as it was.
    if (chosen.isEmpty())
        return;
    // With mustExist, a folder that is missing is refused with an error and the field is left
    // unchanged.
    if (mustExist && !QDir(chosen).exists()) {
        ShowError(T("Selected directory doesn't exist."));
        return;
    }
    // A trailing slash is added before the separators are converted: /home/u/rec becomes
    // /home/u/rec/, and on Windows C:/rec becomes C:\rec\.
    field->setText(
        QDir::toNativeSeparators(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/')));
}

void TFrmSettings::RunCleanup(std::function<int()> work)
{
    // Each job pushes one override cursor, and its UI-thread callback pops one, so two running
    // clean-ups stack two cursors.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // QPointer lets the callback see whether the window was destroyed while the job ran; the
    // cursor is restored in either case.
    QPointer<TFrmSettings> window(this);
    // The job runs on a pool thread, so work may use only what it captured by copy, as the callers
    // do.
    QThreadPool::globalInstance()->start([window, work = std::move(work)] {
        const int deleted = work();
        // The count is carried back to the UI thread with qApp as context, because the window may
        // be gone; widgets and the cursor are touched only there.
        PostToUiThread(qApp, [window, deleted] {
            QApplication::restoreOverrideCursor();
            if (window)
                Q_EMIT window->CleanupFinished(deleted);
        });
    });
}

TSettingsValues TFrmSettings::Values() const
{
    TSettingsValues values = Initial;
    values.RssRefreshFrequency = EddRSSRefreshFrequency->value();
    values.AutoStart = CbxAutoStart->isChecked();
    values.SendUsageInfo = CbxSendUsageInfo->isChecked();
    values.RememberLastPlayed = CbxRememberLastPlayed->isChecked();
    values.TrayNotification = CbxTrayNotification->isChecked();
    values.CloseConfirmation = CbxCloseConfirmation->isChecked();
    // The item data holds the language code, not the name that is displayed.
    values.UiLanguage = CmbUILanguage->currentData().toString();
    values.CategoriesFont = ChosenFamily(CmbCategoriesFont, Initial.CategoriesFont);
    values.ItemsFont = ChosenFamily(CmbItemsFont, Initial.ItemsFont);
    values.DescriptionTitleFont = ChosenFamily(CmbDescriptionTitle, Initial.DescriptionTitleFont);
    values.DescriptionBodyFont = ChosenFamily(CmbDescriptionBody, Initial.DescriptionBodyFont);
    // Folder texts are returned as typed, without trimming; the caller compares them with before
    // to decide what to store.
    values.RadioRecordsFolder = EdtRadioRecords->text();
    values.SplitRecordingPerSong = CbxSplitRecording->isChecked();
    values.DropPartialSongs = CbxDropPartialSongs->isChecked();
    values.CacheFolder = EdtCacheFolder->text();
    values.MediaContentFolder = EdtMediaContentFolder->text();
    return values;
}
