#include "stand_in_support.h"

#include <cstdlib>

namespace stand_in_test {

app_record& app() {
    static app_record r;
    return r;
}

int app_handler(int type, int par1, int) {
    app_record& a = app();
    a.events.push_back({type, par1});
    // Stored before the depth is raised: an outer event records 0, and one delivered while its
    // callback still runs records 1.
    a.depth_at.push_back(a.depth);
    ++a.depth;
    if (type == EVT_KEY_PRESS && a.on_press) a.on_press(par1);
    if (type == EVT_SHOW && a.on_show) a.on_show();
    --a.depth;
    return type == EVT_KEY_PRESS || type == EVT_KEY_RELEASE || type == EVT_KEY_REPEAT;
}

void StandIn::SetUp() {
    char tmpl[] = "/tmp/quarn-host-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    opt = ivhost::options{};
    opt.root = root.string();
    ivhost::set_observer(nullptr);
    ivhost::set_front_end(nullptr);
    ivhost::reset(opt);
    app() = app_record{};
}

void StandIn::TearDown() {
    // The app is ended before its data folder is removed.
    ivhost::kill_app();
    ivhost::set_observer(nullptr);
    ivhost::set_front_end(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void StandIn::start_app() {
    InkViewMain(app_handler);
    ASSERT_TRUE(ivhost::app_running());
}

uint8_t img(int x, int y) {
    return ivhost::image()[size_t(y) * ivhost::width() + x];
}
uint8_t pan(int x, int y) {
    return ivhost::panel()[size_t(y) * ivhost::width() + x];
}

int dark_pixels(const uint8_t* buf, int x, int y, int w, int h) {
    const size_t stride = size_t(ivhost::width());
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (buf[size_t(j) * stride + i] < 128) ++n;
    return n;
}

}  // namespace stand_in_test
