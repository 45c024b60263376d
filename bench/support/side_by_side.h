// The console reporter every benchmark program prints its side-by-side table
// with: each run as Google Benchmark prints it, and then the program's own
// table, built from the runs by their names (the part before any '/'
// argument, and the arguments after it).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace trellimar::bench {

class SideBySideReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) runs_.emplace(run.benchmark_name(), run);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        printTable();
        std::fflush(stdout);
    }

protected:
    // The program's table, printed once every run is in.
    virtual void printTable() = 0;
    // Every run by its full name ("BM_PixelTest_Quick/50/real_time").
    const std::map<std::string, Run>& runs() const { return runs_; }
    // The run of the benchmark (the name before any '/'), or null.
    const Run* run(const std::string& benchmark) const {
        for (const auto& [name, r] : runs_)
            if (name.substr(0, name.find('/')) == benchmark) return &r;
        return nullptr;
    }
    // Its mean real time in the benchmark's unit, 0 when it did not run.
    double time(const std::string& benchmark) const {
        const Run* r = run(benchmark);
        return r ? r->GetAdjustedRealTime() : 0;
    }
    static double counter(const Run& run, const char* name) {
        const auto c = run.counters.find(name);
        return c == run.counters.end() ? 0 : double(c->second);
    }
    static double ratio(double over, double under) { return under > 0 ? over / under : 0; }

private:
    std::map<std::string, Run> runs_;
};

}  // namespace trellimar::bench
