#pragma once
// What the desktop hands us: words of the command line, or messages of a later start that
// found us running. Each word goes to the first feature that takes it; a kind whose feature
// is not built yet is named in the status bar. UI thread.
#include "util/openargument.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <utility>
#include <vector>

class TShellFeature;

// The message a later start sends for one word: a folder as code 11, a feed or page address
// as code 10 (page markup linking to it, so the running program subscribes as it does for
// pages; the address is fully encoded, so it holds no quote), anything else as code 12 with its address or
// path.
std::pair<quint32, QByteArray> MessageOfOpenArgument(const TOpenArgument& argument);
// The words a received message asks to open (none for other codes).
QList<TOpenArgument> OpenArgumentsOfMessage(quint32 code, const QByteArray& data);

void RouteOpenArguments(const QList<TOpenArgument>& arguments, const std::vector<TShellFeature*>& features,
                        const std::function<void(const QString& text)>& showStatus);
