/*
 * Provides two tag editor dialogs for media files: one for a single file with every field, and one
 * for several files where a field changes only when its check box is ticked. Each dialog fills its
 * widgets from a form struct built from the files, reads them back on Save, checks the values,
 * asks Hooks.Ask for confirmation, writes through the update call, records the result in Done and
 * accepts. Any refusal or exception goes to Hooks.ShowError and leaves the dialog open.
 * TWriteFilesOption adds an optional check box to either dialog.
 */
#include "shell/library/frmedittags.h"

#include "items/ploxamediafile.h"
#include "storage/datamanager.h"
#include "util/translate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {
// Replaces %s in the translated captions.
const QString AppTitle = QStringLiteral("Ploxa");

QLineEdit* TextField(QWidget* parent, const char* name, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(width);
    return edit;
}

// The genres by their translated names, each carrying its id; nothing chosen at first.
QComboBox* GenreField(QWidget* parent, const TDataManager& db)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("CmbGenre"));
    combo->setMaxVisibleItems(20);
    for (const TLookupEntry& entry : db.MediaGenres.Entries())
        combo->addItem(entry.Name, entry.Id);
    // Index -1 shows an empty box; ChosenGenre then reports no genre.
    combo->setCurrentIndex(-1);
    return combo;
}

void ChooseGenre(QComboBox* combo, const std::optional<int>& genre)
{
    // findData returns -1 for an id not in the list, so an unknown genre leaves the box empty, the
    // same as no genre.
    combo->setCurrentIndex(genre ? combo->findData(*genre) : -1);
}

std::optional<int> ChosenGenre(const QComboBox* combo)
{
    if (combo->currentIndex() < 0)
        return std::nullopt;
    return combo->currentData().toInt();
}

// The box does not close the dialog on Save; the save function must call accept itself. Cancel
// rejects.
QDialogButtonBox* SaveCancel(QDialog* dialog, const std::function<void()>& save)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Save)->setText(Translate(QStringLiteral("Save")));
    buttons->button(QDialogButtonBox::Cancel)->setText(Translate(QStringLiteral("Cancel")));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, save);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Translates first and substitutes afterwards, so translations keep the %s placeholder. For
// example, "%s - Edit media file description" becomes "Ploxa - Edit media file description".
QString Caption(const QString& format)
{
    return Translate(format).replace(QStringLiteral("%s"), AppTitle);
}
} // namespace

// The editor's layout must be a QVBoxLayout, as both dialogs here set one; the cast is unchecked.
// Index 1 puts the box between the fields and the buttons.
void TWriteFilesOption::Add(QDialog* editor, bool checked)
{
    Box = new QCheckBox(Translate(QStringLiteral("Also write the tags into the files")), editor);
    Box->setObjectName(QStringLiteral("CbxWriteFiles"));
    Box->setChecked(checked);
    static_cast<QVBoxLayout*>(editor->layout())->insertWidget(1, Box);
}

bool TWriteFilesOption::Checked() const
{
    // Box stays null until Add is called, so the option reads as unchecked when it was never
    // added.
    return Box && Box->isChecked();
}

TFrmEditMP3TagSingle::TFrmEditMP3TagSingle(TDataManager& db, TPloxaMediaFile& file, TTagEditorHooks hooks,
                                           QWidget* parent)
    : QDialog(parent), Db(db), File(file), Hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("FrmEditMP3TagSingle"));
    setWindowTitle(Caption(QStringLiteral(UI_TEXT("%s - Edit media file description"))));
    EdtTitle = TextField(this, "EdtTitle", TagFieldWidth::Title);
    EdtArtist = TextField(this, "EdtArtist", TagFieldWidth::Artist);
    EdtAlbum = TextField(this, "EdtAlbum", TagFieldWidth::Album);
    EdtYear = TextField(this, "EdtYear", TagFieldWidth::Year);
    EdtComment = TextField(this, "EdtComment", TagFieldWidth::Comment);
    CmbGenre = GenreField(this, db);
    auto* fields = new QFormLayout();
    fields->addRow(Translate(QStringLiteral("Title:")), EdtTitle);
    fields->addRow(Translate(QStringLiteral("Artist:")), EdtArtist);
    fields->addRow(Translate(QStringLiteral("Album:")), EdtAlbum);
    fields->addRow(Translate(QStringLiteral("Year:")), EdtYear);
    fields->addRow(Translate(QStringLiteral("Genre:")), CmbGenre);
    fields->addRow(Translate(QStringLiteral("Comment:")), EdtComment);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(SaveCancel(this, [this] { Save(); }));
    setMinimumWidth(420);
    // Runs after every widget exists, because SetForm writes into all of them.
    SetForm(SingleTagFormOf(file, db.MediaGenres));
    EdtTitle->setFocus();
}

TSingleTagForm TFrmEditMP3TagSingle::Form() const
{
    TSingleTagForm form;
    form.Title = EdtTitle->text();
    form.Artist = EdtArtist->text();
    form.Album = EdtAlbum->text();
    form.Year = EdtYear->text();
    form.Comment = EdtComment->text();
    form.Genre = ChosenGenre(CmbGenre);
    return form;
}

void TFrmEditMP3TagSingle::SetForm(const TSingleTagForm& form)
{
    EdtTitle->setText(form.Title);
    EdtArtist->setText(form.Artist);
    EdtAlbum->setText(form.Album);
    EdtYear->setText(form.Year);
    EdtComment->setText(form.Comment);
    ChooseGenre(CmbGenre, form.Genre);
}

// The steps run in this order: form check, length check, confirmation, write. Any refusal returns
// false without touching the file.
bool TFrmEditMP3TagSingle::Save()
{
    const TSingleTagForm form = Form();
    QString refusal = CheckSingleTagForm(form);
    if (!refusal.isEmpty()) {
        Hooks.ShowError(Translate(refusal));
        return false;
    }
    const TTagEditValues values = SingleTagValues(form);
    // The fields hold their widths; text set another way is checked all the same.
    refusal = TagEditTooLong(TagField::All, values);
    if (!refusal.isEmpty()) {
        Hooks.ShowError(refusal);
        return false;
    }
    if (!Hooks.Ask(Translate(QStringLiteral("Are you sure you want to save changes?"))))
        return false;
    try {
        UpdateMediaFileTags(Db, File, TagField::All, values, Hooks.Releasing);
    } catch (const std::exception& error) {
        Hooks.ShowError(QString::fromUtf8(error.what()));
        return false;
    }
    // Records the file's path, the fields and the values for the caller, before accept closes the
    // dialog.
    Done = {{File.FileName}, TagField::All, values};
    accept();
    return true;
}

TFrmEditMP3TagMultiple::TFrmEditMP3TagMultiple(TDataManager& db, QList<TPloxaMediaFile*> files,
                                               TTagEditorHooks hooks, QWidget* parent)
    : QDialog(parent), Db(db), Files(std::move(files)), Hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("FrmEditMP3TagMultiple"));
    // The %s is replaced first and %d afterwards. For example, with 3 files the title reads "Ploxa
    // - Edit media files description [3]".
    setWindowTitle(Caption(QStringLiteral(UI_TEXT("%s - Edit media files description [%d]")))
                       .replace(QStringLiteral("%d"), QString::number(Files.size())));
    EdtArtist = TextField(this, "EdtArtist", TagFieldWidth::Artist);
    EdtAlbum = TextField(this, "EdtAlbum", TagFieldWidth::Album);
    EdtYear = TextField(this, "EdtYear", TagFieldWidth::Year);
    EdtComment = TextField(this, "EdtComment", TagFieldWidth::Comment);
    CmbGenre = GenreField(this, db);
    // Every box re-runs ApplyChecks on toggle, so the fields' enabled state follows the ticks.
    const auto box = [this](const char* name, const char* caption) {
        auto* check = new QCheckBox(Translate(QLatin1String(caption)), this);
        check->setObjectName(QLatin1String(name));
        connect(check, &QCheckBox::toggled, this, &TFrmEditMP3TagMultiple::ApplyChecks);
        return check;
    };
    ChkArtist = box("ChkArtist", UI_TEXT("Artist:"));
    ChkAlbum = box("ChkAlbum", UI_TEXT("Album:"));
    ChkYear = box("ChkYear", UI_TEXT("Year:"));
    ChkGenre = box("ChkGenre", UI_TEXT("Genre:"));
    ChkComment = box("ChkComment", UI_TEXT("Comment:"));
    auto* fields = new QFormLayout();
    fields->addRow(ChkArtist, EdtArtist);
    fields->addRow(ChkAlbum, EdtAlbum);
    fields->addRow(ChkYear, EdtYear);
    fields->addRow(ChkGenre, CmbGenre);
    fields->addRow(ChkComment, EdtComment);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(SaveCancel(this, [this] { Save(); }));
    setMinimumWidth(420);
    // setChecked emits toggled only when the state changes, so SetForm calls ApplyChecks itself to
    // match the initial state.
    SetForm(ManyTagFormOf(Files, db.MediaGenres));
    EdtArtist->setFocus();
}

TManyTagForm TFrmEditMP3TagMultiple::Form() const
{
    TManyTagForm form;
    form.Artist = EdtArtist->text();
    form.Album = EdtAlbum->text();
    form.Year = EdtYear->text();
    form.Comment = EdtComment->text();
    form.Genre = ChosenGenre(CmbGenre);
    form.UseArtist = ChkArtist->isChecked();
    form.UseAlbum = ChkAlbum->isChecked();
    form.UseYear = ChkYear->isChecked();
    form.UseComment = ChkComment->isChecked();
    form.UseGenre = ChkGenre->isChecked();
    return form;
}

void TFrmEditMP3TagMultiple::SetForm(const TManyTagForm& form)
{
    EdtArtist->setText(form.Artist);
    EdtAlbum->setText(form.Album);
    EdtYear->setText(form.Year);
    EdtComment->setText(form.Comment);
    ChooseGenre(CmbGenre, form.Genre);
    ChkArtist->setChecked(form.UseArtist);
    ChkAlbum->setChecked(form.UseAlbum);
    ChkYear->setChecked(form.UseYear);
    ChkComment->setChecked(form.UseComment);
    ChkGenre->setChecked(form.UseGenre);
    ApplyChecks();
}

// Album depends on Artist. While Artist is unticked, the Album box is greyed out and its field is
// disabled. For example, with Artist off and Album on, both Album widgets are disabled.
void TFrmEditMP3TagMultiple::ApplyChecks()
{
    EdtArtist->setEnabled(ChkArtist->isChecked());
    ChkAlbum->setEnabled(ChkArtist->isChecked());
    EdtAlbum->setEnabled(ChkAlbum->isChecked() && ChkArtist->isChecked());
    EdtYear->setEnabled(ChkYear->isChecked());
    EdtComment->setEnabled(ChkComment->isChecked());
    CmbGenre->setEnabled(ChkGenre->isChecked());
}

bool TFrmEditMP3TagMultiple::Save()
{
    const TManyTagForm form = Form();
    // Zero means no box is ticked, so the dialog stays open with a message.
    const int fields = ManyTagFields(form);
    if (fields == 0) {
        Hooks.ShowError(Translate(QStringLiteral("Please select at least one field for change")));
        return false;
    }
    const TTagEditValues values = ManyTagValues(form);
    // The same mask limits the length check to the chosen fields.
    const QString refusal = TagEditTooLong(fields, values);
    if (!refusal.isEmpty()) {
        Hooks.ShowError(refusal);
        return false;
    }
    if (!Hooks.Ask(
            Translate(QStringLiteral("Are you sure you want to save changes for selected attributes?"))))
        return false;
    try {
        UpdateMediaFilesTags(Db, Files, fields, values, Hooks.Releasing);
    } catch (const std::exception& error) {
        Hooks.ShowError(QString::fromUtf8(error.what()));
        return false;
    }
    // Paths are filled from every edited file after the write succeeded.
    Done = {{}, fields, values};
    for (const TPloxaMediaFile* file : Files)
        Done.Paths << file->FileName;
    accept();
    return true;
}
