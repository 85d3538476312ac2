#pragma once

// Console output of a benchmark run that also keeps the time per iteration of
// each repetition of each benchmark, by name, for the ratios a benchmark
// prints at the end: the fastest repetition (on a busy machine the one least
// disturbed by other work) or the median one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // The fastest repetition's time; 0 when the benchmark did not run.
    double fastest(const std::string& name) const {
        const auto* times = runsOf(name);
        return times ? *std::min_element(times->begin(), times->end()) : 0;
    }

    // The median repetition's time; 0 when the benchmark did not run.
    double median(const std::string& name) const {
        const auto* times = runsOf(name);
        if (!times) {
            return 0;
        }
        std::vector<double> sorted = *times;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Aggregate) {
                runs_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

  private:
    const std::vector<double>* runsOf(const std::string& name) const {
        auto found = runs_.find(name);
        return found == runs_.end() ? nullptr : &found->second;
    }

    std::map<std::string, std::vector<double>> runs_;
};
