#pragma once
// RSS 2.0 with the podcast ("itunes") extensions, chosen when the root declares the prefix.
#include "feeds/simpleparserbase.h"

class TSimpleParseriTunes : public TSimpleParserBase
{
public:
    using TSimpleParserBase::TSimpleParserBase;
    void Parse() override;

private:
    void ReadChannelExtra(const xmlNode* element);
    void ReadItem(const xmlNode* item);
};
