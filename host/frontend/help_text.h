// The help texts' one way of laying out a described item.
#pragma once

#include <cstddef>
#include <string>

namespace frontend {

// `text` after `lead` (whose last line starts the first line), wrapped at
// word ends to 79 columns, the lines after it indented by `indent`.
std::string wrapped(const std::string& lead, const std::string& text, size_t indent);

}  // namespace frontend
