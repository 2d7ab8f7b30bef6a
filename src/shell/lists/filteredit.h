#pragma once
// A name filter field: grey "Search..." placeholder while empty (an empty field is no
// filter), a search glyph and a clear button. Reset puts the placeholder back without
// reporting a change. UI thread.
#include <QLineEdit>

class TFilterEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TFilterEdit(QWidget* parent = nullptr);

    // The filter text; empty while the placeholder shows.
    QString FilterText() const { return text(); }
    // Empties the field without emitting FilterChanged.
    void Reset();
    // Appends typed text (keys typed into a list) and puts the caret at the end.
    void AppendText(const QString& typed);
    void RemoveLastCharacter();

Q_SIGNALS:
    void FilterChanged(const QString& text);

private:
    bool Silent = false;
};
