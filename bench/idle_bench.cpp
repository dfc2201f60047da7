// The window at rest after a program load, while other processes write into the folder the
// program was loaded from: processor time over wall time for 60 s (goal: 0.001 or less).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "support/modal_driver.h"
#include "ui/main_window.h"

using rfid::TForm1;

namespace {

constexpr int kIdleSeconds = 60;

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Another process that writes, renames and removes files in the folder, ten times a second.
pid_t startWriter(const std::string &folder) {
  const pid_t pid = fork();
  // The child never returns from this loop and keeps writing until the benchmark kills it; only
  // the parent gets back, with the child's pid. Names cycle through 20 files: every fifth pass
  // renames the current one to ".old", and every seventh pass removes that file's ".old".
  if (pid != 0) return pid;
  for (long i = 0;; ++i) {
    const std::string name = folder + "/other_" + std::to_string(i % 20) + ".log";
    std::ofstream(name, std::ios::app) << "line " << i << '\n';
    if (i % 5 == 0) std::rename(name.c_str(), (name + ".old").c_str());
    if (i % 7 == 0) std::remove((name + ".old").c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void BM_IdleAfterLoad(benchmark::State &state) {
  QTemporaryDir dir;
  const QString program = QDir(dir.path()).filePath(QStringLiteral("program.bin"));
  {
    std::ofstream out(program.toStdString(), std::ios::binary);
    // A 4,096-byte program file: the bytes 0 to 255, sixteen times over.
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(i));
  }
  TForm1 window;
  window.show();
  QApplication::processEvents();
  {
    // Types the name and presses Open, as the operator would.
    ModalDriver driver([&](QWidget *modal) {
      auto *dialog = qobject_cast<QFileDialog *>(modal);
      if (dialog == nullptr) return;
      dialog->setDirectory(dir.path());
      auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
      if (edit == nullptr || buttons == nullptr) return;
      edit->setText(QStringLiteral("program.bin"));
      buttons->button(QDialogButtonBox::Open)->click();
    });
    window.btn1Click();
  }
  // An empty edt1 after the open is taken as a failed load.
  if (window.edt1->text().isEmpty()) {
    state.SkipWithError("the program did not load");
    return;
  }
  // Started only after the load, so that the load itself is never timed with the writer running.
  const pid_t writer = startWriter(dir.path().toStdString());
  double ratio = 0;
  for (auto _ : state) {
    // Processor time of the whole process, user and system, so work in any of its threads counts.
    const double cpuStart = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    QEventLoop loop;
    // Runs the event loop for 60,000 ms with nothing to do but react to the writer's changes in
    // the folder.
    QTimer::singleShot(kIdleSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = processCpuSeconds() - cpuStart;
    // For example, 30 ms of processor time over 60 s gives a ratio of 0.0005, within the 0.001
    // goal.
    ratio = wall > 0 ? cpu / wall : 0;
    state.SetIterationTime(wall);
    state.counters["cpu_ms"] = cpu * 1000;
    std::printf(
        "Idle after a program load, folder written to: %.1f ms of processor time over "
        "%.0f s, ratio %.5f\n",
        cpu * 1000, wall, ratio);
  }
  // The writer never ends by itself, so it is killed and then reaped with waitpid.
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  state.counters["cpu_over_wall"] = ratio;
  std::printf(
      "ROW|idle CPU / wall, %d s after a program load, folder written to|<= 0.001|%.4f|%s\n",
      kIdleSeconds, ratio, ratio <= 0.001 ? "met" : "NOT met");
}
// One iteration only, its time the measured wall time of the idle stretch.
BENCHMARK(BM_IdleAfterLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
