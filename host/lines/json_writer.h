// The one JSON writer of the host programs: quarn-sim's lines, the window's
// trace and the choices the window and the page offer. Each call appends to
// a string; a member or an element gets its comma unless it is the first
// in its object or array, so a caller writes members in order and nothing
// else.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace json {

// Quoted and escaped; malformed UTF-8 becomes U+FFFD so the text stays
// valid JSON; null gives null.
void string(std::string& out, const char* s);
void string(std::string& out, const std::string& s);

// A comma unless out is empty or ends an opening '{' or '['.
void separate(std::string& out);
// A member's name: separate, then "name":.
void name(std::string& out, const char* n);

void field(std::string& out, const char* n, int64_t v);
// A number as %g gives it (finite values only).
void decimal_field(std::string& out, const char* n, double v);
void text_field(std::string& out, const char* n, const char* s);
void text_field(std::string& out, const char* n, const std::string& s);
void array_field(std::string& out, const char* n, const int32_t* v, int count);
void array_field(std::string& out, const char* n, std::initializer_list<int32_t> v);

}  // namespace json
