#pragma once
#include <QString>

// A new GUID in registry form: braces and upper-case hexadecimal digits, 38 characters.
QString NewGuidText();
