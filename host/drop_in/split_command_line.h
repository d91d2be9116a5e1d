// The drop-in's command line, held in one string (QUARN_SIM_ARGS).
#pragma once

#include <string>
#include <vector>

namespace quarn_sim {

// Splits it into words as a shell would, without expanding anything:
// blanks separate words, '...' keeps everything, "..." and backslash
// escape. False on an open quote.
bool split_command_line(const std::string& line, std::vector<std::string>* words,
                        std::string* error);

}  // namespace quarn_sim
