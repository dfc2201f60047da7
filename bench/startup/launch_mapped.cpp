// Starts a program on the X display and reports how long it took until its first top-level
// window was mapped, until that window's first pixels were painted, and the program's peak
// resident memory (VmHWM) once the window has had a moment to paint:
//   launch_mapped SETTLE_MS PROGRAM [ARGUMENTS...]
// With LAUNCH_CPU=N in the environment the program runs on core N only (this process stays
// where it was started: its reading of the screen then takes no time from the program's core).
// prints "mapped_ms=<milliseconds> painted_ms=<milliseconds> hwm_kb=<kilobytes>" and ends the
// program. Meant for a display of its own (Xvfb) with no window manager, where a top-level
// window is a child of the root window. A Qt window has no background of its own, so until the
// program paints, the screen under it shows what was there before: the window counts as
// painted once a pixel of its middle row differs from what the screen showed there before the
// program started (the row is read back from the screen about every half millisecond).
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// One row of the screen, from x for width pixels, as the server stores it.
std::vector<uint8_t> screenRow(xcb_connection_t *x, xcb_window_t root, int16_t left, int16_t y,
                               uint16_t width) {
  xcb_get_image_reply_t *reply = xcb_get_image_reply(
      x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, root, left, y, width, 1, ~0U), nullptr);
  if (reply == nullptr) return {};
  const uint8_t *data = xcb_get_image_data(reply);
  std::vector<uint8_t> row(data, data + xcb_get_image_data_length(reply));
  std::free(reply);
  return row;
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
  const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  const xcb_window_t root = screen->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(x);
  // What the screen shows before the program starts, row by row.
  std::vector<std::vector<uint8_t>> before(screen->height_in_pixels);
  for (uint16_t y = 0; y < screen->height_in_pixels; ++y) {
    before[y] = screenRow(x, root, 0, static_cast<int16_t>(y), screen->width_in_pixels);
  }

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (const char *cpu = std::getenv("LAUNCH_CPU"); cpu != nullptr && *cpu != '\0') {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(std::atoi(cpu), &set);
      sched_setaffinity(0, sizeof set, &set);
    }
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  bool mapped = false;
  xcb_window_t window = 0;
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
        window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
      }
    }
  }
  const auto msSince = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  const double ms = msSince();

  // The window's middle row on the screen, clipped to the screen.
  double paintedMs = -1;
  if (xcb_get_geometry_reply_t *g =
          xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr)) {
    const int left = std::max<int>(0, g->x);
    const int right = std::min<int>(screen->width_in_pixels, g->x + g->width);
    const int y = g->y + g->height / 2;
    std::free(g);
    if (left < right && y >= 0 && y < screen->height_in_pixels) {
      const std::size_t bytesPerPixel = before[y].size() / screen->width_in_pixels;
      const auto from = before[y].begin() + static_cast<long>(left * bytesPerPixel);
      const std::vector<uint8_t> under(from,
                                       from + static_cast<long>((right - left) * bytesPerPixel));
      while (paintedMs < 0 && msSince() < 60000) {
        const auto row = screenRow(x, root, static_cast<int16_t>(left), static_cast<int16_t>(y),
                                   static_cast<uint16_t>(right - left));
        if (!row.empty() && row != under) {
          paintedMs = msSince();
        } else {
          std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
      }
    }
  }
  if (paintedMs < 0) {
    std::fprintf(stderr, "launch_mapped: %s painted nothing\n", argv[2]);
    end(pid);
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
  const long hwm = peakResidentKb(pid);
  end(pid);
  xcb_disconnect(x);
  std::printf("mapped_ms=%.1f painted_ms=%.1f hwm_kb=%ld\n", ms, paintedMs, hwm);
  return 0;
}
