/*
 * Holds the pure placement rules, plus the reading and writing of the four integers kept in the
 * ini file's [Position] section.
 */
#include "shell/frame/windowplacement.h"

#include "shell/common/inifile.h"

namespace {
const QString Section = QStringLiteral("Position");
}

// For a desktop of (0, 0, 1920, 1080): a stored rectangle (2000, 100, 800, 600) is rejected
// because its left edge of 2000 is at least 1920. A rectangle (100, 100, 0, 600) is rejected for
// its zero width.
std::optional<QRect> UsablePlacement(const QRect& stored, const QRect& desktop)
{
    if (stored.width() <= 0 || stored.height() <= 0)
        return std::nullopt;
    if (stored.left() < desktop.left() || stored.top() < desktop.top())
        return std::nullopt;
    if (stored.left() >= desktop.width() || stored.width() > desktop.width() ||
        stored.height() > desktop.height())
        return std::nullopt;
    return stored;
}

QRect PlacementToUse(const QRect& stored, const QRect& desktop, const QRect& workArea,
                     const QSize& minimumSize)
{
    if (const auto usable = UsablePlacement(stored, desktop))
        return *usable;
    // With a work area of (0, 0, 1920, 1040) and a minimum size of 800x600, the centre is (959,
    // 519) and the rectangle's top-left becomes (560, 220).
    QRect centred(QPoint(0, 0), minimumSize);
    centred.moveCenter(workArea.center());
    return centred;
}

// Missing keys read as 0, so a first start yields an empty rectangle, which UsablePlacement
// rejects.
QRect ReadPlacement(const TIniFile& ini)
{
    return QRect(ini.ReadInteger(Section, QStringLiteral("Left"), 0),
                 ini.ReadInteger(Section, QStringLiteral("Top"), 0),
                 ini.ReadInteger(Section, QStringLiteral("Width"), 0),
                 ini.ReadInteger(Section, QStringLiteral("Height"), 0));
}

void WritePlacement(TIniFile& ini, const QRect& outer)
{
    ini.WriteInteger(Section, QStringLiteral("Left"), outer.left());
    ini.WriteInteger(Section, QStringLiteral("Top"), outer.top());
    ini.WriteInteger(Section, QStringLiteral("Width"), outer.width());
    ini.WriteInteger(Section, QStringLiteral("Height"), outer.height());
}
