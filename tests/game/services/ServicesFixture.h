/*
 * Base for the service tests that keeps process-wide state from leaking between them: the shared
 * preference store, the values held by Utils and the static countGame are reset both before and
 * after a test.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/persistence/Utils.h"
#include "game/services/MasterAdsController.h"

// A fresh save in a temporary folder for every test, and a pacing clock the test moves by hand.
class ServicesTest : public testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        // The process id separates test programs running at the same time, the counter separates
        // tests within one.
        folder = std::filesystem::temp_directory_path() /
                 ("tilefall-services-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        tf::PreferenceStore::Close();
        ASSERT_TRUE(tf::PreferenceStore::Open(folder).persistent());
        Utils::ResetToDefaults();
        MasterAdsController::countGame = 0;
    }
    void TearDown() override {
        // The store is closed before its folder is deleted.
        tf::PreferenceStore::Close();
        Utils::ResetToDefaults();
        MasterAdsController::countGame = 0;
        std::error_code ec;
        // With an error code, a failed removal does not throw.
        std::filesystem::remove_all(folder, ec);
    }
    static tf::PreferenceStore& Store() { return tf::PreferenceStore::Shared(); }
    static std::string Stamp() { return Store().GetString(MasterAdsController::kStampKey); }

    std::filesystem::path folder;
    double now = 1000.0;  // seconds of the pacing clock
};
