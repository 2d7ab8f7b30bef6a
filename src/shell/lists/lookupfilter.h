#pragma once
// A drop-down filter over a lookup list (countries, languages): no entry chosen means no
// filter; the grey prompt ("Country...", "Language...") shows then, and the clear button
// sets the choice back to none. UI thread.
#include <QWidget>

class QComboBox;
class QToolButton;
class TLookupList;

class TLookupFilter : public QWidget
{
    Q_OBJECT
public:
    TLookupFilter(const QString& prompt, QWidget* parent = nullptr);

    void Fill(const TLookupList& list);
    // -1 for none.
    int ChosenId() const;
    // Chooses the entry of the id (none when the id is not listed) without emitting.
    void SetChosenId(int id);

Q_SIGNALS:
    void ChoiceChanged(int id);

private:
    void UpdateClear();

    QComboBox* Combo;
    QToolButton* ClearButton;
    bool Silent = false;
};
