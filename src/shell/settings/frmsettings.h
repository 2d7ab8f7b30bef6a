#pragma once
// TFrmSettings: the settings window. It edits a copy of the values; OK hands them back to the
// caller, which stores and applies them (TSettingsFeature). The clean-up buttons act at once,
// on a worker thread, and stay done even when the window is cancelled. UI thread.
#include "shell/settings/settingsvalues.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TFrmSettings : public QDialog
{
    Q_OBJECT
public:
    // languages: "code=name" per language the translation manager knows.
    TFrmSettings(const TSettingsValues& values, const QStringList& languages, QWidget* parent);

    TSettingsValues Values() const;
    // The note under the general settings on where the Ctrl+Alt hot keys work.
    void ShowHotKeyScope(bool everywhere);

    // The folder chooser; tests answer it themselves. Arguments: start folder, prompt.
    std::function<QString(const QString& start, const QString& prompt)> ChooseFolder;
    // A refused choice; tests see the text.
    std::function<void(const QString& message)> ShowError;

Q_SIGNALS:
    // A clean-up finished on its worker thread (count of deleted files).
    void CleanupFinished(int deleted);

private:
    void BuildControls(const QStringList& languages);
    void PickFolder(QLineEdit* field, const QString& prompt, bool mustExist);
    void RunCleanup(std::function<int()> work);

    TSettingsValues Initial;
    QSpinBox* EddRSSRefreshFrequency = nullptr;
    QCheckBox* CbxAutoStart = nullptr;
    QCheckBox* CbxSendUsageInfo = nullptr;
    QCheckBox* CbxRememberLastPlayed = nullptr;
    QCheckBox* CbxTrayNotification = nullptr;
    QCheckBox* CbxCloseConfirmation = nullptr;
    QLabel* LblHotKeys = nullptr;
    QCheckBox* CbxSplitRecording = nullptr;
    QCheckBox* CbxDropPartialSongs = nullptr;
    QComboBox* CmbUILanguage = nullptr;
    QFontComboBox* CmbCategoriesFont = nullptr;
    QFontComboBox* CmbItemsFont = nullptr;
    QFontComboBox* CmbDescriptionTitle = nullptr;
    QFontComboBox* CmbDescriptionBody = nullptr;
    QLineEdit* EdtRadioRecords = nullptr;
    QLineEdit* EdtCacheFolder = nullptr;
    QLineEdit* EdtMediaContentFolder = nullptr;
    QComboBox* CmbMediaContent = nullptr;
};
