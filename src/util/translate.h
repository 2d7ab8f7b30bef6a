#pragma once
// The interface-language hook. Every user-visible text passes through Translate before it is
// shown. Until a translation manager installs itself, texts pass through unchanged; keeping
// the hook here lets the lowest layers translate without depending on storage.
#include <QString>
#include <functional>

using TTranslator = std::function<QString(const QString&)>;

QString Translate(const QString& text);

// Installs (or, with an empty function, removes) the process-wide translator. Call from the
// UI thread during start-up or shutdown, while no other thread translates.
void SetTranslator(TTranslator translator);
