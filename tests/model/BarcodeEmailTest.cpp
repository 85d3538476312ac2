/*
 * Checks the exporter that turns barcodes into an HTML mail body plus a CSV attachment and hands
 * both to a mail composer. The fixture fixes the ICU default time zone and locale so rendered
 * times never vary, opens a store context holding the default Actions and Classifications, and
 * records each composer so TearDown can finish any left open. Most tests build Barcode objects
 * with code(), pass them through mail(), which adds them in order and asks for a composer, then
 * compare the body or parse the attachment with readRFC4180. The last two tests cover how long the
 * exporter lives beside its composer, and what happens when mail cannot be sent.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "model/Action.h"
#include "model/Barcode.h"
#include "model/BarcodeEmail.h"
#include "model/BarcodeStore.h"
#include "model/DefaultTables.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/AlertCenter.h"
#include "platform/ui/Window.h"
#include "tests/model/RFC4180Reader.h"

namespace {

using services::MailComposeResult;
using services::MailComposeViewController;

// Passed straight to Barcode::setType; the expected output labels them "EAN-13" and "QR-Code".
constexpr int kEAN13 = 13;
constexpr int kQRCode = 64;
// 2023-11-14 23:13:20 in Berlin (+0100).
constexpr double kWinter = 1700000000.0;
// 2023-06-29 02:53:20 in Berlin (+0200).
constexpr double kSummer = 1688000000.0;

// A fresh store with the default Actions and Classifications, in Berlin
// with an American locale so that dates are fixed.
class BarcodeEmailTest : public testing::Test {
  protected:
    // The current ICU zone and locale are saved before being replaced so TearDown can restore them
    // for later tests. If the context fails to open, ASSERT_TRUE returns from SetUp and the test
    // body is skipped. The alert center is reset so an alert left by an earlier test is not
    // counted.
    void SetUp() override {
        // createDefault returns a zone the caller owns, so the unique_ptr takes it and deletes it.
        savedZone_.reset(icu::TimeZone::createDefault());
        savedLocale_ = icu::Locale::getDefault();
        // adoptDefault takes ownership of the newly created zone, so nothing here deletes it.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Europe/Berlin"));
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        foundation::Error error;
        // On failure the context is null and the reason is in error, which the assertion prints.
        context_ = BarcodeStore::openContext(BarcodeStore::storePath(), &error);
        ASSERT_TRUE(context_) << error.localizedDescription;
        clock_.advance(0.2);
        ui::AlertCenter::shared().reset();
    }
    // A composer whose delegate is still set has not finished yet. Finishing it as cancelled
    // clears the delegate and lets the exporter go, as the lifetime test checks. setDefault copies
    // the saved zone, so savedZone_ keeps and frees its own copy.
    void TearDown() override {
        // An open composer keeps its exporter: close every one.
        for (const auto& mailer : mailers_) {
            if (mailer->mailComposeDelegate()) {
                mailer->finish(MailComposeResult::cancelled);
            }
        }
        icu::TimeZone::setDefault(*savedZone_);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedLocale_, status);
    }

    // Inserts a Barcode into the fixture's context and fills every attribute. date is in seconds
    // since 1970, and name defaults to empty, which the tests read as "no description".
    std::shared_ptr<Barcode> code(int type, const std::string& data, double date,
                                  const std::string& name = "") {
        auto barcode = context_->insertNewObject<Barcode>("Barcode");
        barcode->setType(type);
        barcode->setData(data);
        barcode->setDate(foundation::Date::fromTimeIntervalSince1970(date));
        barcode->setName(name);
        return barcode;
    }

    // Exports the codes in order; the composer holds what was sent.
    MailComposeViewController::Ptr mail(const std::vector<std::shared_ptr<Barcode>>& codes) {
        // A null exporter records a failure but does not stop the test here. The helper returns
        // nullptr instead, so the caller's ASSERT_TRUE(mailer) ends the test. Only a non-null
        // composer goes into mailers_.
        auto email = BarcodeEmail::make(*context_, "These are the barcodes");
        EXPECT_TRUE(email);
        if (!email) {
            return nullptr;
        }
        for (const auto& barcode : codes) {
            email->addBarcode(*barcode);
        }
        auto mailer = email->mailerWithSubject("Barcodes");
        if (mailer) {
            mailers_.push_back(mailer);
        }
        return mailer;
    }

    // Reads the bytes of the first attachment as a string. at(0) throws if there is no attachment.
    static std::string csv(const MailComposeViewController& mailer) {
        const auto& data = mailer.attachments().at(0).data;
        return std::string(data.begin(), data.end());
    }

    // Declared first, so the manual clock is built before the context and destroyed after
    // everything else in the fixture.
    foundation::ManualClock clock_;
    std::shared_ptr<store::Context> context_;
    // Every composer mail() returned, so TearDown can finish those still open.
    std::vector<MailComposeViewController::Ptr> mailers_;
    std::unique_ptr<icu::TimeZone> savedZone_;
    icu::Locale savedLocale_;
};

// Every expected body starts with this prefix, which embeds the intro text given to
// BarcodeEmail::make.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html><body><p>These are the barcodes I scanned "
    "with <a href=\"http://zbar.example.org/iphone\">ZBar</a> on my iPhone.</p>";
// Six named columns followed by eight empty ones, fourteen fields in all. That is the width every
// data row is padded to.
const std::string kHeader =
    "\"Symbology\",\"Data\",\"Date\",\"Time Zone\",\"Description\",\"Links\",,,,,,,,";

// Exports two codes. The unnamed EAN-13 code gets one link for each of the first six
// DefaultActions, with the ISBN appended. The named QR code shows its name above its data and gets
// a single "Open URL" link. The test checks subject, HTML mode, the single attachment's name and
// MIME type, then the exact body and CSV.
TEST_F(BarcodeEmailTest, WritesTheBodyAndTheAttachmentOfAHistory) {
    const std::string isbn = "9780201633610";
    auto mailer = mail({code(kEAN13, isbn, kWinter),
                        code(kQRCode, "http://example.com/p?x=1&y=\"q\"", kSummer, "My page")});
    ASSERT_TRUE(mailer);
    EXPECT_EQ(mailer->subject(), "Barcodes");
    EXPECT_TRUE(mailer->isHTML());
    ASSERT_EQ(mailer->attachments().size(), 1u);
    EXPECT_EQ(mailer->attachments()[0].fileName, "barcodes.csv");
    EXPECT_EQ(mailer->attachments()[0].mimeType, "application/octet-stream");

    // The six GTIN-13 searches, in Action order.
    std::string searchItems;
    std::string searchFields;
    // Builds the expected links two ways. In the body, & in an href becomes &amp;. In the CSV,
    // each link is a quoted HYPERLINK formula with its inner quotes doubled, so url u and name n
    // give ,"=HYPERLINK(""u"",""n"")".
    for (int i = 0; i < 6; ++i) {
        const std::string url = DefaultActions[i].url + isbn;
        const std::string name = DefaultActions[i].name;
        std::string escaped;
        for (char c : url) {
            escaped += c == '&' ? std::string("&amp;") : std::string(1, c);
        }
        searchItems += "<li><a href=\"" + escaped + "\">" + name + "</a></li>";
        searchFields += ",\"=HYPERLINK(\"\"" + url + "\"\",\"\"" + name + "\"\")\"";
    }
    // The quote in the QR data shows as &quot; in the visible text but as %22 in the href, so the
    // link URL is percent-encoded while the text is entity-escaped.
    EXPECT_EQ(mailer->messageBody(),
              kHead +
                  "<hr></hr><p style=\"padding: .25em\">EAN-13: 9780201633610<br></br>"
                  "<span style=\"font-size: small\">scanned on: November 14, 2023 at 11:13\u202fPM"
                  "</span></p><ul>" +
                  searchItems +
                  "</ul>"
                  "<hr></hr><p style=\"padding: .25em\">My page<br></br>QR-Code: "
                  "http://example.com/p?x=1&amp;y=&quot;q&quot;<br></br>"
                  "<span style=\"font-size: small\">scanned on: June 29, 2023 at 2:53\u202fAM"
                  "</span></p><ul><li><a href=\"http://example.com/p?x=1&amp;y=%22q%22\">Open "
                  "URL</a></li></ul>"
                  "<hr></hr></body></html>\n");
    // 14 columns: the Actions plus 4; rows shorter than that are padded.
    EXPECT_EQ(csv(*mailer),
              kHeader + "\r\n" + "\"EAN-13\",\"9780201633610\",\"2023/11/14 23:13:20\",\"+0100\"," +
                  searchFields + ",,," + "\r\n" +
                  "\"QR-Code\",\"http://example.com/p?x=1&y=\"\"q\"\"\",\"2023/06/29 02:53:20\","
                  "\"+0200\",\"My page\","
                  "\"=HYPERLINK(\"\"http://example.com/p?x=1&y=%22q%22\"\",\"\"Open URL\"\")\""
                  ",,,,,,,,");
}

// Without barcodes the body is just the prefix and a closing rule. The CSV is the header alone,
// with no line ending after it.
TEST_F(BarcodeEmailTest, AnEmptyHistoryGivesTheIntroAndAHeaderOnly) {
    auto mailer = mail({});
    ASSERT_TRUE(mailer);
    EXPECT_EQ(mailer->messageBody(), kHead + "<hr></hr></body></html>\n");
    EXPECT_EQ(csv(*mailer), kHeader);
}

// Each case's data and name go through the export and come back through an RFC 4180 parser.
// Quotes, commas, line breaks and non-ASCII text must round-trip. A field whose first non-blank
// character is =, +, - or @ must come back with a leading apostrophe, even after a tab, CR, LF or
// space. A sign later in the text is left alone.
TEST_F(BarcodeEmailTest, ReadsBackFieldByFieldWithFormulasDisarmed) {
    struct Case {
        const char* rule;
        std::string data;
        std::string name;
        std::string dataField;
        std::string nameField;
    };
    const Case cases[] = {
        {"a formula in the data", "=1+2", "", "'=1+2", ""},
        {"a plus sign", "+49 30 1234", "", "'+49 30 1234", ""},
        {"a minus sign", "-5", "", "'-5", ""},
        {"an at sign", "@SUM(A1)", "", "'@SUM(A1)", ""},
        {"a hyperlink in the data", "=HYPERLINK(\"http://x\",\"y\")", "",
         "'=HYPERLINK(\"http://x\",\"y\")", ""},
        {"a formula in the title", "plain", "=cmd|' /C calc'!A0", "plain", "'=cmd|' /C calc'!A0"},
        {"blanks before a formula", "\t=1+2", "\r\n@SUM(A1)", "'\t=1+2", "'\r\n@SUM(A1)"},
        {"a line feed before a sign", "\n+1", " -2", "'\n+1", "' -2"},
        {"a sign inside is harmless", "a=b-c", "x@y", "a=b-c", "x@y"},
        {"quotes and commas", "say \"hi\", twice", "a,\"b\"", "say \"hi\", twice", "a,\"b\""},
        {"line breaks", "one\r\ntwo\nthree", "multi\nline", "one\r\ntwo\nthree", "multi\nline"},
        {"non-ASCII text", "Grüße 日本語 🙂", "Título", "Grüße 日本語 🙂", "Título"},
    };
    std::vector<std::shared_ptr<Barcode>> codes;
    for (const auto& c : cases) {
        codes.push_back(code(kQRCode, c.data, kWinter, c.name));
    }
    auto mailer = mail(codes);
    ASSERT_TRUE(mailer);
    auto records = readRFC4180(csv(*mailer));
    ASSERT_TRUE(records) << csv(*mailer);
    // Record 0 is the header, so case i is record i + 1. Every record must still have 14 fields,
    // even though the data contain commas, quotes and line breaks.
    ASSERT_EQ(records->size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& record = (*records)[i + 1];
        ASSERT_EQ(record.size(), 14u) << cases[i].rule;
        EXPECT_EQ(record[0], "QR-Code") << cases[i].rule;
        EXPECT_EQ(record[1], cases[i].dataField) << cases[i].rule;
        EXPECT_EQ(record[2], "2023/11/14 23:13:20") << cases[i].rule;
        EXPECT_EQ(record[3], "+0100") << cases[i].rule;
        EXPECT_EQ(record[4], cases[i].nameField) << cases[i].rule;
    }
    // The body shows the data as it was scanned.
    EXPECT_NE(mailer->messageBody().find("QR-Code: =1+2<br></br>"), std::string::npos);
}

// The data field starts with a minus and gets the apostrophe. Its single link in column 5 is still
// a live HYPERLINK formula, with the URL inside it unprefixed.
TEST_F(BarcodeEmailTest, TheExportedLinkStaysAFormulaBesideDisarmedData) {
    auto mailer = mail({code(kQRCode, "-http://example.com/", kWinter)});
    ASSERT_TRUE(mailer);
    auto records = readRFC4180(csv(*mailer));
    ASSERT_TRUE(records);
    EXPECT_EQ((*records)[1][1], "'-http://example.com/");
    EXPECT_EQ((*records)[1][5], "=HYPERLINK(\"-http://example.com/\",\"Open URL\")");
}

// A user Action at index 10 is bound to GTIN-13, and its name and URL carry quotes. Each embedded
// quote must be doubled so it stays inside the formula's string literals, and the name's ")&CMD("
// cannot close the call. The 12-digit data "036000291452" is linked as its 13-digit value
// "0036000291452", with a zero in front.
TEST_F(BarcodeEmailTest, QuotesInAnActionStayInsideTheLinkFormulasStrings) {
    auto byName = Classification::classesByNameInContext(*context_);
    auto action = context_->insertNewObject<Action>("Action");
    action->setIndex(10);
    action->setName("Say \"hi\")&CMD(\"");
    action->setUrl("http://x/\"q=");
    action->addClassesObject(byName.at("GTIN-13"));
    auto mailer = mail({code(12, "036000291452", kWinter)});
    ASSERT_TRUE(mailer);
    auto records = readRFC4180(csv(*mailer));
    ASSERT_TRUE(records);
    const auto& row = (*records)[1];
    // The link is found by content rather than by column, because its column depends on the
    // Action's place in the row.
    auto link = std::find_if(row.begin(), row.end(),
                             [](const std::string& f) { return f.find("http://x/") != f.npos; });
    ASSERT_NE(link, row.end());
    EXPECT_EQ(*link, "=HYPERLINK(\"http://x/\"\"q=0036000291452\",\"Say \"\"hi\"\")&CMD(\"\"\")");
}

// An Action bound to both classifications gives a row of 15 fields, one more than the 14 header
// columns. Field 11 links the 13-digit value, "u:" plus the zero-padded data. The body must
// contain only its two line breaks, and the link must close the code's list.
TEST_F(BarcodeEmailTest, AnActionBoundTwiceLinksTheValueOfTheFirstClassification) {
    // A UPC-A code has a GTIN-13 value (index 6) and a UPC-A value (index 11).
    auto byName = Classification::classesByNameInContext(*context_);
    auto action = context_->insertNewObject<Action>("Action");
    action->setIndex(10);
    action->setName("Both");
    action->setUrl("u:");
    action->addClassesObject(byName.at("UPC-A"));
    action->addClassesObject(byName.at("GTIN-13"));
    auto mailer = mail({code(12, "036000291452", kWinter)});
    ASSERT_TRUE(mailer);
    auto records = readRFC4180(csv(*mailer));
    ASSERT_TRUE(records);
    const auto& row = (*records)[1];
    ASSERT_EQ(row.size(), 15u);
    EXPECT_EQ(row[11], "=HYPERLINK(\"u:0036000291452\",\"Both\")");
    EXPECT_EQ(std::count(mailer->messageBody().begin(), mailer->messageBody().end(), '\n'), 2)
        << "no line breaks beside the declaration and the end";
    EXPECT_NE(mailer->messageBody().find("<li><a href=\"u:0036000291452\">Both</a></li></ul>"),
              std::string::npos);
}

// Each case makes the exporter in an inner scope, so only the composer can keep it alive, and
// presents the composer from the window's root controller. The exporter must survive while the
// composer is open and be released as soon as finish returns. The composer must be gone once the
// clock moves, its delegate cleared, and an alert raised only for failed. That alert shows the
// error's description and reason with one "Dismiss" button.
TEST_F(BarcodeEmailTest, TheExporterLivesUntilTheComposerFinishes) {
    struct Case {
        MailComposeResult result;
        bool alert;
    };
    auto list = std::make_shared<ui::ViewController>();
    auto window = ui::Window::make();
    window->setRootViewController(list);
    window->makeKeyAndVisible();
    for (const Case c :
         {Case{MailComposeResult::cancelled, false}, Case{MailComposeResult::saved, false},
          Case{MailComposeResult::sent, false}, Case{MailComposeResult::failed, true}}) {
        // Each case starts with no alert, so the alert check sees only what that case raised.
        ui::AlertCenter::shared().reset();
        std::weak_ptr<BarcodeEmail> weak;
        MailComposeViewController::Ptr mailer;
        {
            auto email = BarcodeEmail::make(*context_, "intro");
            ASSERT_TRUE(email);
            weak = email;
            mailer = email->mailerWithSubject("Barcodes");
        }
        ASSERT_TRUE(mailer);
        list->presentModalViewController(mailer, true);
        clock_.advance(0.5);
        EXPECT_FALSE(weak.expired()) << "kept while the composer is open";
        // The same error is passed for every result, but only the failed case is expected to show
        // it.
        mailer->finish(c.result, foundation::Error{"MFMailComposeErrorDomain", 1, "Not sent",
                                                   "The mail server refused the message"});
        EXPECT_TRUE(weak.expired());
        clock_.advance(0.5);
        EXPECT_FALSE(list->presentedViewController()) << "the composer is dismissed";
        EXPECT_FALSE(mailer->mailComposeDelegate());
        auto alert = ui::AlertCenter::shared().topAlert();
        ASSERT_EQ(alert != nullptr, c.alert) << static_cast<int>(c.result);
        if (alert) {
            EXPECT_EQ(alert->title(), "Not sent");
            EXPECT_EQ(alert->message(), "The mail server refused the message");
            EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"Dismiss"});
        }
    }
}

// When sending is disabled, no composer is made, and asking again after adding more barcodes still
// gives none. With no composer holding it, the exporter dies with its last shared_ptr at the end
// of the scope.
TEST_F(BarcodeEmailTest, NoComposerWhenMailCannotBeSent) {
    MailComposeViewController::setCanSendMail(false);
    std::weak_ptr<BarcodeEmail> weak;
    {
        auto email = BarcodeEmail::make(*context_, "intro");
        ASSERT_TRUE(email);
        weak = email;
        email->addBarcode(*code(kEAN13, "9780201633610", kWinter));
        EXPECT_FALSE(email->mailerWithSubject("Barcodes"));
        email->addBarcode(*code(kEAN13, "9780201633610", kWinter));
        EXPECT_FALSE(email->mailerWithSubject("Barcodes")) << "spent";
    }
    EXPECT_TRUE(weak.expired()) << "nothing keeps the exporter";
}

}  // namespace
