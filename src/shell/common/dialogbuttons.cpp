/*
 * Builds the save and cancel button box for an edit dialog and wires it up. Accepting runs save
 * and closes the dialog only when save returns true; otherwise problem() is shown in a warning
 * titled like the dialog, and the dialog stays open. Cancel rejects.
 */
#include "shell/common/dialogbuttons.h"

#include "util/translate.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

QDialogButtonBox* MakeSaveCancelButtons(QDialog& dialog, const QString& saveCaption, const QString& saveName,
                                        std::function<bool()> save, std::function<QString()> problem)
{
    // Parented to the dialog, which owns it; the caller still places it in a layout.
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* saveButton = buttons->addButton(saveCaption, QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(saveName);
    saveButton->setDefault(true);
    buttons->addButton(Translate(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("BtnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     [&dialog, save = std::move(save), problem = std::move(problem)] {
                         if (save())
                             dialog.accept();
                         else
                             QMessageBox::warning(&dialog, dialog.windowTitle(), problem());
                     });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}
