#include "help_text.h"

namespace frontend {

std::string wrapped(const std::string& lead, const std::string& text, size_t indent) {
    constexpr size_t columns = 79;
    std::string out = lead, line;
    const size_t nl = lead.rfind('\n');
    size_t at = nl == std::string::npos ? lead.size() : lead.size() - nl - 1;
    for (size_t i = 0; i < text.size();) {
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(i, end - i);
        if (!line.empty() && at + 1 + word.size() > columns) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
            at = indent;
        }
        at += (line.empty() ? 0 : 1) + word.size();
        line += (line.empty() ? "" : " ") + word;
        i = end + 1;
    }
    return out + line + "\n";
}

}  // namespace frontend
