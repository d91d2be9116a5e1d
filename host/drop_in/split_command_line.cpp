#include "split_command_line.h"

namespace quarn_sim {

bool split_command_line(const std::string& line, std::vector<std::string>* words,
                        std::string* error) {
    words->clear();
    std::string w;
    bool in_word = false;
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                w += c;
        } else if (c == '\\' && (quote == 0 || (i + 1 < line.size() &&
                                                (line[i + 1] == '"' || line[i + 1] == '\\')))) {
            if (i + 1 == line.size()) {
                *error = "a backslash at the end";
                return false;
            }
            w += line[++i];
            in_word = true;
        } else if (quote == '"') {
            if (c == '"')
                quote = 0;
            else
                w += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            in_word = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (in_word) words->push_back(w);
            w.clear();
            in_word = false;
        } else {
            w += c;
            in_word = true;
        }
    }
    if (quote) {
        *error = std::string("unclosed ") + quote;
        return false;
    }
    if (in_word) words->push_back(w);
    return true;
}

}  // namespace quarn_sim
