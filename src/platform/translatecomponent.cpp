#include "platform/translatecomponent.h"

#include "util/translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

namespace {

// The tool tip Qt derives from an action's text when none is set: accelerator marks and a
// trailing ellipsis removed.
QString DerivedToolTip(const QString& text)
{
    QString plain = text;
    plain.remove(QStringLiteral("..."));
    QString result;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (plain.at(i) == QLatin1Char('&')) {
            ++i;
            if (i == plain.size())
                break;
        }
        result += plain.at(i);
    }
    return result.trimmed();
}

void TranslateAction(QAction* action)
{
    const QString toolTip = action->toolTip();
    const bool ownToolTip = toolTip != DerivedToolTip(action->text());
    action->setText(Translate(action->text()));
    // A derived tool tip follows the translated text by itself.
    if (ownToolTip)
        action->setToolTip(Translate(toolTip));
}

void TranslateOwnTexts(QObject* component)
{
    if (auto* label = qobject_cast<QLabel*>(component)) {
        if (!label->text().isEmpty())
            label->setText(Translate(label->text()));
        if (!label->pixmap().isNull() && !label->toolTip().isEmpty())
            label->setToolTip(Translate(label->toolTip()));
    }
    if (auto* toolButton = qobject_cast<QToolButton*>(component)) {
        if (!toolButton->defaultAction()) {
            toolButton->setText(Translate(toolButton->text()));
            toolButton->setToolTip(Translate(toolButton->toolTip()));
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(component)) {
        button->setText(Translate(button->text()));
    }
    if (auto* combo = qobject_cast<QComboBox*>(component)) {
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(i, Translate(combo->itemText(i)));
    }
    if (auto* list = qobject_cast<QListWidget*>(component)) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(Translate(list->item(i)->text()));
    }
    if (auto* group = qobject_cast<QGroupBox*>(component))
        group->setTitle(Translate(group->title()));
    if (auto* menu = qobject_cast<QMenu*>(component))
        menu->setTitle(Translate(menu->title()));
    if (auto* action = qobject_cast<QAction*>(component)) {
        // A menu's own action carries the menu's title, translated above.
        if (!action->menu())
            TranslateAction(action);
    }
}

} // namespace

void TranslateComponent(QObject* component)
{
    if (!component)
        return;
    // children() is copied: translating never adds or removes children, but a copy keeps the
    // walk safe if a setter ever did.
    const QObjectList children = component->children();
    for (QObject* child : children)
        TranslateComponent(child);
    TranslateOwnTexts(component);
}
