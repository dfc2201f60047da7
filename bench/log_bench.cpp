// The log pane under a long log:
//   BM_LogAppend  the processor time an append takes at the 10,000th line against the 100th,
//                 in a shown pane, the lines coming as a record upload writes them: between
//                 the pump's passes, at the link's pace, with the layout and repaints the pump
//                 lets through (goal: 1.3 or less)
//   BM_SaveRtf    Save of a 100,000-line log as rich text against writing the same text as
//                 plain UTF-8 (goal: 3 or less)
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ui/log_pane.h"
#include "ui/qt_pump.h"

using rfid::LogPaneWidget;
using rfid::QtMessagePump;

namespace {

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A line as the upload writes it, every tenth in the highlight colour.
void appendLine(LogPaneWidget &pane, int i) {
  const std::string line = "success... ，第 " + std::to_string(i) + " 条数据，共.10000 条记录";
  if (i % 10 == 0) {
    pane.addColoured(line);
  } else {
    pane.add(line);
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Processor time of the calling thread, in seconds.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Appends as a record upload makes them: each line after three passes of the pump (the pass's
// own, the one before its frame goes out, the one before its line), the link's time between
// two lines slept to an absolute deadline, so that the pump lets repaints through as often as it
// does during an upload. Timed in processor time of the thread, sleeps left out: 250 lines (a
// second of upload, five repaints) around the 100th line and around the 10,000th, each with the
// layout and repaints that fall inside. The lines up to the second stretch are appended without
// the link's pauses, then the pane settles untimed.
void BM_LogAppend(benchmark::State &state) {
  constexpr int kLines = 10000;
  constexpr int kTimed = 250;
  constexpr std::chrono::milliseconds kLinkPerLine{4};  // a full record and its reply
  constexpr std::chrono::milliseconds kNoWait{0};
  std::vector<double> ratios;
  std::vector<double> lates;
  for (auto _ : state) {
    LogPaneWidget pane;
    pane.resize(960, 500);
    pane.show();
    QtMessagePump pump;
    pump.waitForMessages(kNoWait);
    const auto passAndLine = [&](int i) {
      for (int pass = 0; pass < 3; ++pass) pump.processMessages();
      appendLine(pane, i);
    };
    const auto timedLines = [&](int from) {
      QTest::qWait(300);  // lays out and paints what came before, untimed
      auto deadline = std::chrono::steady_clock::now();
      double cpu = 0;
      for (int i = from; i < from + kTimed; ++i) {
        deadline += kLinkPerLine;
        std::this_thread::sleep_until(deadline);
        const double start = threadCpuSeconds();
        passAndLine(i);
        cpu += threadCpuSeconds() - start;
      }
      return cpu / kTimed;
    };
    const double early = [&] {
      for (int i = 1; i < 100 - kTimed / 2; ++i) passAndLine(i);
      return timedLines(std::max(1, 100 - kTimed / 2));
    }();
    for (int i = 100 + kTimed / 2; i < kLines - kTimed / 2; ++i) passAndLine(i);
    const double late = timedLines(kLines - kTimed / 2);
    const double ratio = early > 0 ? late / early : 0;
    ratios.push_back(ratio);
    lates.push_back(late);
    state.SetIterationTime(late);
    std::printf(
        "Log append as an upload makes them: %.1f us of processor time a line at the 100th, "
        "%.1f us at the 10,000th (repaints and layout included), ratio %.3f\n",
        early * 1e6, late * 1e6, ratio);
  }
  const double ratio = median(ratios);
  const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
  state.counters["ratio"] = ratio;
  state.counters["us_per_line_late"] = median(lates) * 1e6;
  std::printf(
      "ROW|log append as an upload makes them, 10,000th line / 100th line|<= 1.3|%.2f (runs "
      "%.2f-%.2f; %.0f us a line)|%s\n",
      ratio, *low, *high, median(lates) * 1e6, ratio <= 1.3 ? "met" : "NOT met");
}
BENCHMARK(BM_LogAppend)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SaveRtf(benchmark::State &state) {
  constexpr int kLines = 100000;
  LogPaneWidget pane;
  for (int i = 1; i <= kLines; ++i) appendLine(pane, i);
  QTemporaryDir dir;
  const QString rtfPath = dir.filePath(QStringLiteral("log.rtf"));
  const QString textPath = dir.filePath(QStringLiteral("log.txt"));
  std::vector<double> rtf;
  std::vector<double> text;
  for (auto _ : state) {
    // Alternately, so that both see the same load.
    auto start = std::chrono::steady_clock::now();
    pane.saveRtf(rtfPath);
    rtf.push_back(since(start));
    start = std::chrono::steady_clock::now();
    {
      QFile file(textPath);
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        state.SkipWithError("cannot write the text file");
        return;
      }
      file.write(pane.toPlainText().toUtf8());
    }
    text.push_back(since(start));
    state.SetIterationTime(rtf.back());
  }
  const double r = median(rtf);
  const double t = median(text);
  const double ratio = t > 0 ? r / t : 0;
  state.counters["rtf_ms"] = r * 1000;
  state.counters["text_ms"] = t * 1000;
  state.counters["ratio"] = ratio;
  std::printf(
      "Save of %d lines: rich text %.1f ms (%lld bytes), plain UTF-8 %.1f ms (%lld bytes), "
      "ratio %.2f\n",
      kLines, r * 1000, static_cast<long long>(QFile(rtfPath).size()), t * 1000,
      static_cast<long long>(QFile(textPath).size()), ratio);
  std::printf("ROW|Save to RTF of a 100,000-line log / plain UTF-8|<= 3|%.2f|%s\n", ratio,
              ratio <= 3 ? "met" : "NOT met");
}
BENCHMARK(BM_SaveRtf)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
