/*
 * Builds the bookmark dialog for a playing sound channel and saves what the user enters. The
 * constructor fills the time field from the channel's current position through TimeText and wires
 * Ok to Save. Save checks the time, then the position against the channel length, then the
 * description. It then writes the bookmark through the feed store and reloads the article from its
 * stored row. Any refusal is kept in LastProblem and passed to ShowError, so the dialog stays open
 * after a failed check or a database error.
 */
#include "shell/feeds/frmaddbookmark.h"

#include "items/ploxarssarticle.h"
#include "storage/databaseerror.h"
#include "storage/feedstore.h"
#include "storage/rowset.h"
#include "util/translate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

TFrmAddRSSMediaBookmark::TFrmAddRSSMediaBookmark(TPloxaRSSArticle& article, HSOUND channel, TFeedStore& store,
                                                 QWidget* parent)
    : QDialog(parent), Article(article), Channel(channel), Store(store)
{
    setObjectName(QStringLiteral("FrmAddRSSMediaBookmark"));
    setWindowTitle(Translate(QStringLiteral("%s - Add bookmark to RSS media")).replace(QStringLiteral("%s"), QStringLiteral("Ploxa")));
    resize(353, 240);
    // ShowError is a public std::function, so callers can replace it; the default shows a critical
    // message box with the dialog caption as title.
    ShowError = [this](const QString& message) { QMessageBox::critical(this, windowTitle(), message); };
    MedTime = new QLineEdit(this);
    MedTime->setObjectName(QStringLiteral("medTime"));
    // The mask allows only digits in three two-digit groups and shows blanks as underscores, so an
    // incomplete entry fails the QTime parse in Save.
    MedTime->setInputMask(QStringLiteral("00:00:00;_"));
    // The channel position comes in bytes and is converted to seconds before formatting.
    MedTime->setText(TimeText(Sound::ChannelBytes2Seconds(channel, Sound::ChannelGetPosition(channel))));
    MDescription = new QPlainTextEdit(this);
    MDescription->setObjectName(QStringLiteral("MDescription"));
    auto* form = new QFormLayout;
    form->addRow(Translate(QStringLiteral("Time (HH:MM:SS)")), MedTime);
    form->addRow(Translate(QStringLiteral("Description")), MDescription);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Translate(QStringLiteral("Ok")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOk"));
    buttons->addButton(Translate(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("BtnCancel"));
    // The dialog is accepted only when Save returns true; otherwise the reason Save stored is
    // shown and the dialog stays open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Save())
            accept();
        else
            ShowError(LastProblem);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(buttons);
    MDescription->setFocus();
}

QString TFrmAddRSSMediaBookmark::TimeText(double seconds)
{
    // Fractions are truncated and negative values become 0. Example: 3725.9 becomes 3725, so hours
    // = 1, minutes = 125 / 60 = 2 and rest = 5, giving "01:02:05". The width of 2 is a minimum, so
    // 100 hours prints three digits.
    const qint64 whole = seconds > 0 ? qint64(seconds) : 0;
    const qint64 hours = whole / 3600;
    const qint64 minutes = (whole - hours * 3600) / 60;
    const qint64 rest = whole - hours * 3600 - minutes * 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(rest, 2, 10, QLatin1Char('0'));
}

bool TFrmAddRSSMediaBookmark::Save()
{
    LastProblem.clear();
    const QString timeText = MedTime->text();
    // QTime rejects hours above 23, so a position past 23:59:59 cannot be entered even if the
    // media is longer.
    const QTime time = QTime::fromString(timeText, QStringLiteral("HH:mm:ss"));
    if (!time.isValid()) {
        LastProblem = Translate(QStringLiteral("Please enter valid time"));
        MedTime->setFocus();
        return false;
    }
    const int seconds = time.hour() * 3600 + time.minute() * 60 + time.second();
    // The comparison is in bytes; a position exactly at the channel length is accepted.
    const qint64 position = Sound::ChannelSeconds2Bytes(Channel, seconds);
    if (position > Sound::ChannelGetLength(Channel)) {
        LastProblem = Translate(QStringLiteral("Selected position is greater than media duration. Please enter correct time."));
        MedTime->setFocus();
        return false;
    }
    const QString description = MDescription->toPlainText();
    // A description of only whitespace is refused, but the text is stored untrimmed.
    if (description.trimmed().isEmpty()) {
        LastProblem = Translate(QStringLiteral("Please enter description"));
        MDescription->setFocus();
        return false;
    }
    // After the bookmark is stored, the article is reloaded from its row so the in-memory object
    // includes it. An empty row set leaves the article as it was. Only EDatabaseError is caught
    // here.
    try {
        Store.AddArticleBookmark(Article.Id, position, timeText, description);
        TRowSet row = Store.OpenArticle(Article.Id);
        if (!row.Eof())
            Article.LoadFromRow(row);
    } catch (const EDatabaseError& error) {
        LastProblem = error.Message();
        return false;
    }
    return true;
}
