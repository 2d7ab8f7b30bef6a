#pragma once
// The pictures of the shell: the symbolic icons of resources/icons tinted per role, and the
// application icon drawn at run time. UI thread; pixmaps are cached per name, size and colour.
#include "shell/lists/rowcontent.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPixmap>

class TShellIcons
{
public:
    // name: a file stem of resources/icons ("star-on", "window-close"); size 16 or more.
    static QPixmap Pixmap(const QString& name, int size, const QColor& color);
    static QIcon Icon(const QString& name, const QColor& color, const QColor& activeColor = QColor());
    // The list icon of a role at 16 × 16.
    static QPixmap RoleIcon(EIcon role);
    // The program's own icon (window, tray).
    static QIcon AppIcon();

    static const QColor& Ink(); // default tint of toolbar icons
};
