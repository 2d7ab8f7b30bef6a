/*
 * Holds the process-wide translator and its language code in one function-local static.
 * SetTranslator writes it, and Translate and TranslationLanguageCode read it without any locking.
 */
#include "util/translate.h"

namespace {
struct TTranslationHook
{
    TTranslator Translator;
    QString LanguageCode;
};

TTranslationHook& CurrentHook()
{
    static TTranslationHook hook;
    return hook;
}
} // namespace

QString Translate(const QString& text)
{
    const TTranslator& translator = CurrentHook().Translator;
    return translator ? translator(text) : text;
}

void SetTranslator(TTranslator translator, const QString& languageCode)
{
    TTranslationHook& hook = CurrentHook();
    // The argument is tested before it is moved into the hook, and an empty translator clears the
    // code, so a code never remains without its translator.
    hook.LanguageCode = translator ? languageCode : QString();
    hook.Translator = std::move(translator);
}

QString TranslationLanguageCode()
{
    return CurrentHook().LanguageCode;
}
