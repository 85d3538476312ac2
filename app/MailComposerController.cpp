/*
 * Presents a mail composer that the caller fills in, from the parent screen or from this screen
 * itself, acts as the composer's delegate, and dismisses it when the user finishes.
 */
#include "app/MailComposerController.h"

#include "platform/foundation/Log.h"

void MailComposerController::mail(const Fill& fill) {
    auto composer = services::MailComposeViewController::make();
    // A null composer means the device cannot send mail; the call only logs and returns.
    if (!composer) {
        foundation::Log::write("MailComposerController", "mail cannot be sent");
        return;
    }
    // Set before `fill`, so `fill` may replace the delegate.
    composer->setMailComposeDelegate(
        std::dynamic_pointer_cast<MailComposerController>(shared_from_this()));
    if (fill) {
        fill(*composer);
    }
    presenter()->presentModalViewController(composer, true);
}

void MailComposerController::mailComposeControllerDidFinish(
    services::MailComposeViewController&, services::MailComposeResult,
    const std::optional<foundation::Error>&) {
    // Dismisses from the same presenter that mail() used.
    presenter()->dismissModalViewController(true);
}

ui::ViewController::Ptr MailComposerController::presenter() {
    if (auto parent = parentViewController()) {
        return parent;
    }
    return std::static_pointer_cast<ui::ViewController>(shared_from_this());
}
