// The record upload of a full 65,535-byte image through the window, and a whole USB upgrade,
// against the simulated reader behind the transport library usb.so:
//   BM_UploadNoLinkDelay   the upload's own cost on a reader that answers at once: wall time in
//                          all and per record (no repaint falls inside so short a run)
//   BM_UploadThroughWindow the upload as the operator runs it, over a modelled full-speed HID
//                          link: its wall time against the time the link itself needs for the
//                          same frames (goal: 1.05 or less), and the tool's own processor time
//                          over it (goal: 30 ms or less)
//   BM_UsbUpgrade          processor time over wall time of "USB升级" with the countdown
//                          "8000" (goal: under 0.02)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drivers/sim/reader_sim.h"
#include "link/link.h"
#include "support/modal_driver.h"
#include "ui/log_pane.h"
#include "ui/main_window.h"
#include "upgrade/program_image.h"
#include "upgrade/upgrade.h"

using rfid::TForm1;

namespace {

constexpr std::size_t kImageSize = 65535;
constexpr int kRecords = 512;             // 65,535 bytes in records of at most 128
constexpr std::size_t kReportBytes = 64;  // a full-speed HID report
constexpr std::size_t kReplyBytes = 6;    // AA 00 01 status BCC BB

// The transport library picks its backend on the first transfer.
const bool simSelected = [] { return setenv("RFID_USB", "sim", 1) == 0; }();

double seconds(const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Wall and processor seconds of one call.
struct Timed {
  double wall = 0;
  double cpu = 0;
};
template <typename F>
Timed timed(F &&f) {
  const double cpuStart = processCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  f();
  const double wall = since(start);
  return {wall, processCpuSeconds() - cpuStart};
}

// A program file of the largest size the record frame carries, written once.
const std::filesystem::path &imageFile() {
  static const std::filesystem::path path = [] {
    const auto file = std::filesystem::temp_directory_path() /
                      ("rfid_upload_bench_" + std::to_string(getpid()) + ".bin");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < kImageSize; ++i) out.put(static_cast<char>((i * 7 + 3) & 0xFF));
    return file;
  }();
  return path;
}

struct RemoveImageFile {
  ~RemoveImageFile() {
    std::error_code ignored;
    std::filesystem::remove(imageFile(), ignored);
  }
} removeImageFile;

// A shown window with the image loaded.
class Bench {
 public:
  Bench() {
    (void)simSelected;
    window.show();
    QApplication::processEvents();
    loaded = window.programImage().load(imageFile()) == rfid::ProgramImage::LoadResult::Loaded &&
             window.programImage().size() == kImageSize;
  }

  // A fresh reader in its upgrade state, an empty log pane, the link timing as asked; returns
  // the number of frames the reader has received so far.
  std::size_t prepareUpload(bool linkTiming) {
    auto &reader = rfidsim::Reader::instance();
    reader.reset();
    window.link().sendHex(rfid::kEnterUpgradeFrame);
    window.showm->clear();
    QApplication::processEvents();
    reader.setLinkTiming(linkTiming);
    return reader.frames().size();
  }

  // Whether the last upload went through whole: every byte at the reader, every line logged.
  bool uploadComplete() {
    const auto received = rfidsim::Reader::instance().upload();
    const QStringList lines = window.showm->lines();
    return received.size() == kImageSize && lines.size() == kRecords + 2 &&
           lines.last() == QString::fromUtf8(rfid::kUpgradeDoneText.data());
  }

  TForm1 window;
  bool loaded = false;
};

// The window as the operator has it: shown and exposed, the image loaded with "装载程序" through
// the open dialog, the countdown field set to 0 ms; its paints counted with their times.
class OperatorWindow : public QObject {
 public:
  OperatorWindow() {
    (void)simSelected;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return;
    ModalDriver driver([](QWidget *modal) {
      auto *dialog = qobject_cast<QFileDialog *>(modal);
      if (dialog == nullptr) return;
      dialog->selectFile(QString::fromStdString(imageFile().string()));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    window.btn1->click();
    loaded = driver.acted() && window.programImage().size() == kImageSize;
    window.Edit11->setText(QStringLiteral("0"));
    window.showm->viewport()->installEventFilter(this);
  }

  // "USB升级" clicked from the main loop, as the operator's click is handled, on a fresh reader
  // whose link timing is on; returns when the handler has returned.
  void upgrade() {
    auto &reader = rfidsim::Reader::instance();
    reader.reset();
    window.showm->clear();
    QApplication::processEvents();
    paints.clear();
    reader.setLinkTiming(true);
    QEventLoop loop;
    QTimer::singleShot(0, &window, [&] {
      window.Button1->click();
      loop.quit();
    });
    loop.exec();
    reader.setLinkTiming(false);
  }

  bool upgradeComplete() const {
    const QStringList lines = window.showm->lines();
    return rfidsim::Reader::instance().program().size() == kImageSize &&
           lines.contains(QString::fromUtf8(rfid::kUpgradeDoneText.data())) &&
           lines.filter(QRegularExpression(QStringLiteral("^success\\.\\.\\. "))).size() ==
               kRecords + 1;
  }

  TForm1 window;
  bool loaded = false;
  std::vector<std::chrono::steady_clock::time_point> paints;  // of the log pane's viewport

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint) paints.push_back(std::chrono::steady_clock::now());
    return QObject::eventFilter(watched, event);
  }
};

// The least time a full-speed HID link needs for these frames, in seconds. The link moves one
// 64-byte report a millisecond each way, and a transfer takes at least one report:
//   minimum = sum over the frames f of
//             ( max(1, ceil(len(f) / 64)) + max(1, ceil(len(reply(f)) / 64)) ) ms
// Every reply of the simulated reader is 6 bytes (one report). A full record frame is 141 bytes
// (3 reports out, 1 in: 4 ms), so the 512 records of a 65,535-byte image need 2,048 ms.
double linkMinimumSeconds(const std::vector<rfidsim::Reader::Bytes> &frames, std::size_t from) {
  const auto reports = [](std::size_t bytes) {
    return std::max<std::size_t>(1, (bytes + kReportBytes - 1) / kReportBytes);
  };
  std::size_t ms = 0;
  for (std::size_t i = from; i < frames.size(); ++i) {
    ms += reports(frames[i].size()) + reports(kReplyBytes);
  }
  return static_cast<double>(ms) / 1000.0;
}

// The same frames written straight into the simulated reader with its link timing on, one
// after the other with a read of each reply, as the transport would: what the modelled link
// itself takes on this machine (its sleeps overrun a little), with no tool around it.
double replaySeconds(const std::vector<rfidsim::Reader::Bytes> &frames, std::size_t from) {
  auto &reader = rfidsim::Reader::instance();
  reader.reset();
  const rfidsim::Reader::Bytes enter = {0xAA, 0x00, 0x01, 0xA0, 0xA1, 0xBB};
  uint8_t reply[256] = {};
  reader.write(static_cast<int32_t>(enter.size()), enter.data());
  reader.read(245, reply);
  reader.setLinkTiming(true);
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = from; i < frames.size(); ++i) {
    reader.write(static_cast<int32_t>(frames[i].size()), frames[i].data());
    reader.read(245, reply);
  }
  const double elapsed = since(start);
  reader.setLinkTiming(false);
  return elapsed;
}

void BM_UploadNoLinkDelay(benchmark::State &state) {
  Bench bench;
  if (!bench.loaded) {
    state.SkipWithError("the program image did not load");
    return;
  }
  double wall = 0;
  double cpu = 0;
  for (auto _ : state) {
    bench.prepareUpload(false);
    const Timed run = timed([&] { bench.window.btn2Click(); });
    const double elapsed = run.wall;
    cpu += run.cpu;
    wall += elapsed;
    state.SetIterationTime(elapsed);
    if (!bench.uploadComplete()) {
      state.SkipWithError("the upload did not go through whole");
      return;
    }
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["upload_ms"] = wall * 1000 / n;
  state.counters["ms_per_record"] = wall * 1000 / n / kRecords;
  state.counters["cpu_ms"] = cpu * 1000 / n;
  std::printf(
      "Upload of %zu bytes, no link delay: %.1f ms in all, %.1f us per record "
      "(%d records, %d log lines), %.1f ms of processor time\n",
      kImageSize, wall * 1000 / n, wall * 1e6 / n / kRecords, kRecords, kRecords + 1,
      cpu * 1000 / n);
}
BENCHMARK(BM_UploadNoLinkDelay)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string range(const std::vector<double> &v, const char *format) {
  if (v.empty()) return "none";
  const auto [low, high] = std::minmax_element(v.begin(), v.end());
  char text[64];
  std::snprintf(text, sizeof text, format, *low, *high);
  return text;
}

// The record upload as the operator runs it: "USB升级" clicked in the shown window, over the
// simulated full-speed HID link, which sleeps to the end of each transfer as a real link blocks.
// Timed from the call of the first record's write to the return of the last record's read,
// the stretch the link minimum covers. The tool's own processor time over it is the process's
// less what the simulated link spent inside its transfers (its wake-ups and its wait on the
// clock); the link's share is printed too.
void BM_UploadThroughWindow(benchmark::State &state) {
  OperatorWindow op;
  if (!op.loaded) {
    state.SkipWithError("the program image did not load through the open dialog");
    return;
  }
  std::vector<double> ratios;
  std::vector<double> toolCpuMs;
  std::vector<double> linkCpuMs;
  std::vector<double> alone;
  std::vector<double> paintsPerSecond;
  double minimumMs = 0;
  for (auto _ : state) {
    op.upgrade();
    if (!op.upgradeComplete()) {
      state.SkipWithError("the upgrade did not go through whole");
      return;
    }
    auto &reader = rfidsim::Reader::instance();
    const auto frames = reader.frames();
    const auto transfers = reader.timedTransfers();
    if (transfers.size() != 2 * frames.size()) {
      state.SkipWithError("a frame without its timed write and read");
      return;
    }
    std::size_t first = frames.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (frames[i].size() > 3 && frames[i][3] == 0x84) {
        first = std::min(first, i);
        last = i;
      }
    }
    if (first > last) {
      state.SkipWithError("no record frame");
      return;
    }
    const auto &start = transfers[2 * first].called;
    const auto &end = transfers[2 * last + 1].returned;
    const double wall = std::chrono::duration<double>(end.at - start.at).count();
    const std::vector<rfidsim::Reader::Bytes> records(frames.begin() + static_cast<long>(first),
                                                      frames.begin() + static_cast<long>(last) + 1);
    const double minimum = linkMinimumSeconds(records, 0);
    const double linkCpu = std::chrono::duration<double>(end.linkCpu - start.linkCpu).count();
    const double processCpu =
        std::chrono::duration<double>(end.processCpu - start.processCpu).count();
    state.SetIterationTime(wall);
    minimumMs = minimum * 1000;
    ratios.push_back(wall / minimum);
    toolCpuMs.push_back((processCpu - linkCpu) * 1000);
    linkCpuMs.push_back(linkCpu * 1000);
    const auto paints = std::count_if(op.paints.begin(), op.paints.end(),
                                      [&](auto t) { return t >= start.at && t <= end.at; });
    paintsPerSecond.push_back(static_cast<double>(paints) / wall);
    if (alone.size() < 3) alone.push_back(replaySeconds(records, 0) / minimum);
  }
  const double ratio = median(ratios);
  const double cpu = median(toolCpuMs);
  state.counters["over_link_min"] = ratio;
  state.counters["tool_cpu_ms"] = cpu;
  state.counters["link_cpu_ms"] = median(linkCpuMs);
  std::printf(
      "Upload of %zu bytes through the window, paced full-speed HID link, %zu runs: %.4f of the "
      "link minimum %.0f ms (%s), link alone %s; tool's own processor time %.1f ms (%s), the "
      "simulated link's %.1f ms; log pane repaints %.1f a second (%s)\n",
      kImageSize, ratios.size(), ratio, minimumMs, range(ratios, "%.4f-%.4f").c_str(),
      range(alone, "%.4f-%.4f").c_str(), cpu, range(toolCpuMs, "%.1f-%.1f").c_str(),
      median(linkCpuMs), median(paintsPerSecond), range(paintsPerSecond, "%.1f-%.1f").c_str());
  std::printf(
      "ROW|65,535-byte upload through the window, paced full-speed HID link / link minimum|"
      "<= 1.05|%.3f (runs %s; link alone %s)|%s\n",
      ratio, range(ratios, "%.3f-%.3f").c_str(), range(alone, "%.3f-%.3f").c_str(),
      ratio <= 1.05 ? "met" : "NOT met");
  std::printf(
      "ROW|tool's own processor time over that upload (the simulated link's taken out)|"
      "<= 30 ms|%.1f ms (runs %s)|%s\n",
      cpu, range(toolCpuMs, "%.1f-%.1f").c_str(), cpu <= 30 ? "met" : "NOT met");
}
BENCHMARK(BM_UploadThroughWindow)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UsbUpgrade(benchmark::State &state) {
  Bench bench;
  if (!bench.loaded) {
    state.SkipWithError("the program image did not load");
    return;
  }
  double wall = 0;
  double cpu = 0;
  for (auto _ : state) {
    rfidsim::Reader::instance().reset();
    bench.window.showm->clear();
    bench.window.Edit11->setText(QStringLiteral("8000"));
    QApplication::processEvents();
    const Timed run = timed([&] { bench.window.Button1Click(); });
    const double elapsed = run.wall;
    cpu += run.cpu;
    wall += elapsed;
    state.SetIterationTime(elapsed);
    if (rfidsim::Reader::instance().program().size() != kImageSize) {
      state.SkipWithError("the upgrade did not leave the image in the reader");
      return;
    }
  }
  const double ratio = wall > 0 ? cpu / wall : 0;
  state.counters["cpu_ms"] = cpu * 1000;
  state.counters["cpu_over_wall"] = ratio;
  std::printf(
      "USB upgrade, countdown 8000, no link delay: %.1f ms of processor time over "
      "%.0f ms, ratio %.5f (goal under 0.02: %s)\n",
      cpu * 1000, wall * 1000, ratio, ratio < 0.02 ? "met" : "NOT met");
}
BENCHMARK(BM_UsbUpgrade)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
