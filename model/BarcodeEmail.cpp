/*
 * Builds a history export as an e-mail, with an HTML body and a CSV attachment. make() loads every
 * Action and Classification from the store and opens both writers, addBarcode() appends one code
 * to each, and mailerWithSubject() closes the HTML, hands both to a mail composer and releases the
 * writers. After that, or after cleanup(), addBarcode() and mailerWithSubject() do nothing. The
 * object holds itself through self_ until the composer reports back.
 */
#include "model/BarcodeEmail.h"

#include <algorithm>
#include <string_view>

#include "model/Classifier.h"
#include "model/symbology/SymbologyNames.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/ui/AlertView.h"

namespace {

// The reader library's page for the phone.
constexpr const char* kReaderLibraryPage = "http://zbar.example.org/iphone";

// Scanned data and titles are not trusted: a field that a spreadsheet would
// take for a formula gets a leading apostrophe, which makes it plain text.
// Importers trim leading blanks, so the first character after them counts.
std::string spreadsheetText(const std::string& text) {
    // Leading spaces, tabs and line breaks are skipped, so "  =1+1" becomes "'  =1+1", while "1-2"
    // stays as it is because only the first character after the blanks counts.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos &&
        std::string_view("=+-@").find(text[first]) != std::string_view::npos) {
        return "'" + text;
    }
    return text;
}

// A string inside a formula: its double quotes are doubled.
std::string formulaString(const std::string& text) {
    // Each double quote is written twice, so the text a"b comes out as "a""b" and cannot end the
    // formula string early.
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

}  // namespace

// Returns nullptr when a store fetch or the XML writer fails, so no half-built email is handed
// out.
std::shared_ptr<BarcodeEmail> BarcodeEmail::make(store::Context& context,
                                                 const std::string& intro) {
    auto actions = Action::actionsInContext(context);
    auto classes = Classification::classesInContext(context);
    auto html = XMLWriter::make();
    if (!actions || !classes || !html) {
        return nullptr;
    }
    std::shared_ptr<BarcodeEmail> email(new BarcodeEmail());
    email->allActions_ = std::move(*actions);
    email->allClasses_ = std::move(*classes);
    email->html_ = std::move(html);
    email->csv_ = std::make_unique<CSVWriter>(email->allActions_.size() + 4);
    email->htmlDate_ = std::make_unique<foundation::DateFormatter>();
    email->htmlDate_->setDateStyle(foundation::DateFormatter::Style::Long);
    email->htmlDate_->setTimeStyle(foundation::DateFormatter::Style::Short);
    email->csvDate_ = std::make_unique<foundation::DateFormatter>();
    // The quoted slashes, space and colons are literal separators, giving year/month/day and
    // 24-hour time in one column; the "Z" formatter puts the zone offset in a column of its own.
    email->csvDate_->setDateFormat("yyyy'/'MM'/'dd' 'HH':'mm':'ss");
    email->csvTZ_ = std::make_unique<foundation::DateFormatter>();
    email->csvTZ_->setDateFormat("Z");
    // The html and body elements stay open for each addBarcode() and are closed only at endHTML().
    email->startHTML(intro);
    email->csv_->setHeaderColumns(
        {"Symbology", "Data", "Date", "Time Zone", "Description", "Links"});
    return email;
}

BarcodeEmail::~BarcodeEmail() {
    cleanup();
}

void BarcodeEmail::startHTML(const std::string& intro) {
    if (!html_) {
        return;
    }
    html_->startDocument();
    html_->startElement("html");
    html_->startElement("body");
    html_->startElement("p");
    html_->writeText(intro);
    html_->writeText(" I scanned with ");
    html_->startElement("a");
    html_->writeAttribute("href", kReaderLibraryPage);
    html_->writeText("ZBar");
    html_->endElement();
    html_->writeText(" on my iPhone.");
    html_->endElement();
}

void BarcodeEmail::endHTML() {
    if (!html_) {
        return;
    }
    html_->writeEmptyElement("hr");
    html_->endDocument();
}

// Fills both outputs in step: the HTML gets a paragraph and a list of links, the CSV one row whose
// fixed fields come first and whose link cells follow in Action order.
void BarcodeEmail::addBarcode(Barcode& barcode) {
    if (!html_ || !csv_) {
        return;
    }
    std::vector<std::string> row;
    row.reserve(allActions_.size() + 4);
    const std::string symbology = SymbologyNames::nameForType(barcode.type());
    const std::string data = barcode.data();
    const std::string name = barcode.name();
    const foundation::Date date = barcode.date();

    html_->writeEmptyElement("hr");
    html_->startElement("p");
    html_->writeAttribute("style", "padding: .25em");
    if (!name.empty()) {
        html_->writeText(name);
        html_->writeEmptyElement("br");
    }
    html_->writeText(symbology);
    row.push_back(symbology);
    html_->writeText(": ");
    html_->writeText(data);
    // The spreadsheet guard applies to the CSV cells only; the HTML gets the text as scanned.
    row.push_back(spreadsheetText(data));
    html_->writeEmptyElement("br");
    html_->startElement("span");
    html_->writeAttribute("style", "font-size: small");
    html_->writeText("scanned on: ");
    html_->writeText(htmlDate_->stringFromDate(date));
    html_->endElement();
    html_->endElement();
    row.push_back(csvDate_->stringFromDate(date));
    row.push_back(csvTZ_->stringFromDate(date));
    row.push_back(spreadsheetText(name));

    html_->startElement("ul");
    const auto classification =
        Classifier::sharedClassifier().classifyBarcode(barcode.type(), data);
    // A code the classifier returns nothing for gets an empty list and no link cells.
    if (classification) {
        for (const auto& action : allActions_) {
            // The Action's link takes the value of its first Classification, in
            // Classification order, that the code has a value for.
            const auto bound = action->classes();
            // Walking allClasses_ rather than the Action's own classes sets the precedence: if an
            // Action is bound to B and A and allClasses_ lists A first, A's value wins when the
            // code has both.
            for (const auto& cls : allClasses_) {
                const bool belongs = std::any_of(bound.begin(), bound.end(), [&](const auto& b) {
                    return b->objectID() == cls->objectID();
                });
                const auto value =
                    belongs ? classification->find(cls->name()) : classification->end();
                if (value != classification->end()) {
                    addAction(*action, value->second, row);
                    break;
                }
            }
        }
    }
    html_->endElement();
    csv_->writeRowWithColumns(row);
}

void BarcodeEmail::addAction(Action& action, const std::string& value,
                             std::vector<std::string>& columns) {
    if (!html_) {
        return;
    }
    const std::string link = action.url() + foundation::addingPercentEscapes(value);
    const std::string title = action.name();
    html_->startElement("li");
    html_->startElement("a");
    html_->writeAttribute("href", link);
    html_->writeText(title);
    html_->endElement();
    html_->endElement();
    // Both arguments of the HYPERLINK formula go through formulaString, so quotes in the link or
    // the title stay inside their strings.
    columns.push_back("=HYPERLINK(" + formulaString(link) + "," + formulaString(title) + ")");
}

services::MailComposeViewController::Ptr BarcodeEmail::mailerWithSubject(
    const std::string& subject) {
    if (!html_ || !csv_) {
        return nullptr;
    }
    endHTML();
    auto mailer = services::MailComposeViewController::make();
    if (mailer) {
        // The self-reference keeps this email alive while the composer is up;
        // mailComposeControllerDidFinish lets go of it.
        self_ = shared_from_this();
        mailer->setMailComposeDelegate(self_);
        mailer->setSubject(subject);
        mailer->setMessageBody(html_->buffer().value_or(""), true);
        mailer->addAttachmentData(csv_->data().value_or(foundation::Data{}),
                                  "application/octet-stream", "barcodes.csv");
    }
    // The writers are released once their output is in the mailer, so a second call returns
    // nullptr.
    cleanup();
    return mailer;
}

void BarcodeEmail::mailComposeControllerDidFinish(services::MailComposeViewController& controller,
                                                  services::MailComposeResult result,
                                                  const std::optional<foundation::Error>& error) {
    controller.setMailComposeDelegate({});
    controller.dismissModalViewController(true);
    if (result == services::MailComposeResult::failed) {
        auto alert = ui::AlertView::make(error ? error->localizedDescription : "",
                                         error ? error->localizedFailureReason : "", {}, "Dismiss");
        alert->show();
    }
    // Moving self_ into a local empties the member first; if that was the last reference, the
    // object is destroyed at the closing brace, after the member has been cleared.
    auto last = std::move(self_);
}

void BarcodeEmail::cleanup() {
    allActions_.clear();
    allClasses_.clear();
    htmlDate_.reset();
    csvDate_.reset();
    csvTZ_.reset();
    html_.reset();
    csv_.reset();
}
