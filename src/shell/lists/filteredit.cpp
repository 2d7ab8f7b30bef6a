/*
 * A line edit serving as a list's name filter. The Silent flag lets Reset empty it without
 * FilterChanged reaching the lists, while every other edit still emits.
 */
#include "shell/lists/filteredit.h"

#include "shell/common/shellicons.h"
#include "util/translate.h"

#include <QAction>

TFilterEdit::TFilterEdit(QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(Translate(QStringLiteral("Search...")));
    setClearButtonEnabled(true);
    addAction(TShellIcons::Icon(QStringLiteral("search"), QColor(160, 160, 160)), QLineEdit::LeadingPosition);
    // textChanged also fires for setText, so AppendText and RemoveLastCharacter emit FilterChanged
    // as well; only Reset is muted.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& value) {
        if (!Silent)
            Q_EMIT FilterChanged(value);
    });
}

void TFilterEdit::Reset()
{
    Silent = true;
    clear();
    Silent = false;
}

void TFilterEdit::AppendText(const QString& typed)
{
    setFocus(Qt::OtherFocusReason);
    setText(text() + typed);
    setCursorPosition(int(text().size()));
}

void TFilterEdit::RemoveLastCharacter()
{
    QString value = text();
    if (value.isEmpty())
        return;
    value.chop(1);
    setText(value);
}
