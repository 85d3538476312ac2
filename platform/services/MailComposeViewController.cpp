/*
 * A mail composer that only displays what the caller sets: recipients, subject, attachment names
 * and the body, with Cancel and Send buttons that report a result to the delegate. Each setter
 * stores its value and calls refresh. refresh updates the title and, once the view is loaded,
 * rebuilds ComposerView's rows, so values set before loadView appear when loadView calls refresh.
 * HTML bodies are parsed with libxml2 and flattened to plain text. A process-wide flag read
 * through canSend decides whether make returns a composer at all.
 */
#include "platform/services/MailComposeViewController.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <set>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/StringUtilities.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

namespace services {

namespace {

// The height of each field row; the separator is drawn in its last half point.
constexpr double kRowHeight = 44;
// The left margin of rows, separators and body, and the right margin of rows and body; separators
// run to the right edge.
constexpr double kInset = 15;

// Appends the text of `node`'s children as a reader sees it: blanks
// collapsed, a line break for br and around blocks.
void appendText(xmlNode* node, std::string& out) {
    // Elements that force a line break before and after their content; all other elements, such as
    // span or a, stay inline.
    static const std::set<std::string> kBlocks{"p",  "div", "li", "ul", "ol", "hr", "tr",
                                               "h1", "h2",  "h3", "h4", "h5", "h6", "table"};
    // Trailing spaces are dropped and at most one newline is added, so nested or adjacent blocks
    // never stack blank lines, and empty output gets no leading break.
    auto breakLine = [&out] {
        while (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        if (!out.empty() && out.back() != '\n') {
            out += '\n';
        }
    };
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE && child->content) {
            for (const char* c = reinterpret_cast<const char*>(child->content); *c; ++c) {
                // Each run of whitespace collapses to one space, with none at the start or after a
                // newline. "  Hello\n  world" becomes "Hello world".
                const bool blank = *c == ' ' || *c == '\n' || *c == '\t' || *c == '\r';
                if (!blank) {
                    out += *c;
                } else if (!out.empty() && out.back() != ' ' && out.back() != '\n') {
                    out += ' ';
                }
            }
        } else if (child->type == XML_ELEMENT_NODE) {
            const std::string name = reinterpret_cast<const char*>(child->name);
            // Unlike blocks, br always adds a newline, so "a<br><br>b" keeps its blank line as
            // "a\n\nb".
            if (name == "br") {
                while (!out.empty() && out.back() == ' ') {
                    out.pop_back();
                }
                out += '\n';
                continue;
            }
            const bool block = kBlocks.count(name) > 0;
            if (block) {
                breakLine();
            }
            // The walk recurses into every element, including blocks, while node types other than
            // text and element are skipped.
            appendText(child, out);
            if (block) {
                breakLine();
            }
        }
    }
}

// The text an HTML body shows.
std::string textOfHTML(const std::string& html) {
    // RECOVER accepts broken markup, NONET blocks network fetches, and NOERROR and NOWARNING
    // silence reports. The bytes are read as UTF-8.
    htmlDocPtr document = htmlReadMemory(
        html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
        HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (!document) {
        // When libxml2 returns no document, the raw markup is shown as it is.
        return html;
    }
    std::string text;
    if (xmlNode* root = xmlDocGetRootElement(document)) {
        appendText(root, text);
    }
    xmlFreeDoc(document);
    // Trimming removes the breaks that outer blocks leave at both ends.
    return foundation::trimWhitespaceAndNewlines(text);
}

// The composer's view: the bar below the status band, then one row per
// field, the attachments' names and the body filling the rest.
class ComposerView : public ui::View {
  public:
    ComposerView(const graphics::Rect& frame, std::shared_ptr<ui::NavigationBar> bar)
        : View(frame), bar_(std::move(bar)), body_(std::make_shared<ui::TextView>()) {
        setBackgroundColor(graphics::Color::whiteColor());
        // Read-only: the composer only displays the body.
        body_->setEditable(false);
        body_->setFont(ui::Font::systemFontOfSize(15));
    }

    // Puts the bar in (once the view is owned).
    void attachSubviews() { addSubview(bar_); }

    // Rows of "Name: value" lines, then the body's text.
    void show(const std::vector<std::string>& rows, const std::string& body) {
        // Old labels and separators are removed before new ones are made, so repeated calls never
        // pile up subviews.
        for (const auto& row : rows_) {
            row->removeFromSuperview();
        }
        for (const auto& line : lines_) {
            line->removeFromSuperview();
        }
        rows_.clear();
        lines_.clear();
        for (const auto& text : rows) {
            auto row = std::make_shared<ui::Label>();
            row->setFont(ui::Font::systemFontOfSize(15));
            row->setText(text);
            addSubview(row);
            rows_.push_back(row);
            auto line = std::make_shared<ui::View>();
            line->setBackgroundColor(graphics::Color::white(0.8));
            addSubview(line);
            lines_.push_back(line);
        }
        // The body comes last, below the rows.
        body_->removeFromSuperview();
        addSubview(body_);
        body_->setText(body);
        // Frames are set later, in layoutSubviews, from the current rows.
        setNeedsLayout();
    }

    void layoutSubviews() override {
        const auto b = bounds();
        // Rows start below the status bar when it is visible, and below the navigation bar in
        // every case.
        double y = ui::Application::shared().isStatusBarHidden() ? 0 : ui::Screen::kStatusBarHeight;
        bar_->setFrame({0, y, b.size.width, ui::NavigationBar::kHeight});
        y += ui::NavigationBar::kHeight;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            rows_[i]->setFrame({kInset, y, b.size.width - 2 * kInset, kRowHeight});
            lines_[i]->setFrame({kInset, y + kRowHeight - 0.5, b.size.width - kInset, 0.5});
            y += kRowHeight;
        }
        // The body starts 8 points below the last row. When the rows overflow, its height is
        // clamped: y = 400 in a 380-high view gives height 0, not -28.
        body_->setFrame(
            {kInset, y + 8, b.size.width - 2 * kInset, std::max(0.0, b.size.height - y - 8)});
    }

  private:
    std::shared_ptr<ui::NavigationBar> bar_;
    std::shared_ptr<ui::TextView> body_;
    std::vector<ui::Label::Ptr> rows_;
    std::vector<ui::View::Ptr> lines_;
};

// Allocated once and never freed. The lambda given to withReset sets the flag back to true.
bool& canSend() {
    static bool* const can =
        foundation::ProcessState::withReset(new bool(true), [](auto& state) { state = true; });
    return *can;
}

}  // namespace

bool MailComposeViewController::canSendMail() {
    return canSend();
}

void MailComposeViewController::setCanSendMail(bool can) {
    canSend() = can;
}

MailComposeViewController::Ptr MailComposeViewController::make() {
    // Callers must handle nullptr whenever sending has been turned off with setCanSendMail(false).
    return canSend() ? std::make_shared<MailComposeViewController>() : nullptr;
}

void MailComposeViewController::setToRecipients(std::vector<std::string> recipients) {
    to_ = std::move(recipients);
    refresh();
}

void MailComposeViewController::setCcRecipients(std::vector<std::string> recipients) {
    cc_ = std::move(recipients);
    refresh();
}

void MailComposeViewController::setBccRecipients(std::vector<std::string> recipients) {
    bcc_ = std::move(recipients);
    refresh();
}

void MailComposeViewController::setSubject(std::string subject) {
    subject_ = std::move(subject);
    refresh();
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    html_ = isHTML;
    refresh();
}

void MailComposeViewController::addAttachmentData(foundation::Data data, std::string mimeType,
                                                  std::string fileName) {
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
    refresh();
}

void MailComposeViewController::loadView() {
    // The button handlers capture only a weak pointer, so the navigation item that holds them does
    // not keep the controller alive. Once the controller is gone, a tap does nothing.
    std::weak_ptr<MailComposeViewController> weak =
        std::static_pointer_cast<MailComposeViewController>(shared_from_this());
    auto finisher = [weak](MailComposeResult result) {
        return [weak, result](ui::BarButtonItem&) {
            if (auto composer = weak.lock()) {
                composer->finish(result);
            }
        };
    };
    auto& item = navigationItem();
    item.setLeftBarButtonItem(ui::BarButtonItem::withTitle("Cancel", ui::BarButtonItemStyle::plain,
                                                           finisher(MailComposeResult::cancelled)));
    item.setRightBarButtonItem(ui::BarButtonItem::withTitle("Send", ui::BarButtonItemStyle::done,
                                                            finisher(MailComposeResult::sent)));
    auto bar = std::make_shared<ui::NavigationBar>();
    bar->setItems({navigationItemPtr()});
    auto view = std::make_shared<ComposerView>(ui::Screen::mainScreen().bounds(), bar);
    // Called after construction, because the comment on attachSubviews requires the view to be
    // owned first, which a constructor cannot ensure.
    view->attachSubviews();
    view->setAutoresizingMask(ui::Autoresizing::flexibleWidth | ui::Autoresizing::flexibleHeight);
    setView(view);
    // Fills the rows from values that were set before the view loaded.
    refresh();
}

void MailComposeViewController::refresh() {
    // The title follows the subject even before the view loads.
    setTitle(subject_.empty() ? "New Message" : subject_);
    if (!isViewLoaded()) {
        return;
    }
    // The To row always appears, even when empty. Cc and Bcc appear only when non-empty, and each
    // attachment gets its own row after Subject. To {"a@x", "b@x"} gives "To: a@x, b@x".
    std::vector<std::string> rows{"To: " + foundation::join(to_, ", ")};
    if (!cc_.empty()) {
        rows.push_back("Cc: " + foundation::join(cc_, ", "));
    }
    if (!bcc_.empty()) {
        rows.push_back("Bcc: " + foundation::join(bcc_, ", "));
    }
    rows.push_back("Subject: " + subject_);
    for (const auto& attachment : attachments_) {
        rows.push_back("Attachment: " + attachment.fileName);
    }
    // An HTML body is parsed again on every refresh.
    std::static_pointer_cast<ComposerView>(view())->show(rows, html_ ? textOfHTML(body_) : body_);
}

void MailComposeViewController::finish(MailComposeResult result,
                                       std::optional<foundation::Error> error) {
    // The strong reference keeps *this alive while the delegate runs, even if the delegate
    // releases the controller.
    auto keep = shared_from_this();
    if (auto d = mailComposeDelegate()) {
        d->mailComposeControllerDidFinish(*this, result, error);
    }
}

}  // namespace services
