#pragma once

// Console output of a benchmark run that also keeps the time per iteration of
// each benchmark, by name, for the ratios a benchmark prints at the end. With
// repetitions `times` keeps the fastest one (on a busy machine the one least
// disturbed by other work) and `median` gives the middle one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> times;

    // The median time of a benchmark's repetitions, 0 when it did not run.
    double median(const std::string& name) const {
        auto found = runs_.find(name);
        if (found == runs_.end() || found->second.empty()) {
            return 0;
        }
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Aggregate)
                continue;
            const double time = run.GetAdjustedRealTime();
            auto [kept, fresh] = times.try_emplace(run.run_name.str(), time);
            if (!fresh)
                kept->second = std::min(kept->second, time);
            runs_[run.run_name.str()].push_back(time);
        }
        ConsoleReporter::ReportRuns(runs);
    }

  private:
    std::map<std::string, std::vector<double>> runs_;
};
