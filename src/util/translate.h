#pragma once
// The interface-language hook. Every user-visible text passes through Translate before it is
// shown. Until a translation manager installs itself, texts pass through unchanged; keeping
// the hook here lets the lowest layers translate without depending on storage.
#include <QString>
#include <functional>

using TTranslator = std::function<QString(const QString&)>;

QString Translate(const QString& text);

// Installs (or, with an empty function, removes) the process-wide translator together with
// the code of the language it translates to ("rus", "ukr", ...; empty for the built-in
// English). Call from the UI thread during start-up or shutdown, while no other thread
// translates.
void SetTranslator(TTranslator translator, const QString& languageCode = QString());

// The code given with the installed translator; empty when none is installed. Relative
// times pick their plural forms by it.
QString TranslationLanguageCode();

// Marks a literal kept in a table as an interface text; the code that shows it passes it
// through Translate. The build's translation check (tools/checktranslations) collects the
// texts so marked, so every one of them must have its rows in resources/lang.
#define UI_TEXT(text) text
