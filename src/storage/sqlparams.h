#pragma once
// Values bound to the "?" parameters of a statement text, in order. A multi-statement text
// takes its values statement by statement: each statement consumes as many values as it
// has parameters. QString binds as text, integers as integers, double as a float,
// QByteArray as a blob and a null QVariant as NULL.
#include <QVariantList>

using TSqlParams = QVariantList;
