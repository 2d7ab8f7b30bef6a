/*
 * Frameless modal dialog for adding or editing a radio or TV station. It draws its own dark
 * caption bar and handles window dragging itself. The combos are filled from TDataManager lookup
 * lists, with ids stored as item data. EditStation or PresetNew fill the fields, Form gathers them
 * into a TStationForm, and Save checks that form with CheckStationForm before inserting or
 * updating. Problems go through Report, which focuses the field at fault, emits ProblemReported
 * and, only when ShowMessages is set, shows a message box. Radio dialogs add one line edit per
 * EdtAltStreams entry.
 */
#include "shell/stations/frmaddeditstation.h"

#include "items/ploxamediaitem.h"
#include "shell/common/shellicons.h"
#include "storage/datamanager.h"
#include "util/translate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// The caption label's height, the painted dark bar and the drag area in mousePressEvent all use
// this height.
constexpr int CaptionHeight = 36;

// Each item carries entry.Id as its data. Index -1 leaves nothing chosen until a preset or an edit
// picks a value.
void FillCombo(QComboBox* combo, const TLookupList& list, bool translate)
{
    for (const TLookupEntry& entry : list.Entries())
        combo->addItem(translate ? Translate(entry.Name) : entry.Name, entry.Id);
    combo->setCurrentIndex(-1);
}

void Choose(QComboBox* combo, std::optional<int> id)
{
    // Both a missing id and an id not present in the combo (findData gives -1) leave the combo
    // with no selection.
    combo->setCurrentIndex(id ? combo->findData(*id) : -1);
}

std::optional<int> ChosenId(const QComboBox* combo)
{
    // Index -1 means nothing chosen, which maps to nullopt rather than to id 0.
    if (combo->currentIndex() < 0)
        return std::nullopt;
    return combo->currentData().toInt();
}

QString AppTitle()
{
    return QStringLiteral("Ploxa");
}
} // namespace

// FramelessWindowHint removes the system title bar. The caption layout, paintEvent and
// mousePressEvent stand in for it.
TFrmAddEditStation::TFrmAddEditStation(bool radio, TDataManager& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), EdtStationName(new QLineEdit(this)),
      CmbLanguage(new QComboBox(this)), EdtStationHomePage(new QLineEdit(this)),
      EdtStationLogoUrl(new QLineEdit(this)), EdtStreamUrl(new QLineEdit(this)),
      CmbCategory(new QComboBox(this)), EdtDescription(new QPlainTextEdit(this)),
      CmbCountry(new QComboBox(this)), Radio(radio), Db(db), LblCaption(new QLabel(this))
{
    setObjectName(radio ? QStringLiteral("FrmAddEditRadio") : QStringLiteral("FrmAddEditTV"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    // One-pixel margins on the left, right and bottom leave room for the border drawn in
    // paintEvent.
    outer->setContentsMargins(1, 0, 1, 1);
    outer->setSpacing(0);

    auto* caption = new QHBoxLayout;
    caption->setContentsMargins(12, 0, 4, 0);
    caption->addWidget(LblCaption, 1);
    LblCaption->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
    LblCaption->setFixedHeight(CaptionHeight);
    auto* close = new QToolButton(this);
    close->setIcon(TShellIcons::Icon(QStringLiteral("window-close"), QColor(205, 210, 220), Qt::white));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    close->setStyleSheet(
        QStringLiteral("QToolButton { border: none; } QToolButton:hover { background: rgb(196, 43, 28); }"));
    // The close button rejects the dialog, exactly like Cancel.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    caption->addWidget(close);
    outer->addLayout(caption);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 14, 16, 14);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    EdtStationName->setObjectName(QStringLiteral("EdtStationName"));
    CmbLanguage->setObjectName(QStringLiteral("CmbLanguage"));
    EdtStationHomePage->setObjectName(QStringLiteral("EdtStationHomePage"));
    EdtStationLogoUrl->setObjectName(QStringLiteral("EdtStationLogoUrl"));
    EdtStreamUrl->setObjectName(QStringLiteral("EdtStreamUrl"));
    CmbCategory->setObjectName(QStringLiteral("CmbCategory"));
    EdtDescription->setObjectName(QStringLiteral("EdtDescription"));
    CmbCountry->setObjectName(QStringLiteral("CmbCountry"));
    EdtDescription->setFixedHeight(70);
    for (QComboBox* combo : {CmbLanguage, CmbCategory, CmbCountry}) {
        combo->setMaxVisibleItems(20);
        combo->setMinimumWidth(200);
    }
    FillCombo(CmbLanguage, db.Languages, false);
    FillCombo(CmbCountry, db.Countries, false);
    // Only the category names are translated, and the category list depends on whether the dialog
    // is for radio or TV.
    FillCombo(CmbCategory, radio ? db.RadioCategories : db.TVCategories, true);

    form->addRow(Translate(QStringLiteral("Station name")), EdtStationName);
    form->addRow(Translate(QStringLiteral("Stream url")), EdtStreamUrl);
    form->addRow(Translate(QStringLiteral("Category")), CmbCategory);
    form->addRow(Translate(QStringLiteral("Language")), CmbLanguage);
    form->addRow(Translate(QStringLiteral("Country:")), CmbCountry);
    form->addRow(Translate(QStringLiteral("Station home page")), EdtStationHomePage);
    form->addRow(Translate(QStringLiteral("Station logo url")), EdtStationLogoUrl);
    form->addRow(Translate(QStringLiteral("Description")), EdtDescription);
    body->addLayout(form);

    if (radio) {
        auto* group = new QGroupBox(Translate(QStringLiteral("Additional stream urls")), this);
        auto* grid = new QVBoxLayout(group);
        // Field names start at 2, so i = 0 gives "EdtSTreamUrl2". These fields exist only for
        // radio, which is why every later use of EdtAltStreams is guarded by Radio.
        for (size_t i = 0; i < EdtAltStreams.size(); ++i) {
            auto* field = new QLineEdit(group);
            field->setObjectName(QStringLiteral("EdtSTreamUrl%1").arg(i + 2));
            grid->addWidget(field);
            EdtAltStreams[i] = field;
        }
        body->addWidget(group);
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(Translate(QStringLiteral("Save")), QDialogButtonBox::AcceptRole);
    save->setDefault(true);
    buttons->addButton(Translate(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    // The dialog closes only after a successful Save. A failed save keeps it open with the problem
    // reported.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    body->addWidget(buttons);
    outer->addLayout(body);
    setMinimumWidth(520);
    // The dialog starts in add mode, and EditStation later switches the caption.
    SetCaption(false);
}

void TFrmAddEditStation::SetCaption(bool editing)
{
    QString format;
    if (Radio)
        format = editing ? QStringLiteral(UI_TEXT("%s - Edit radio station"))
                         : QStringLiteral(UI_TEXT("%s - Add radio station"));
    else
        format = editing ? QStringLiteral(UI_TEXT("%s - Edit TV station"))
                         : QStringLiteral(UI_TEXT("%s - Add TV station"));
    // Every "%s" in the translated format is replaced by the application title.
    const QString text = Translate(format).replace(QStringLiteral("%s"), AppTitle());
    LblCaption->setText(text);
    setWindowTitle(text);
}

void TFrmAddEditStation::PresetNew(std::optional<int> categoryId, std::optional<int> countryId,
                                   std::optional<int> languageId)
{
    // Clearing Station makes the next Save insert instead of update.
    Station = nullptr;
    SetCaption(false);
    Choose(CmbCategory, categoryId);
    Choose(CmbCountry, countryId);
    Choose(CmbLanguage, languageId);
}

void TFrmAddEditStation::EditStation(TPloxaStreamedItem* station)
{
    Station = station;
    SetCaption(true);
    // The station is converted to a TStationForm first, so loading and saving share one field
    // layout.
    const TStationForm form = StationFormOf(*station);
    EdtStationName->setText(form.Name);
    Choose(CmbLanguage, form.LanguageId);
    Choose(CmbCountry, form.CountryId);
    Choose(CmbCategory, form.CategoryId);
    EdtStationHomePage->setText(form.HomePage);
    EdtStationLogoUrl->setText(form.LogoUrl);
    EdtStreamUrl->setText(form.StreamUrl);
    EdtDescription->setPlainText(form.Description);
    if (Radio)
        for (size_t i = 0; i < EdtAltStreams.size(); ++i)
            EdtAltStreams[i]->setText(form.AltStreams[i]);
}

TStationForm TFrmAddEditStation::Form() const
{
    TStationForm form;
    form.Radio = Radio;
    form.Name = EdtStationName->text();
    form.HomePage = EdtStationHomePage->text();
    form.LogoUrl = EdtStationLogoUrl->text();
    form.StreamUrl = EdtStreamUrl->text();
    form.Description = EdtDescription->toPlainText();
    form.LanguageId = ChosenId(CmbLanguage);
    form.CountryId = ChosenId(CmbCountry);
    form.CategoryId = ChosenId(CmbCategory);
    if (Radio)
        for (size_t i = 0; i < EdtAltStreams.size(); ++i)
            form.AltStreams[i] = EdtAltStreams[i]->text();
    return form;
}

QWidget* TFrmAddEditStation::FieldOf(EStationField field) const
{
    switch (field) {
    case EStationField::Name:
        return EdtStationName;
    case EStationField::StreamUrl:
        return EdtStreamUrl;
    case EStationField::Category:
        return CmbCategory;
    case EStationField::Language:
        return CmbLanguage;
    case EStationField::Country:
        return CmbCountry;
    default:
        // Check fields without their own widget here focus the name field.
        return EdtStationName;
    }
}

void TFrmAddEditStation::Report(QWidget* field, const QString& message)
{
    if (field)
        field->setFocus(Qt::OtherFocusReason);
    Q_EMIT ProblemReported(message);
    if (ShowMessages)
        QMessageBox::warning(this, AppTitle(), message);
}

bool TFrmAddEditStation::Save()
{
    const TStationForm form = Form();
    const TStationCheck check = CheckStationForm(form);
    if (!check.Ok()) {
        Report(FieldOf(check.Field), Translate(check.Message));
        return false;
    }
    try {
        if (Station) {
            UpdateStation(Db, *Station, form);
            // After an edit NewId is 0, so a non-zero value means a station was inserted.
            // ChosenCategory falls back to 0 when no category is chosen.
            NewId = 0;
        } else {
            NewId = InsertStation(Db, form);
        }
        ChosenCategory = form.CategoryId.value_or(0);
        return true;
    } catch (const std::exception& error) {
        // A storage error has no field, so nothing is focused and only the message is reported.
        Report(nullptr, QString::fromUtf8(error.what()));
        return false;
    }
}

void TFrmAddEditStation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus is set after the base show, so the name field has it each time the dialog appears.
    EdtStationName->setFocus(Qt::OtherFocusReason);
}

void TFrmAddEditStation::mousePressEvent(QMouseEvent* event)
{
    // A left press within the top CaptionHeight pixels hands the move to the window system.
    // Without a window handle the press goes to QDialog instead.
    if (event->button() == Qt::LeftButton && event->position().y() < CaptionHeight && windowHandle()) {
        windowHandle()->startSystemMove();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TFrmAddEditStation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Paints the background, then the dark caption bar, then a one-pixel border in the same
    // colour. The border rectangle is shrunk by one pixel so its right and bottom edges stay
    // inside the widget.
    painter.fillRect(rect(), palette().window());
    painter.fillRect(QRect(0, 0, width(), CaptionHeight), QColor(43, 48, 59));
    painter.setPen(QColor(43, 48, 59));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
