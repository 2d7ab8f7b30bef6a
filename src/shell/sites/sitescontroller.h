#pragma once
// Watched sites in the favourites: deleting them. UI thread.
#include "shell/common/shellfeature.h"

struct TShellContext;

class TSitesController : public TShellFeature
{
    Q_OBJECT
public:
    TSitesController(const TShellContext& context, QObject* parent);

    void RegisterCommands(TShellActions& actions) override;

    void ActDeleteSiteExecute();

private:
    const TShellContext& Ctx;
};
