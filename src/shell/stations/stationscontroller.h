#pragma once
// The radio and TV modes: adding, editing and deleting stations, the country and language
// filters, and importing the shipped station catalogue at start. UI thread.
#include "shell/common/shellfeature.h"

struct TShellContext;

class TStationsController : public TShellFeature
{
    Q_OBJECT
public:
    TStationsController(const TShellContext& context, QObject* parent);

    void RegisterCommands(TShellActions& actions) override;

    // Imports what is new in the shipped catalogues, with the wait window over the window.
    void ImportCatalogue();

    void ActAddStationExecute(bool radio);
    void ActEditStationExecute(bool radio);
    void ActDeleteStationExecute();

private:
    const TShellContext& Ctx;
};
