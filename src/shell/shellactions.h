#pragma once
// Every command of the main window as a QAction named after it ("ActAddRadio"), with its
// caption and picture. Commands whose work later parts of the program bring exist already,
// so their visibility follows the rules from the start. UI thread.
#include <QHash>
#include <QObject>
#include <QString>

class QAction;

class TShellActions : public QObject
{
    Q_OBJECT
public:
    explicit TShellActions(QObject* parent);

    // The action of a name; raises std::out_of_range for an unknown name (a typo in code).
    QAction* operator[](const QString& name) const;
    QAction* Find(const QString& name) const;
    // Shows exactly the commands marked visible (only the names given are touched).
    void ApplyVisibility(const QHash<QString, bool>& visible);
    // The commands of the command bar, in their order.
    static const QStringList& BarCommands();
    QList<QAction*> All() const { return Actions.values(); }

private:
    QAction* Add(const QString& name, const QString& text, const QString& icon = QString());

    QHash<QString, QAction*> Actions;
};
