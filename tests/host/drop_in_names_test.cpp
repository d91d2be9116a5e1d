// The drop-in reads the reader's binary only through app/app_view.h: the
// binary must export exactly its functions, by their C names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/app_view.h"

namespace {

// Name and address come from the same token, so an entry cannot pair one function's name with
// another's address.
#define VIEW_FUNCTION(f) \
    { #f, reinterpret_cast < const void*>(&f) }
// Kept by hand: the tests compare against this table, not the header, so a new view function needs
// an entry here too.
const struct {
    const char* name;
    const void* address;
} view_functions[] = {
    VIEW_FUNCTION(quarn_read_view),
    VIEW_FUNCTION(quarn_reset_to_load_state),
};
#undef VIEW_FUNCTION

TEST(DropIn, ExportListNamesExactlyTheViewFunctions) {
    std::ifstream in(QUARN_APP_EXPORTS);
    ASSERT_TRUE(in) << QUARN_APP_EXPORTS;
    std::stringstream text;
    text << in.rdbuf();
    // The names between the braces, comments left out.
    const std::string body =
        std::regex_replace(text.str(), std::regex(R"(/\*[\s\S]*?\*/)"), std::string());
    std::set<std::string> listed;
    // Only an identifier followed by a semicolon counts, so a label ending in a colon is passed
    // over.
    const std::regex name(R"(([A-Za-z_][A-Za-z0-9_]*)\s*;)");
    for (std::sregex_iterator it(body.begin(), body.end(), name), end; it != end; ++it)
        listed.insert((*it)[1]);
    std::set<std::string> declared;
    for (auto& f : view_functions) declared.insert(f.name);
    EXPECT_EQ(listed, declared);
}

TEST(DropIn, NamesResolveToTheViewFunctions) {
    // dlsym finds a symbol of the running program only if it is exported dynamically; otherwise it
    // gives null, which differs from the address.
    for (auto& f : view_functions) EXPECT_EQ(dlsym(RTLD_DEFAULT, f.name), f.address) << f.name;
}

TEST(DropIn, ViewOfAnotherSizeIsRefusedAndLeftAlone) {
    quarn_view view;
    // A marker value: a refused call that still wrote to cols would change it.
    view.cols = -7;
    EXPECT_EQ(quarn_read_view(&view, sizeof view - 4, 0), -1);
    EXPECT_EQ(quarn_read_view(&view, sizeof view + 4, 0), -1);
    EXPECT_EQ(view.cols, -7);
    EXPECT_EQ(quarn_read_view(nullptr, sizeof view, 0), -1);
    EXPECT_EQ(quarn_read_view(&view, sizeof view, 0), 0);
    EXPECT_EQ(view.difficulty_count, 4);
}

}  // namespace
