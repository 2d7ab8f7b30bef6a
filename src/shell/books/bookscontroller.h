#pragma once
// The books mode: deleting books and authors. UI thread.
#include "shell/common/shellfeature.h"

struct TShellContext;

class TBooksController : public TShellFeature
{
    Q_OBJECT
public:
    TBooksController(const TShellContext& context, QObject* parent);

    void RegisterCommands(TShellActions& actions) override;

    void ActDeleteBookExecute();
    void ActDeleteBookFolderExecute();

private:
    const TShellContext& Ctx;
};
