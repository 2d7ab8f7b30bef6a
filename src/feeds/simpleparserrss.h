#pragma once
// RSS 0.9x and 2.0: a "channel" under the root holding the channel elements and the items.
#include "feeds/simpleparserbase.h"

class TSimpleParserRSS : public TSimpleParserBase
{
public:
    using TSimpleParserBase::TSimpleParserBase;
    void Parse() override;

private:
    void ReadItem(const xmlNode* item);
};
