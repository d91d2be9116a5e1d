// A game the test plays through the front-end core, in English, with its
// data folder of its own, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "inkview/host.h"

class game_fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quarn-frontend-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        opt.root = root.string();
        opt.has_language = true;
        opt.language = "en";
    }
    void TearDown() override {
        ivhost::kill_app();
        ivhost::set_observer(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::filesystem::path root;
    ivhost::options opt;
};
