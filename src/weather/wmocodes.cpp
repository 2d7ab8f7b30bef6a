/*
 * Maps an Open-Meteo WMO weather code to an English condition text and an icon file name by a
 * linear search of a fixed table. A clear sky at night is handled before the table and gets its
 * own icon; codes not in the table give "Unknown" with an empty icon.
 */
#include "weather/wmocodes.h"

#include "util/translate.h"

#include <array>

namespace {

struct TWmoEntry
{
    int Code;
    TWmoCondition Condition;
};

// Each code appears once, so the first match is the answer; codes absent here, such as 4, fall
// through to "Unknown".
constexpr std::array<TWmoEntry, 28> Entries{{
    {0, {UI_TEXT("Clear"), "clear.png"}},
    {1, {UI_TEXT("Mainly clear"), "few-clouds.png"}},
    {2, {UI_TEXT("Partly cloudy"), "few-clouds.png"}},
    {3, {UI_TEXT("Overcast"), "overcast.png"}},
    {45, {UI_TEXT("Fog"), "fog.png"}},
    {48, {UI_TEXT("Rime fog"), "fog.png"}},
    {51, {UI_TEXT("Light drizzle"), "showers-scattered.png"}},
    {53, {UI_TEXT("Drizzle"), "showers-scattered.png"}},
    {55, {UI_TEXT("Dense drizzle"), "showers-scattered.png"}},
    {56, {UI_TEXT("Light freezing drizzle"), "showers-scattered.png"}},
    {57, {UI_TEXT("Dense freezing drizzle"), "showers-scattered.png"}},
    {61, {UI_TEXT("Light rain"), "showers.png"}},
    {63, {UI_TEXT("Rain"), "showers.png"}},
    {65, {UI_TEXT("Heavy rain"), "showers.png"}},
    {66, {UI_TEXT("Light freezing rain"), "showers.png"}},
    {67, {UI_TEXT("Heavy freezing rain"), "showers.png"}},
    {71, {UI_TEXT("Light snow"), "snow.png"}},
    {73, {UI_TEXT("Snow"), "snow.png"}},
    {75, {UI_TEXT("Heavy snow"), "snow.png"}},
    {77, {UI_TEXT("Snow grains"), "snow.png"}},
    {80, {UI_TEXT("Light rain showers"), "showers.png"}},
    {81, {UI_TEXT("Rain showers"), "showers.png"}},
    {82, {UI_TEXT("Violent rain showers"), "showers.png"}},
    {85, {UI_TEXT("Light snow showers"), "snow.png"}},
    {86, {UI_TEXT("Heavy snow showers"), "snow.png"}},
    {95, {UI_TEXT("Thunderstorm"), "storm.png"}},
    {96, {UI_TEXT("Thunderstorm with light hail"), "storm.png"}},
    {99, {UI_TEXT("Thunderstorm with heavy hail"), "storm.png"}},
}};

} // namespace

TWmoCondition WmoCondition(int code, bool daytime)
{
    // Only code 0 looks at daytime; its text stays "Clear" and only the icon changes.
    if (code == 0 && !daytime)
        return {"Clear", "clear-night.png"};
    for (const TWmoEntry& entry : Entries)
        if (entry.Code == code)
            return entry.Condition;
    return {"Unknown", ""};
}
