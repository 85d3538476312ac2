/*
 * Checks that mail() fills a composer through the caller's block and has the screen's parent
 * present it, that finishing it dismisses it back to the screen, and that nothing is filled or
 * shown when mail cannot be sent.
 */
#include <gtest/gtest.h>

#include "app/MailComposerController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

using services::MailComposeViewController;

TEST(MailComposerController, ItsParentPresentsTheFilledComposerAndDismissesItWhenDone) {
    // The test moves this clock itself, and the half-second steps below give the presentation and
    // the dismissal time to finish before the checks.
    foundation::ManualClock clock;
    auto screen = std::make_shared<MailComposerController>();
    auto navigation = ui::NavigationController::withRootViewController(screen);
    auto window = ui::Window::make();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();

    screen->mail([](MailComposeViewController& composer) {
        composer.setSubject("Hello");
        composer.setToRecipients({"a@example.com"});
    });
    auto composer =
        std::dynamic_pointer_cast<MailComposeViewController>(navigation->presentedViewController());
    ASSERT_TRUE(composer);
    // The composer hangs off the navigation controller, not off the screen that asked for it.
    EXPECT_EQ(composer->presentingViewController(), navigation);
    EXPECT_EQ(composer->subject(), "Hello");
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{"a@example.com"});
    clock.advance(0.5);

    composer->finish(services::MailComposeResult::sent);
    clock.advance(0.5);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(window->topViewController(), screen);
}

TEST(MailComposerController, PresentsNothingWhenMailCannotBeSent) {
    foundation::ManualClock clock;
    auto screen = std::make_shared<MailComposerController>();
    auto window = ui::Window::make();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // The switch is process-wide, so it is put back to true straight after the call and before the
    // checks, leaving mail sendable for later tests.
    MailComposeViewController::setCanSendMail(false);
    bool filled = false;
    screen->mail([&](MailComposeViewController&) { filled = true; });
    MailComposeViewController::setCanSendMail(true);
    EXPECT_FALSE(filled);
    EXPECT_FALSE(screen->presentedViewController());
}

}  // namespace
