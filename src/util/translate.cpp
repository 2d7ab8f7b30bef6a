#include "util/translate.h"

namespace {
TTranslator& CurrentTranslator()
{
    static TTranslator translator;
    return translator;
}
} // namespace

QString Translate(const QString& text)
{
    const TTranslator& translator = CurrentTranslator();
    return translator ? translator(text) : text;
}

void SetTranslator(TTranslator translator)
{
    CurrentTranslator() = std::move(translator);
}
