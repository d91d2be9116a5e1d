// The runner's own small test app (see test_app.cpp).
#pragma once

#include <string>

namespace test_app {

int handler(int type, int par1, int par2);
void write_state(std::string& out);
void on_load();

}  // namespace test_app
