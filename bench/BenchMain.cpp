// The engine's benchmark program: Google Benchmark's own run, then one line per goal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "Goals.h"

namespace {

// Figures gather in a map sorted by name while the benchmarks run; main then prints them, and one
// miss makes the exit status 3.
struct Goal {
    double figure;
    double goal;
};

std::map<std::string, Goal>& Goals() {
    static std::map<std::string, Goal> goals;
    return goals;
}

}  // namespace

void RecordGoal(const std::string& name, double figure, double goal) {
    // The library may call a benchmark function several times while settling its iteration count;
    // each call overwrites the last.
    Goals()[name] = {figure, goal};
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bool allMet = true;
    for (const auto& [name, g] : Goals()) {
        // A figure equal to its goal passes; NaN compares false and counts as missed.
        const bool met = g.figure <= g.goal;
        allMet = allMet && met;
        std::printf("%s: %.3f (goal at most %.3g: %s)\n", name.c_str(), g.figure, g.goal,
                    met ? "met" : "NOT MET");
    }
    return allMet ? 0 : 3;
}
