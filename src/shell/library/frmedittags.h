#pragma once
// The two tag editors of the media library: TFrmEditMP3TagSingle for one file (every field)
// and TFrmEditMP3TagMultiple for several (the checked fields set to one value for all). Both
// are modal; Save checks the form, asks, writes through UpdateMediaFileTags and closes with
// Accepted, or shows why not and stays open with the user's input. UI thread.
#include "library/tagedit.h"
#include "shell/library/tageditform.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TDataManager;
class TPloxaMediaFile;

struct TTagEditorHooks
{
    std::function<bool(const QString& question)> Ask;
    std::function<void(const QString& message)> ShowError;
    TNodeReleasing Releasing;
};

// What a Save wrote into the library, for writing it into the files as well.
struct TSavedTagEdit
{
    QStringList Paths;
    int Fields = 0;
    TTagEditValues Values;
};

// "Also write the tags into the files": off unless the user turns it on; each editor shows it.
class TWriteFilesOption
{
public:
    void Add(QDialog* editor, bool checked);
    bool Checked() const;

private:
    QCheckBox* Box = nullptr;
};

class TFrmEditMP3TagSingle : public QDialog
{
    Q_OBJECT
public:
    TFrmEditMP3TagSingle(TDataManager& db, TPloxaMediaFile& file, TTagEditorHooks hooks, QWidget* parent);

    TSingleTagForm Form() const;
    void SetForm(const TSingleTagForm& form);
    // The Save button; true when saved (the window is then closed).
    bool Save();
    const TSavedTagEdit& Saved() const { return Done; }
    TWriteFilesOption WriteFiles;

private:
    TDataManager& Db;
    TPloxaMediaFile& File;
    TTagEditorHooks Hooks;
    QLineEdit* EdtTitle;
    QLineEdit* EdtArtist;
    QLineEdit* EdtAlbum;
    QLineEdit* EdtYear;
    QLineEdit* EdtComment;
    QComboBox* CmbGenre;
    TSavedTagEdit Done;
};

class TFrmEditMP3TagMultiple : public QDialog
{
    Q_OBJECT
public:
    // files: in the order of their rows; the window keeps the list, not the files.
    TFrmEditMP3TagMultiple(TDataManager& db, QList<TPloxaMediaFile*> files, TTagEditorHooks hooks,
                           QWidget* parent);

    TManyTagForm Form() const;
    void SetForm(const TManyTagForm& form);
    bool Save();
    const TSavedTagEdit& Saved() const { return Done; }
    TWriteFilesOption WriteFiles;

private:
    // A field is editable while its box is checked; the album also needs the artist's box.
    void ApplyChecks();

    TDataManager& Db;
    QList<TPloxaMediaFile*> Files;
    TTagEditorHooks Hooks;
    QLineEdit* EdtArtist;
    QLineEdit* EdtAlbum;
    QLineEdit* EdtYear;
    QLineEdit* EdtComment;
    QComboBox* CmbGenre;
    QCheckBox* ChkArtist;
    QCheckBox* ChkAlbum;
    QCheckBox* ChkYear;
    QCheckBox* ChkComment;
    QCheckBox* ChkGenre;
    TSavedTagEdit Done;
};
