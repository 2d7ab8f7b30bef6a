#include "shell/books/bookscontroller.h"

#include "shell/common/itemdeleter.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/lists/navigator.h"

TBooksController::TBooksController(const TShellContext& context, QObject* parent)
    : TShellFeature(parent), Ctx(context)
{
}

void TBooksController::RegisterCommands(TShellActions& actions)
{
    actions.SetHandler(ECommand::ActDeleteBook, [this] { ActDeleteBookExecute(); });
    actions.SetHandler(ECommand::ActDeleteBookFolder, [this] { ActDeleteBookFolderExecute(); });
}

void TBooksController::ActDeleteBookExecute()
{
    if (Ctx.Deleter.DeleteSelection(QStringLiteral("Are you sure you want to remove selected books?"),
                                    Ctx.Nav.ItemSelection()))
        Ctx.UpdateActions();
}

void TBooksController::ActDeleteBookFolderExecute()
{
    if (Ctx.Deleter.DeleteSelection(QStringLiteral("Are you sure you want to remove selected authors?"),
                                    Ctx.Nav.CategorySelection()))
        Ctx.UpdateActions();
}
