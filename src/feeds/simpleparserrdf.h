#pragma once
// RSS 1.0 (RDF): items and most channel elements sit directly under the root.
#include "feeds/simpleparserbase.h"

class TSimpleParserRDF : public TSimpleParserBase
{
public:
    using TSimpleParserBase::TSimpleParserBase;
    void Parse() override;

private:
    void ReadChannel(const xmlNode* channel);
    void ReadItem(const xmlNode* item);
};
