// A log pane that records what is appended, with the colour each text was written in.
#pragma once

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
  void add(std::string_view text) override { lines.push_back({std::string(text), colour}); }
  void setColour(TextColour c) override {
    colour = c;
    ++colourChanges;
  }
  void clear() override { lines.clear(); }

  std::vector<PaneLine> lines;
  TextColour colour = TextColour::WindowText;
  int colourChanges = 0;
};

}  // namespace rfid
