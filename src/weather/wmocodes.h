#pragma once
// WMO weather interpretation codes (the subset Open-Meteo reports) turned into a condition
// text and an icon of our own set (resources/weather/). Any thread.
#include <QString>

struct TWmoCondition
{
    const char* Text; // English, passed through Translate for display
    const char* Icon; // file name in resources/weather/, empty for an unknown code
};

// Unknown codes give "Unknown" and no icon. Night only changes the icon of a clear sky.
TWmoCondition WmoCondition(int code, bool daytime = true);
