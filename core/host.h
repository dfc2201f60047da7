// What the reader logic needs of the window it runs in: the log pane, the message pump, the
// clock and message boxes. The window implements these with Qt; tests use small fakes.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace rfid {

// Colours the log pane writes in. The highlight is the system's menu-highlight colour, read at
// the moment it is set; the window-text colour is the pane's automatic colour.
enum class TextColour { WindowText, MenuHighlight };

// The log pane. Texts are UTF-8.
class LogPane {
 public:
  virtual ~LogPane() = default;
  // Appends the text as a line at the end of the pane. A CR LF inside the text breaks it into
  // several lines; a text ending in CR LF leaves an empty line after it; an empty text appends
  // an empty line. The text takes the colour last set.
  virtual void add(std::string_view text) = 0;
  // Sets the colour of the text appended next; it stays until set again.
  virtual void setColour(TextColour colour) = 0;
  // Empties the pane, text and formatting; the colour is the automatic one again.
  virtual void clear() = 0;

  // A coloured line: highlight, append, window-text colour back. A pane may do the three in one
  // step, with the same outcome.
  virtual void addColoured(std::string_view text) {
    setColour(TextColour::MenuHighlight);
    add(text);
    setColour(TextColour::WindowText);
  }
};

// The window's message queue.
class MessagePump {
 public:
  virtual ~MessagePump() = default;
  // Handles every waiting event, then returns.
  virtual void processMessages() = 0;
  // Blocks until an event arrives or the time has passed, handling what arrives. May return
  // early; callers loop on their own clock.
  virtual void waitForMessages(std::chrono::milliseconds most) = 0;
};

// A monotonic clock (never wraps), read to the nanosecond: a time measured on it is never
// rounded down to a whole millisecond, so a wait of n ms that it has seen pass has lasted them.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::nanoseconds now() = 0;
};

// The steady clock of the machine.
class SteadyClock : public Clock {
 public:
  std::chrono::nanoseconds now() override {
    return std::chrono::steady_clock::now().time_since_epoch();
  }
};

// Modal message boxes captioned with the application's title.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // An information box with one OK button; returns when the operator closes it.
  virtual void showMessage(std::string_view text) = 0;
};

}  // namespace rfid
