// Reason texts: the English explanation of a result code or a library status byte.
#pragma once

#include <string>
#include <string_view>

namespace rfid {

// The message of the latest reason lookup; empty when the tool starts. Only falsereason sets
// it; the result lines clear it before each lookup and show it after.
extern std::string ReasonText;

// Looks the code text up in the reason table, comparing exactly (case and length count): the
// first matching key sets ReasonText to its message, or clears it for the empty text and "00".
// A text that matches no key leaves ReasonText as it was.
void falsereason(std::string_view code);

}  // namespace rfid
