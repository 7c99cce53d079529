#pragma once
// The goals of the engine's benchmarks: each benchmark that has one records its figure here, and
// the benchmark program prints every goal and whether it was met once all have run.

#include <string>

// `figure` (the last one recorded under `name` counts) against at most `goal`.
void RecordGoal(const std::string& name, double figure, double goal);
