#pragma once
// The feeds mode: its channels' loading into the lists, opening a channel's site, and
// deleting channels. UI thread.
#include "shell/common/shellfeature.h"

struct TShellContext;

class TFeedsController : public TShellFeature
{
    Q_OBJECT
public:
    TFeedsController(const TShellContext& context, QObject* parent);

    void RegisterCommands(TShellActions& actions) override;

    void ActDeleteRSSExecute();

private:
    const TShellContext& Ctx;
};
