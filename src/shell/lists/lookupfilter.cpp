/*
 * A combo box of lookup entries, each storing its id as item data, with a clear button shown only
 * while an entry is chosen. Index -1 stands for no choice and reads as id -1.
 */
#include "shell/lists/lookupfilter.h"

#include "shell/common/shellicons.h"
#include "storage/lookuplist.h"
#include "util/translate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

TLookupFilter::TLookupFilter(const QString& prompt, QWidget* parent)
    : QWidget(parent), Combo(new QComboBox(this)), ClearButton(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    Combo->setPlaceholderText(Translate(prompt));
    Combo->setMinimumWidth(130);
    Combo->setMaxVisibleItems(20);
    Combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Combo->setMinimumContentsLength(12);
    ClearButton->setIcon(TShellIcons::Icon(QStringLiteral("clear"), TShellIcons::Ink()));
    ClearButton->setAutoRaise(true);
    ClearButton->setToolTip(Translate(QStringLiteral("Clear")));
    layout->addWidget(Combo);
    layout->addWidget(ClearButton);
    // UpdateClear runs on every index change, silent ones included, so the button keeps track of
    // the combo; only the signal is muted.
    connect(Combo, &QComboBox::currentIndexChanged, this, [this] {
        UpdateClear();
        if (!Silent)
            Q_EMIT ChoiceChanged(ChosenId());
    });
    // Setting index -1 passes through currentIndexChanged, so the clear button emits
    // ChoiceChanged(-1) just as a user choice would.
    connect(ClearButton, &QToolButton::clicked, this, [this] { Combo->setCurrentIndex(-1); });
    UpdateClear();
}

void TLookupFilter::Fill(const TLookupList& list)
{
    Silent = true;
    Combo->clear();
    for (const TLookupEntry& entry : list.Entries())
        Combo->addItem(entry.Name, entry.Id);
    Combo->setCurrentIndex(-1);
    Silent = false;
    UpdateClear();
}

int TLookupFilter::ChosenId() const
{
    // currentData is read only for a real index; it holds the entry.Id stored by Fill.
    return Combo->currentIndex() < 0 ? -1 : Combo->currentData().toInt();
}

void TLookupFilter::SetChosenId(int id)
{
    Silent = true;
    Combo->setCurrentIndex(id == -1 ? -1 : Combo->findData(id));
    Silent = false;
    UpdateClear();
}

void TLookupFilter::UpdateClear()
{
    ClearButton->setVisible(Combo->currentIndex() >= 0);
}
