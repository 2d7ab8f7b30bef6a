#include "weather/wmocodes.h"

#include <array>

namespace {

struct TWmoEntry
{
    int Code;
    TWmoCondition Condition;
};

constexpr std::array<TWmoEntry, 28> Entries{{
    {0, {"Clear", "clear.png"}},
    {1, {"Mainly clear", "few-clouds.png"}},
    {2, {"Partly cloudy", "few-clouds.png"}},
    {3, {"Overcast", "overcast.png"}},
    {45, {"Fog", "fog.png"}},
    {48, {"Rime fog", "fog.png"}},
    {51, {"Light drizzle", "showers-scattered.png"}},
    {53, {"Drizzle", "showers-scattered.png"}},
    {55, {"Dense drizzle", "showers-scattered.png"}},
    {56, {"Light freezing drizzle", "showers-scattered.png"}},
    {57, {"Dense freezing drizzle", "showers-scattered.png"}},
    {61, {"Light rain", "showers.png"}},
    {63, {"Rain", "showers.png"}},
    {65, {"Heavy rain", "showers.png"}},
    {66, {"Light freezing rain", "showers.png"}},
    {67, {"Heavy freezing rain", "showers.png"}},
    {71, {"Light snow", "snow.png"}},
    {73, {"Snow", "snow.png"}},
    {75, {"Heavy snow", "snow.png"}},
    {77, {"Snow grains", "snow.png"}},
    {80, {"Light rain showers", "showers.png"}},
    {81, {"Rain showers", "showers.png"}},
    {82, {"Violent rain showers", "showers.png"}},
    {85, {"Light snow showers", "snow.png"}},
    {86, {"Heavy snow showers", "snow.png"}},
    {95, {"Thunderstorm", "storm.png"}},
    {96, {"Thunderstorm with light hail", "storm.png"}},
    {99, {"Thunderstorm with heavy hail", "storm.png"}},
}};

} // namespace

TWmoCondition WmoCondition(int code, bool daytime)
{
    if (code == 0 && !daytime)
        return {"Clear", "clear-night.png"};
    for (const TWmoEntry& entry : Entries)
        if (entry.Code == code)
            return entry.Condition;
    return {"Unknown", ""};
}
