// JSON text for the tools that print reports: a string as a quoted JSON
// string, with control characters escaped and bytes that are not UTF-8
// written as U+FFFD, so the output always parses.
#pragma once

#include <string>
#include <string_view>

namespace eng {

std::string jsonQuoted(std::string_view text);

}  // namespace eng
