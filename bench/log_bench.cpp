// The log pane under a long log:
//   BM_LogAppend  the time an append takes at the 10,000th line against the 100th, in a shown
//                 window whose message queue is pumped after every line as the core does, with
//                 the layout and repaint it leaves (goal: 1.3 or less)
//   BM_SaveRtf    Save of a 100,000-line log as rich text against writing the same text as
//                 plain UTF-8 (goal: 3 or less)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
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

// A hundred lines around the 100th and around the 10,000th, each timed with the repaint and
// layout they leave (a pane lays out and repaints once a repaint tick, not once a line): what
// is held from the lines before is done, untimed, first.
void BM_LogAppend(benchmark::State &state) {
  constexpr int kLines = 10000;
  constexpr int kTimed = 100;
  constexpr std::chrono::milliseconds kNoWait{0};
  double ratioSum = 0;
  for (auto _ : state) {
    LogPaneWidget pane;
    pane.resize(960, 500);
    pane.show();
    QtMessagePump pump;
    pump.waitForMessages(kNoWait);
    const auto timedLines = [&](int from) {
      pump.waitForMessages(kNoWait);
      const auto start = std::chrono::steady_clock::now();
      for (int i = from; i < from + kTimed; ++i) {
        appendLine(pane, i);
        pump.processMessages();
      }
      pump.waitForMessages(kNoWait);
      return since(start) / kTimed;
    };
    double early = 0;
    double late = 0;
    for (int i = 1; i <= kLines + kTimed / 2;) {
      if (i == 100 - kTimed / 2 || i == kLines - kTimed / 2) {
        (i < kLines / 2 ? early : late) = timedLines(i);
        i += kTimed;
        continue;
      }
      appendLine(pane, i);
      pump.processMessages();
      ++i;
    }
    const double ratio = early > 0 ? late / early : 0;
    ratioSum += ratio;
    state.SetIterationTime(late);
    std::printf("Log append: %.1f us a line at the 100th, %.1f us at the 10,000th, ratio %.3f\n",
                early * 1e6, late * 1e6, ratio);
  }
  const double ratio = ratioSum / static_cast<double>(state.iterations());
  state.counters["ratio"] = ratio;
  std::printf("ROW|log append, 10,000th line / 100th line|<= 1.3|%.2f|%s\n", ratio,
              ratio <= 1.3 ? "met" : "NOT met");
}
BENCHMARK(BM_LogAppend)->Iterations(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
