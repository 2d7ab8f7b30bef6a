#pragma once
// Lookup rows seeded into a new database.
#include <QString>
#include <vector>

struct TSeedCountry
{
    const char* Code2;
    const char* Code3;
    const char* Name;
};

struct TSeedRow
{
    int Id;
    const char* Name;
};

const std::vector<TSeedCountry>& SeedCountries();
const std::vector<TSeedRow>& SeedLanguages();
// 126 names; the stored id of names[i] is i + 1. Id 255 is "Unclassified".
const std::vector<QString>& MediaGenreNames();
