#include "shell/sites/sitescontroller.h"

#include "shell/common/itemdeleter.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/lists/navigator.h"

TSitesController::TSitesController(const TShellContext& context, QObject* parent)
    : TShellFeature(parent), Ctx(context)
{
}

void TSitesController::RegisterCommands(TShellActions& actions)
{
    actions.SetHandler(ECommand::ActDeleteSite, [this] { ActDeleteSiteExecute(); });
}

void TSitesController::ActDeleteSiteExecute()
{
    if (Ctx.Deleter.DeleteSelection(QStringLiteral("Are you sure you want to remove selected sites?"),
                                    Ctx.Nav.ItemSelection()))
        Ctx.UpdateActions();
}
