// Benchmark entry with a QApplication on the offscreen platform. Exits with status 1 when a
// benchmark ended in an error (SkipWithError), so that whoever runs it sees the failure.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <vector>

namespace {

// The console's report, noting whether any run ended in an error.
class ErrorNotingReporter : public benchmark::ConsoleReporter {
 public:
  ErrorNotingReporter() : benchmark::ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run> &reports) override {
    for (const Run &run : reports) failed_ = failed_ || run.error_occurred;
    benchmark::ConsoleReporter::ReportRuns(reports);
  }
  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
};

}  // namespace

int main(int argc, char **argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  ErrorNotingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.failed() ? 1 : 0;
}
