/*
 * Exercises the service layer through its public calls. Mail, contact, store, payment and calendar
 * screens report to one Recorder that implements each of their delegate and observer interfaces
 * and appends a short string per callback, so each test checks behaviour by comparing the recorded
 * list. Several services are process-wide singletons, so tests set their state (access flags,
 * store errors, device profile) and rely on the main run loop to deliver deferred answers. The
 * last tests show the advertising identifier kept in a file in the application's library folder,
 * and a DeviceProfile pushing its values into the platform singletons until ProcessState::resetAll
 * restores the defaults.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <vector>

#include "platform/foundation/ApplicationHome.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AddressBook.h"
#include "platform/services/AdvertisingIdentifierManager.h"
#include "platform/services/AudioSession.h"
#include "platform/services/DeviceProfile.h"
#include "platform/services/EventEditViewController.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/services/PaymentQueue.h"
#include "platform/services/ProductsRequest.h"
#include "platform/services/ServicesClasses.h"
#include "platform/services/StoreProductViewController.h"
#include "platform/services/Storefront.h"
#include "platform/services/TelephonyNetworkInfo.h"
#include "platform/services/UnknownPersonViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Screen.h"

using namespace services;

namespace {

// One object stands in for all six delegate roles, so a single events list shows the order in
// which different services called back; tests hand it out as the fixture's shared pointer.
class Recorder : public MailComposeViewControllerDelegate,
                 public EventEditViewDelegate,
                 public UnknownPersonViewControllerDelegate,
                 public StoreProductViewControllerDelegate,
                 public ProductsRequestDelegate,
                 public PaymentTransactionObserver {
  public:
    // Each callback appends one entry, formatted so a test can compare the whole list with one
    // vector literal.
    std::vector<std::string> events;
    // Last person passed to the unknown-person callback; it is empty after leaving without adding.
    Person::Ptr resolved;
    // Copy of the last products response, kept so a test can inspect products and invalid
    // identifiers after the run loop delivered it.
    ProductsResponse response;

    void mailComposeControllerDidFinish(MailComposeViewController&, MailComposeResult result,
                                        const std::optional<foundation::Error>& error) override {
        // Writes the result as its integer value and appends the error domain only when an error
        // came with it: a failed send with a domain gives "mail 3 MFMailComposeErrorDomain", while
        // a cancel gives "mail 0".
        events.push_back("mail " + std::to_string(static_cast<int>(result)) +
                         (error ? " " + error->domain : ""));
    }
    void unknownPersonViewControllerDidResolveToPerson(UnknownPersonViewController&,
                                                       const Person::Ptr& p) override {
        resolved = p;
        // An empty pointer is recorded as "resolved none", which is how leaving without adding
        // shows up.
        events.push_back(p ? "resolved" : "resolved none");
    }
    void eventEditViewControllerDidCompleteWithAction(EventEditViewController& editor,
                                                      EventEditViewAction action) override {
        // Includes the event title read from the editor at callback time, so the entry shows which
        // event the action applied to.
        events.push_back("editor " + std::to_string(static_cast<int>(action)) + " " +
                         editor.event().title);
    }
    void productViewControllerDidFinish(StoreProductViewController&) override {
        events.push_back("product done");
    }
    void productsRequestDidReceiveResponse(ProductsRequest&, const ProductsResponse& r) override {
        response = r;
        events.push_back("products");
    }
    void requestDidFailWithError(ProductsRequest&, const foundation::Error& error) override {
        // Records only the error domain, enough to tell a store failure from a normal response.
        events.push_back("products failed " + error.domain);
    }
    void paymentQueueUpdatedTransactions(
        PaymentQueue&, const std::vector<std::shared_ptr<PaymentTransaction>>& tx) override {
        // Reads only the first transaction of each update and records its product identifier and
        // its state as an integer.
        events.push_back("tx " + tx.front()->payment.productIdentifier + " " +
                         std::to_string(static_cast<int>(tx.front()->transactionState)));
    }
};

class ServicesTest : public testing::Test {
  protected:
    // Drains anything still queued on the main run loop before the test ends, so deferred
    // callbacks from one test do not fire during the next.
    void TearDown() override { foundation::RunLoop::main().runUntilIdle(); }
    foundation::ManualClock clock;
    // A fresh recorder per test, so events never carry over.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

}  // namespace

TEST_F(ServicesTest, MailComposerRecordsTheMessageAndReportsTheFinish) {
    // make returns null when mail cannot be sent, as the end of this test shows, so the pointer is
    // checked before use.
    auto mail = MailComposeViewController::make();
    ASSERT_NE(mail, nullptr);
    mail->setMailComposeDelegate(recorder);
    mail->setSubject("Barcodes");
    // The second argument marks the body as HTML, which isHTML reports below.
    mail->setMessageBody("<table></table>", true);
    foundation::Data csv = foundation::dataFromString("a;b\n");
    mail->addAttachmentData(csv, "application/octet-stream", "barcodes.csv");
    csv.clear();  // the composer keeps its own copy
    EXPECT_EQ(mail->attachments().at(0).data, foundation::dataFromString("a;b\n"));
    EXPECT_TRUE(mail->isHTML());
    // Finishing by hand with an error goes straight to the delegate; no run loop turn is needed
    // before the check.
    mail->finish(MailComposeResult::failed,
                 foundation::Error{"MFMailComposeErrorDomain", 1, "Could not send"});
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"mail 3 MFMailComposeErrorDomain"}));

    // Turning off the class-wide send capability makes the factory refuse to build a composer.
    MailComposeViewController::setCanSendMail(false);
    EXPECT_EQ(MailComposeViewController::make(), nullptr);
}

TEST_F(ServicesTest, MailComposerShowsTheMessageAsItsReaderSeesIt) {
    auto mail = MailComposeViewController::make();
    ASSERT_NE(mail, nullptr);
    mail->setMailComposeDelegate(recorder);
    mail->setToRecipients({"a@example.com", "b@example.com"});
    mail->setCcRecipients({"c@example.com"});
    mail->setSubject("Barcodes");
    mail->addAttachmentData(foundation::dataFromString("a;b\n"), "application/octet-stream",
                            "barcodes.csv");
    // The HTML body is shown as plain text. The test expects the XML declaration and the tags to
    // be dropped, the &amp; entity to become &, and paragraph, break and list boundaries to become
    // line breaks, while the horizontal rules add nothing.
    mail->setMessageBody(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html><body><p>These are "
        "the codes I scanned with <a href=\"x\">the reader</a> &amp; more.</p>"
        "<hr></hr><p>QR-Code: hello<br></br><span>scanned on: today</span></p>"
        "<ul><li><a href=\"y\">Search</a></li></ul><hr></hr></body></html>",
        true);
    // The outline is a text description of the view tree; each expected line only needs to appear
    // somewhere in it.
    const std::string outline = ui::Outline::describeView(*mail->view());
    for (const std::string line :
         {"NavigationBar [Cancel] \"Barcodes\" [Send]",
          "Label \"To: a@example.com, b@example.com\"", "Label \"Cc: c@example.com\"",
          "Label \"Subject: Barcodes\"", "Label \"Attachment: barcodes.csv\"",
          "TextView \"These are the codes I scanned with the reader & more.\nQR-Code: "
          "hello\nscanned on: today\nSearch\""}) {
        // On a miss, prints the missing line and the whole outline.
        EXPECT_NE(outline.find(line), std::string::npos) << line << "\n" << outline;
    }
    // A later change shows at once; the bar's items finish the message.
    mail->setSubject("Other");
    // Describing the view again after a change shows the new subject without any extra refresh
    // call.
    EXPECT_NE(ui::Outline::describeView(*mail->view()).find("Label \"Subject: Other\""),
              std::string::npos);
    // The right item is Send and the left is Cancel, as the bar line above shows; the delegate
    // receives result 2 for send and 0 for cancel.
    mail->navigationItem().rightBarButtonItem()->tap();
    mail->navigationItem().leftBarButtonItem()->tap();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"mail 2", "mail 0"}));
}

TEST_F(ServicesTest, UnknownPersonAddsTheContactOnlyWhenAllowed) {
    auto person = Person::make();
    person->setValue(PersonProperty::firstName, "Anna");
    person->setValue(PersonProperty::lastName, "Muller");
    // Phone is a multi-value property, so a single-value set is refused and returns false.
    EXPECT_FALSE(person->setValue(PersonProperty::phone, "123"));
    // Multi-value entries pair a label with a value; address values are dictionaries keyed by
    // address fields.
    person->setMultiValue(PersonProperty::phone,
                          {{PersonPhoneMainLabel, std::string("+49 30 1234")}});
    person->setMultiValue(
        PersonProperty::address,
        {{HomeLabel, AddressDictionary{{PersonAddressStreetKey, "Hauptstr. 1"}}}});
    // The composite name joins first and last name with a space.
    EXPECT_EQ(person->compositeName(), "Anna Muller");

    auto screen = std::make_shared<UnknownPersonViewController>();
    screen->setDisplayedPerson(person);
    screen->setUnknownPersonViewDelegate(recorder);
    // Access is a setting on the shared address book, so this first add fails.
    AddressBook::shared().setAccessGranted(false);
    EXPECT_FALSE(screen->addToAddressBook());
    AddressBook::shared().setAccessGranted(true);
    EXPECT_TRUE(screen->addToAddressBook());
    // With access the add succeeds and the delegate receives the displayed person itself.
    EXPECT_EQ(recorder->resolved, person);
    EXPECT_EQ(AddressBook::shared().people().size(), 1u);
    // Leaving without adding reports an empty person to the delegate.
    screen->leaveWithoutAdding();
    EXPECT_EQ(recorder->events.back(), "resolved none");
}

TEST_F(ServicesTest, StoreAnswersOnALaterTurnOncePerRequest) {
    // Registers a product under identifier "123456" in the shared store front.
    Storefront::shared().addProduct({"123456", "Scanner Pro", "", 0.99});
    auto sheet = std::make_shared<StoreProductViewController>();
    std::vector<bool> results;
    // The identifier is passed as a number while the store holds it as text; this load still finds
    // it.
    sheet->loadProductWithParameters(
        foundation::Value::dictionary({{StoreProductParameterITunesItemIdentifier, 123456}}),
        [&](bool ok, std::optional<foundation::Error>) { results.push_back(ok); });
    // Identifier 9 is not in the store, so this load reports false.
    sheet->loadProductWithParameters(
        foundation::Value::dictionary({{StoreProductParameterITunesItemIdentifier, 9}}),
        [&](bool ok, std::optional<foundation::Error> e) { results.push_back(ok && !e); });
    // Neither completion runs during the calls; both wait for the run loop.
    EXPECT_TRUE(results.empty());
    foundation::RunLoop::main().runUntilIdle();
    // Answers arrive in the order the loads were made.
    EXPECT_EQ(results, (std::vector<bool>{true, false}));

    auto request = std::make_shared<ProductsRequest>(std::set<std::string>{"123456", "unknown"});
    request->setDelegate(recorder);
    request->start();
    auto cancelled = std::make_shared<ProductsRequest>(std::set<std::string>{"123456"});
    cancelled->setDelegate(recorder);
    cancelled->start();
    // Cancelling before the run loop turns keeps this request from reaching the delegate, so only
    // one "products" entry appears.
    cancelled->cancel();
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"products"}));
    EXPECT_EQ(recorder->response.products.size(), 1u);
    // An unknown identifier goes to invalidProductIdentifiers instead of failing the request.
    EXPECT_EQ(recorder->response.invalidProductIdentifiers, (std::vector<std::string>{"unknown"}));

    // A store that fails the check answers with its error only.
    recorder->events.clear();
    // With an error set on the store, the next request reports that error and the recorder sees no
    // response.
    Storefront::shared().setProductsRequestError(foundation::Error{"SKErrorDomain", 0, "offline"});
    auto failing = std::make_shared<ProductsRequest>(std::set<std::string>{"123456"});
    failing->setDelegate(recorder);
    failing->start();
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"products failed SKErrorDomain"}));
}

TEST_F(ServicesTest, PaymentsGoThroughTheQueueToItsObservers) {
    auto& queue = PaymentQueue::defaultQueue();
    queue.addTransactionObserver(recorder);
    // Adding the payment already tells observers, giving "tx coins 0".
    auto tx = queue.addPayment({"coins", 2});
    // Completion reports the new state, recorded as 1.
    queue.complete(tx, PaymentTransactionState::purchased);
    queue.complete(tx, PaymentTransactionState::failed);  // already answered
    // Finishing moves the transaction from the open list to the finished list without another
    // observer call.
    queue.finishTransaction(tx);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"tx coins 0", "tx coins 1"}));
    EXPECT_TRUE(queue.transactions().empty());
    EXPECT_EQ(queue.finishedTransactions().size(), 1u);
    // Removal takes the recorder's raw address; afterwards a new payment leaves the event count at
    // 2.
    queue.removeTransactionObserver(recorder.get());
    queue.addPayment({"more"});
    EXPECT_EQ(recorder->events.size(), 2u);
}

TEST_F(ServicesTest, CalendarRefusesWithoutAccessOrStart) {
    auto store = EventStore::make();
    std::optional<bool> answer;
    // Access is a class-wide setting on EventStore, set before the request is made.
    EventStore::setAccessGranted(false);
    // The answer is delivered on a later run loop turn, not during the call.
    store->requestAccessToEntityType(EntityType::event,
                                     [&](bool granted, auto) { answer = granted; });
    EXPECT_FALSE(answer.has_value());
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer, false);

    EventEditViewController editor;
    editor.setEventStore(store);
    editor.event().title = "Launch";
    editor.event().startDate = foundation::Date::now();
    // Without access, saving fails even for an event with a title and a start date.
    EXPECT_FALSE(store->saveEvent(editor.event()));
    EventStore::setAccessGranted(true);
    Event noStart;
    std::optional<foundation::Error> error;
    // With access, an event lacking a start date still fails and fills the error out-parameter.
    EXPECT_FALSE(store->saveEvent(noStart, &error));
    EXPECT_TRUE(error.has_value());
    EXPECT_TRUE(store->saveEvent(editor.event()));
    // Only the valid event was stored.
    EXPECT_EQ(store->savedEvents().size(), 1u);
}

TEST_F(ServicesTest, CalendarEditorTellsItsDelegateWhatTheUserDid) {
    auto editor = std::make_shared<EventEditViewController>();
    editor->setEventStore(EventStore::make());
    editor->setEditViewDelegate(recorder);
    editor->event().title = "Launch";
    EXPECT_FALSE(editor->save());  // no start date: the editor stays
    editor->event().startDate = foundation::Date::now();
    // A save that succeeds reports action 1 to the delegate; the cancel after it reports action 0
    // and stores nothing.
    EXPECT_TRUE(editor->save());
    editor->cancel();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"editor 1 Launch", "editor 0 Launch"}));
    // The failed save left nothing behind, so the store holds one event.
    EXPECT_EQ(editor->eventStore()->savedEvents().size(), 1u);
}

TEST_F(ServicesTest, ServiceScreensAreKnownByTheirPlatformNames) {
    auto& registry = foundation::ClassRegistry::shared();
    // Unregistering first shows that registerServicesClasses itself puts the names back.
    registry.unregisterClass("SKStoreProductViewController");
    EXPECT_FALSE(registry.exists("SKStoreProductViewController"));
    registerServicesClasses();
    for (const char* name : {"SKStoreProductViewController", "EKEventEditViewController",
                             "MFMailComposeViewController", "MFMessageComposeViewController"}) {
        // Each name must be registered as a subclass of UIViewController.
        EXPECT_TRUE(registry.isSubclass(name, "UIViewController")) << name;
    }
}

TEST_F(ServicesTest, DeviceFacts) {
    auto& ads = AdvertisingIdentifierManager::sharedManager();
    const auto& id = ads.advertisingIdentifier();
    // The identifier text has 36 characters: 32 hex digits in groups of 8-4-4-4-12, with dashes at
    // indices 8, 13, 18 and 23.
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t i = 0; i < id.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Every other character must be a hex digit and not lower case, so letters come out in
        // upper case.
        EXPECT_TRUE(dash ? id[i] == '-'
                         : std::isxdigit(static_cast<unsigned char>(id[i])) && !std::islower(id[i]))
            << id;
    }
    EXPECT_EQ(id[14], '4');  // a random (version 4) identifier
    // Repeated calls, even through a fresh sharedManager lookup, give the same value.
    EXPECT_EQ(ads.advertisingIdentifier(),
              AdvertisingIdentifierManager::sharedManager().advertisingIdentifier());

    auto& radio = TelephonyNetworkInfo::shared();
    // No radio access technology is set by default.
    EXPECT_FALSE(radio.currentRadioAccessTechnology().has_value());
    int posts = 0;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        RadioAccessTechnologyDidChangeNotification, nullptr, nullptr,
        [&](const foundation::Notification&) { ++posts; });
    // Setting the same value twice posts the change notification only once; the second call
    // changes nothing.
    radio.setCurrentRadioAccessTechnology(RadioAccessTechnologyLTE);
    radio.setCurrentRadioAccessTechnology(RadioAccessTechnologyLTE);
    EXPECT_EQ(posts, 1);
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(ServicesTest, TheAdvertisingIdentifierIsKeptWithTheHomeUntilTheUserResetsIt) {
    auto& ads = AdvertisingIdentifierManager::sharedManager();
    // The identifier is kept in a file under the application's library folder.
    const std::string path =
        foundation::ApplicationHome::library() + "/" + AdvertisingIdentifierManager::kFileName;
    // Writes raw text to that file atomically; on failure the ASSERT only returns from this
    // lambda, not from the test.
    auto store = [&](const std::string& text) {
        ASSERT_TRUE(foundation::FileManager::defaultManager().writeAtomically(
            path, foundation::Data(text.begin(), text.end())));
    };
    auto stored = [&] {
        const auto data = foundation::FileManager::defaultManager().contentsAtPath(path);
        return data ? std::string(data->begin(), data->end()) : std::string("<none>");
    };
    // Resetting all process state plays a new launch: the manager forgets its in-memory value and
    // reads the file on next use.
    auto launch = [] { foundation::ProcessState::resetAll(); };

    // The first use makes one and stores it; later launches read it back.
    const std::string made = ads.advertisingIdentifier();
    // The file holds the identifier followed by a newline.
    EXPECT_EQ(stored(), made + "\n");
    launch();
    EXPECT_EQ(ads.advertisingIdentifier(), made);

    // A home that keeps one gives it from the first use on.
    store("00000000-0000-4000-8000-0000000000ab\n");
    launch();
    // A stored identifier in lower case is returned in upper case.
    EXPECT_EQ(ads.advertisingIdentifier(), "00000000-0000-4000-8000-0000000000AB");

    // The user's reset makes a new one that the next launch keeps.
    ads.resetAdvertisingIdentifier();
    const std::string renewed = ads.advertisingIdentifier();
    EXPECT_NE(renewed, "00000000-0000-4000-8000-0000000000AB");
    launch();
    EXPECT_EQ(ads.advertisingIdentifier(), renewed);

    // A damaged file is replaced by a new identifier.
    store("not an identifier");
    launch();
    const std::string replaced = ads.advertisingIdentifier();
    EXPECT_NE(replaced, renewed);
    EXPECT_EQ(replaced.size(), 36u);
    EXPECT_EQ(stored(), replaced + "\n");
}

TEST_F(ServicesTest, DeviceProfileSetsEveryPlatformFact) {
    DeviceProfile tablet;
    tablet.model = "iPad";
    tablet.machine = "Pad4,1";
    tablet.systemVersion = "8.1";
    tablet.idiom = ui::UserInterfaceIdiom::pad;
    tablet.screenBounds = {0, 0, 768, 1024};
    tablet.screenScale = 1;
    tablet.audioOutputs = std::vector<std::string>{AudioSessionPortHeadphones};
    tablet.audioRoute = std::nullopt;
    tablet.radioAccessTechnology = RadioAccessTechnologyLTE;
    tablet.advertisingIdentifier = "00000000-0000-4000-8000-000000000001";
    tablet.advertisingTrackingEnabled = false;
    tablet.canMakePayments = false;
    // use pushes the profile's fields into the matching singletons: device, screen, audio session,
    // radio, advertising manager and payment queue.
    DeviceProfile::use(tablet);

    EXPECT_EQ(DeviceProfile::current().machine, "Pad4,1");
    EXPECT_EQ(ui::Device::currentDevice().model(), "iPad");
    EXPECT_EQ(ui::Device::currentDevice().systemVersion(), "8.1");
    EXPECT_EQ(ui::Device::currentDevice().userInterfaceIdiom(), ui::UserInterfaceIdiom::pad);
    EXPECT_EQ(ui::Screen::mainScreen().bounds(), graphics::Rect(0, 0, 768, 1024));
    EXPECT_EQ(ui::Screen::mainScreen().scale(), 1);
    EXPECT_EQ(AudioSession::sharedInstance().currentRouteOutputs(),
              std::vector<std::string>{"Headphones"});
    // An empty audioRoute in the profile gives an empty route.
    EXPECT_EQ(AudioSession::sharedInstance().audioRoute(), std::nullopt);
    EXPECT_EQ(TelephonyNetworkInfo::shared().currentRadioAccessTechnology(),
              RadioAccessTechnologyLTE);
    EXPECT_EQ(AdvertisingIdentifierManager::sharedManager().advertisingIdentifier(),
              "00000000-0000-4000-8000-000000000001");
    EXPECT_FALSE(AdvertisingIdentifierManager::sharedManager().isAdvertisingTrackingEnabled());
    EXPECT_FALSE(PaymentQueue::canMakePayments());

    // Resetting drops the profile and brings back the defaults: a "Phone" model, the speaker
    // route, tracking enabled, a 320 by 568 screen, the host's machine name and payments allowed.
    foundation::ProcessState::resetAll();  // as between two tests
    EXPECT_EQ(ui::Device::currentDevice().model(), "Phone");
    EXPECT_EQ(AudioSession::sharedInstance().currentRouteOutputs(),
              std::vector<std::string>{"Speaker"});
    EXPECT_TRUE(AdvertisingIdentifierManager::sharedManager().isAdvertisingTrackingEnabled());
    EXPECT_EQ(ui::Screen::mainScreen().bounds(), graphics::Rect(0, 0, 320, 568));
    EXPECT_EQ(DeviceProfile::current().machine, DeviceProfile::hostMachine());
    EXPECT_TRUE(PaymentQueue::canMakePayments());
}
