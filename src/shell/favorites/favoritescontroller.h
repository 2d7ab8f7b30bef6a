#pragma once
// Favourites across the modes: adding and removing the selected items (also by a click on a
// row's star). UI thread.
#include "shell/common/shellfeature.h"

struct TShellContext;

class TFavoritesController : public TShellFeature
{
    Q_OBJECT
public:
    TFavoritesController(const TShellContext& context, QObject* parent);

    void RegisterCommands(TShellActions& actions) override;

    void ActAddToFavoritesExecute();
    void ActDeleteFromFavoritesExecute();

private:
    const TShellContext& Ctx;
};
