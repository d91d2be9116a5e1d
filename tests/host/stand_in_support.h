// A small app of the tests' own for the stand-in, and a fixture that gives
// every test a fresh stand-in on a temporary data root.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "inkview/host.h"

namespace stand_in_test {

struct event {
    int type, par1;
    bool operator==(const event& o) const { return type == o.type && par1 == o.par1; }
};

// What the test app saw, and what it does on a key press.
struct app_record {
    std::vector<event> events;
    // Nesting depth of handler calls when each event came in.
    std::vector<int> depth_at;
    std::function<void(int code)> on_press;
    std::function<void()> on_show;
    int depth = 0;
};

app_record& app();
int app_handler(int type, int par1, int par2);

class StandIn : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the test app without a front end: 21 and 23 are delivered and
    // the app stays running.
    void start_app();
    std::filesystem::path root;
    ivhost::options opt;
};

// Pixel access on the image and the panel.
uint8_t img(int x, int y);
uint8_t pan(int x, int y);
// Number of image pixels in [x, x+w) x [y, y+h) darker than 128.
int dark_pixels(const uint8_t* buf, int x, int y, int w, int h);

}  // namespace stand_in_test
