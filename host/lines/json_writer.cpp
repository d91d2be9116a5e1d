#include "json_writer.h"

#include <cstdio>

#include "inkview/utf8.h"

namespace json {

void string(std::string& out, const char* s) {
    if (!s) {
        out += "null";
        return;
    }
    string(out, std::string(s));
}

void string(std::string& out, const std::string& s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const auto* u = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        const uint32_t cp = ivhost::utf8_next(u, s.size(), &i);
        if (cp == ivhost::replacement_char && i - at == 1) {
            out += "\\ufffd";
        } else if (cp == '"') {
            out += "\\\"";
        } else if (cp == '\\') {
            out += "\\\\";
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20) {
            out += "\\u00";
            out += hex[cp >> 4];
            out += hex[cp & 15];
        } else {
            out.append(s, at, i - at);
        }
    }
    out += '"';
}

void separate(std::string& out) {
    if (!out.empty() && out.back() != '{' && out.back() != '[') out += ',';
}

void name(std::string& out, const char* n) {
    separate(out);
    string(out, n);
    out += ':';
}

void field(std::string& out, const char* n, int64_t v) {
    name(out, n);
    out += std::to_string(v);
}

void decimal_field(std::string& out, const char* n, double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    name(out, n);
    out += text;
}

void text_field(std::string& out, const char* n, const char* s) {
    name(out, n);
    string(out, s);
}

void text_field(std::string& out, const char* n, const std::string& s) {
    name(out, n);
    string(out, s);
}

void array_field(std::string& out, const char* n, const int32_t* v, int count) {
    name(out, n);
    out += '[';
    for (int i = 0; i < count; ++i) {
        separate(out);
        out += std::to_string(v[i]);
    }
    out += ']';
}

void array_field(std::string& out, const char* n, std::initializer_list<int32_t> v) {
    array_field(out, n, v.begin(), int(v.size()));
}

}  // namespace json
