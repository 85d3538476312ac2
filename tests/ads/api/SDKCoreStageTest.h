#pragma once

// A fixture for ads served end to end on loopback: the ad server stands in for
// the SDK-core page, and the active application shows its root controller in
// the key window.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/api/GADAdSize.h"
#include "ads/api/GADBannerView.h"
#include "ads/api/GADRequest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AdServer.h"
#include "tests/support/WindowFixture.h"

class SDKCoreStageTest : public testing::Test {
  protected:
    void SetUp() override {
        server.useAsSDKCoreServer();
        ui::Application::shared().becomeActive();
        testing_support::showInKeyWindow(window, root);
    }
    void TearDown() override { foundation::RunLoop::main().runUntilIdle(); }

    // A banner of unit "unit-1" in `parent`, below the status bar and whole
    // on screen, that asked for an ad.
    std::shared_ptr<GADBannerView> showBanner(GADAdSize size, const ui::View::Ptr& parent) {
        auto banner = GADBannerView::makeWithAdSize(size, {0, 100});
        banner->setAdUnitID(std::string("unit-1"));
        banner->setRootViewController(root);
        parent->addSubview(banner);
        banner->loadRequest(GADRequest::request());
        return banner;
    }

    testing_support::AdServer server;
    ui::ViewController::Ptr root = std::make_shared<ui::ViewController>();
    ui::Window::Ptr window = ui::Window::make();
};
