#pragma once
// Starts Google Benchmark with the rounds of the benchmarks taken in turns (random
// interleaving), unless the command line already says how: a baseline and the code it is
// compared with then see the same changes in the machine's load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

inline void InitializeWithRoundsInTurns(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin(), args.end(), [](const char* arg) {
            return std::strncmp(arg, "--benchmark_enable_random_interleaving", 38) == 0;
        }))
        args.push_back(interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}
