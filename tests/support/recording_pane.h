// A log pane that records what is appended, with the colour each text was written in.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/host.h"

namespace rfid {

struct PaneLine {
  std::string text;
  TextColour colour;
  bool operator==(const PaneLine &) const = default;
};

inline void PrintTo(const PaneLine &line, std::ostream *os) {
  *os << '"' << line.text << '"'
      << (line.colour == TextColour::MenuHighlight ? " (highlight)" : "");
}

class RecordingPane : public LogPane {
 public:
  void add(std::string_view text) override {
    lines.push_back({std::string(text), colour});
    if (onAdd) onAdd(lines.back());
  }
  void setColour(TextColour c) override {
    colour = c;
    ++colourChanges;
  }
  void clear() override { lines.clear(); }

  // The texts appended, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto &line : lines) out.push_back(line.text);
    return out;
  }
  // Each line as "log <text>", or "coloured <text>" for one in the highlight colour.
  static std::string tagged(const PaneLine &line) {
    return (line.colour == TextColour::MenuHighlight ? "coloured " : "log ") + line.text;
  }
  std::vector<std::string> taggedLines() const {
    std::vector<std::string> out;
    for (const auto &line : lines) out.push_back(tagged(line));
    return out;
  }

  std::vector<PaneLine> lines;
  TextColour colour = TextColour::WindowText;
  int colourChanges = 0;
  // Called with every line as it is appended.
  std::function<void(const PaneLine &)> onAdd;
};

}  // namespace rfid
