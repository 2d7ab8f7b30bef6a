#pragma once
// Atom 0.3 and 1.0: "entry" elements under the feed (or its legacy "head").
#include "feeds/simpleparserbase.h"

class TSimpleParserAtom : public TSimpleParserBase
{
public:
    using TSimpleParserBase::TSimpleParserBase;
    void Parse() override;

private:
    void ReadHead(const xmlNode* head);
    void ReadEntry(const xmlNode* entry);
};
