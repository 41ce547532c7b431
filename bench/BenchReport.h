// What the benchmarks with a main of their own print after the runs: the fastest time of
// every benchmark over its repetitions (run with --benchmark_repetitions=N to take the
// minimum of N runs on a busy machine), the ratio of each subject to its baseline measured in
// the same run, and the checks of the results. main returns 1 when a check failed.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace kvbench {

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Each repetition, or the "min" statistic when only aggregates are reported.
            const bool bMin = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if ((run.run_type != Run::RT_Iteration && !bMin) || run.error_occurred || run.iterations <= 0)
                continue;
            const double t = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto [it, added] = m_seconds.emplace(run.run_name.str(), t);
            if (!added && t < it->second) it->second = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The fastest time of one iteration in seconds, or a negative value when it did not run.
    double Seconds(const std::string& name) const {
        auto it = m_seconds.find(name);
        return it == m_seconds.end() ? -1.0 : it->second;
    }

    // The same for the benchmark named name or name + "/..." (its arguments and options).
    double SecondsOf(const std::string& name) const {
        auto it = m_seconds.lower_bound(name);
        for (; it != m_seconds.end() && it->first.compare(0, name.size(), name) == 0; ++it)
            if (it->first.size() == name.size() || it->first[name.size()] == '/') return it->second;
        return -1.0;
    }

private:
    std::map<std::string, double> m_seconds;
};

// Adds the "min" statistic to a benchmark's repetitions (for --benchmark_report_aggregates_only).
inline void MinOfRepetitions(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("min", [](const std::vector<double>& v) {
        double m = v.empty() ? 0 : v[0];
        for (double x : v)
            if (x < m) m = x;
        return m;
    });
}

// The result of every check by its description.
inline std::map<std::string, bool>& CheckResults() {
    static std::map<std::string, bool> results;
    return results;
}

// Records the check `what` (failed when any of its calls failed); returns ok. A benchmark
// whose check fails should also skip with an error.
inline bool Check(bool ok, const std::string& what) {
    auto [it, added] = CheckResults().emplace(what, ok);
    if (!ok) it->second = false;
    return ok;
}

// One line of the ratio table (below) from the subject's and the baseline's times in seconds.
inline double PrintRatioOf(const char* label, double s, double b, double goal, double unit = 1e-3,
                           const char* unitName = "ms") {
    if (s < 0 || b <= 0) {
        std::printf("%-34s  (not run)\n", label);
        return 0;
    }
    const double ratio = s / b;
    std::printf("%-34s  %10.3f %s  %10.3f %s  %7.2f", label, b / unit, unitName, s / unit, unitName, ratio);
    if (goal > 0)
        std::printf("  %s %.2f\n", ratio <= goal ? "<=" : "> ", goal);
    else
        std::printf("\n");
    return ratio;
}

// Prints one line of the ratio table: the baseline's and the subject's times, their ratio,
// and whether it meets the goal (subject / baseline <= goal; none when goal is 0). Returns the
// ratio (0 when one of the two did not run).
inline double PrintRatio(const Reporter& r, const char* label, const std::string& subject,
                         const std::string& baseline, double goal, double unit = 1e-3,
                         const char* unitName = "ms") {
    return PrintRatioOf(label, r.Seconds(subject), r.Seconds(baseline), goal, unit, unitName);
}

// "what, N cores / base" with the machine's count of cores.
inline std::string CoresLabel(const char* what) {
    char label[64];
    std::snprintf(label, sizeof label, "%s, %u cores / base", what, std::max(1u, std::thread::hardware_concurrency()));
    return label;
}

inline void PrintRatioHeader() {
    std::printf("\n%-34s  %13s  %13s  %7s  %s\n", "", "baseline", "ours", "ratio", "goal");
}

// Prints every check with its result; returns the exit code of main.
inline int PrintChecks() {
    std::printf("\nchecks:\n");
    for (const auto& [what, ok] : CheckResults())
        std::printf("  %-4s %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (CheckResults().empty()) std::printf("  (none ran)\n");
    for (const auto& [what, ok] : CheckResults())
        if (!ok) return 1;
    return 0;
}

} // namespace kvbench
