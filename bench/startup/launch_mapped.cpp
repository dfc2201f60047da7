// Starts a program on the X display and reports how long it took until its first top-level
// window was mapped, and the program's peak resident memory (VmHWM) once that window has had a
// moment to paint:
//   launch_mapped SETTLE_MS PROGRAM [ARGUMENTS...]
// prints "mapped_ms=<milliseconds> hwm_kb=<kilobytes>" and ends the program. Meant for a
// display of its own (Xvfb) with no window manager, where a top-level window is a child of the
// root window.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

long peakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

void end(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SETTLE_MS PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  const int settleMs = std::atoi(argv[1]);
  xcb_connection_t *x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "launch_mapped: no X display\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(x);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  bool mapped = false;
  pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
  while (!mapped) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60) ||
        waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "launch_mapped: %s mapped no window\n", argv[2]);
      end(pid);
      return 1;
    }
    poll(&fd, 1, 100);
    while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
      const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
          !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect) {
        mapped = true;
      }
    }
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
  const long hwm = peakResidentKb(pid);
  end(pid);
  xcb_disconnect(x);
  std::printf("mapped_ms=%.1f hwm_kb=%ld\n", ms, hwm);
  return 0;
}
