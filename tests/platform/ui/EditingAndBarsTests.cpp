// Rows in editing mode draw their controls (a red minus to delete, a green
// plus to insert, the red Delete button the minus brings up) with their
// content moved aside, and a navigation bar laid out while the status band
// was hidden moves below the band when it shows, bar pictures show the
// item's colour, a crowded bar keeps its items inside, and a finger on a
// bar's item taps it.

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRenderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TouchSimulator.h"
#include "tests/platform/graphics/Ink.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace {

using graphics::Rect;

// Colour looked for, with a tolerance of 30, in the delete control of row 0 and again in the
// Delete confirmation button it brings up.
const graphics::Rgba8 kMinusRed{255, 59, 48, 255};
// Colour looked for, with a tolerance of 30, in the insert control of row 1.
const graphics::Rgba8 kPlusGreen{76, 217, 100, 255};

// Three rows: one deleted, one inserted, one not editable.
class EditableRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    // The same three rows are reported for any section; the test lays them out as 44-point rows in
    // one section.
    int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
    // A new cell is built on every call, with an empty reuse identifier, so each row's title alone
    // tells the rows apart.
    ui::TableViewCell::Ptr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::defaultStyle, "");
        cell->textLabel()->setText(path.row == 0 ? "Remove" : path.row == 1 ? "Insert" : "Keep");
        return cell;
    }
    // Only rows 0 and 1 are editable, so row 2 must stay free of both control colours in editing
    // mode.
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath path) override { return path.row < 2; }
    std::optional<ui::TableViewCellEditingStyle> editingStyleForRowAtIndexPath(
        ui::TableView&, ui::IndexPath path) override {
        // Every row but row 0 asks for insert, row 2 included; its control is kept off only by
        // canEditRowAtIndexPath returning false.
        return path.row == 0 ? ui::TableViewCellEditingStyle::remove
                             : ui::TableViewCellEditingStyle::insert;
    }
};

class EditingAndBarsTest : public UiTest {
  protected:
    // Pending work is settled and layout is forced before rendering, so the picture matches the
    // current state. A failed render gives null, which is why callers assert on the result before
    // counting pixels.
    std::shared_ptr<const graphics::Bitmap> shot(ui::View& view) {
        settle();
        view.layoutIfNeeded();
        auto image = ui::ScreenRenderer::render(view);
        return image ? image->bitmap() : nullptr;
    }
    // A screen showing a tool bar of `items`, rendered; `bar` is where the
    // tool bar lies in the picture.
    struct ToolbarShot {
        // Holding the controller lets callers read its toolbar, such as its tint colour, after the
        // screen has been shown.
        std::shared_ptr<ui::NavigationController> nav;
        ui::Window::Ptr window;
        std::shared_ptr<const graphics::Bitmap> image;
        Rect bar;
    };
    // The toolbar is unhidden before the controller is shown, so the first layout and the rendered
    // picture both include it.
    ToolbarShot showToolbar(std::vector<ui::BarButtonItem::Ptr> items) {
        auto root = std::make_shared<ui::ViewController>();
        root->setToolbarItems(std::move(items));
        auto nav = ui::NavigationController::withRootViewController(root);
        nav->setToolbarHidden(false);
        ToolbarShot shown;
        shown.nav = nav;
        shown.window = show(nav);
        shown.image = shot(*shown.window);
        // The toolbar's rectangle is converted only after the shot, so it reflects the same layout
        // the picture was drawn from.
        shown.bar = nav->toolbar()->convertRectToView(nav->toolbar()->bounds(), nullptr);
        return shown;
    }
};

}  // namespace

TEST_F(EditingAndBarsTest, RowsInEditingModeDrawTheirControlsBesideTheirContent) {
    auto rows = std::make_shared<EditableRows>();
    auto controller = std::make_shared<ui::ViewController>();
    auto window = show(controller);
    controller->view()->setBackgroundColor(graphics::Color::whiteColor());
    // At 200 points tall, the table holds all three 44-point rows, 132 points in total, so every
    // control is on screen.
    auto table = std::make_shared<ui::TableView>(Rect(0, 0, 320, 200));
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    controller->view()->addSubview(table);
    table->reloadData();
    // This is the strip where a row's editing control is expected: 38 points wide at the row's
    // left end. For example, row 2 gives (0, 88, 38, 44).
    auto control = [](int row) { return Rect(0, 44.0 * row, 38, 44); };
    // The label is fetched from the table on each use, so its position reflects the table's
    // current layout rather than a stale one.
    auto label = [&](int row) { return table->cellForRowAtIndexPath({0, row})->textLabel(); };

    // Without editing, no row shows either colour, so the counts taken later can only come from
    // editing mode.
    auto plain = shot(*window);
    ASSERT_TRUE(plain);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(countNear(*plain, control(row), kMinusRed, 30), 0) << row;
        EXPECT_EQ(countNear(*plain, control(row), kPlusGreen, 30), 0) << row;
    }
    // This is the label's window x before editing, the baseline for measuring how far the content
    // moves.
    const double shown = label(0)->convertPointToView({0, 0}, nullptr).x;

    table->setEditing(true);
    auto editing = shot(*window);
    ASSERT_TRUE(editing);
    // The threshold of 150 pixels asks for a substantial drawn control, not a few edge pixels that
    // happen to be near the colour.
    EXPECT_GT(countNear(*editing, control(0), kMinusRed, 30), 150);
    EXPECT_GT(countNear(*editing, control(1), kPlusGreen, 30), 150);
    EXPECT_EQ(countNear(*editing, control(2), kMinusRed, 30) +
                  countNear(*editing, control(2), kPlusGreen, 30),
              0)
        << "a row that cannot be edited shows no control";
    // Row 0's content must move at least 30 points right of where it was drawn before editing
    // began.
    EXPECT_GE(label(0)->convertPointToView({0, 0}, nullptr).x, shown + 30)
        << "the content moves right of the control";

    // The minus brings up the Delete button at the row's right end, its
    // title drawn on it.
    ASSERT_TRUE(table->tapEditingControl({0, 0}));
    auto confirming = shot(*window);
    ASSERT_TRUE(confirming);
    // The button spans the row's right end. With a width of 80 it would be (240, 0, 80, 44).
    const Rect button(320 - ui::TableViewCell::kDeleteConfirmationWidth, 0,
                      ui::TableViewCell::kDeleteConfirmationWidth, 44);
    // Over 2000 near-red pixels means most of the button's area is filled with red.
    EXPECT_GT(countNear(*confirming, button, kMinusRed, 30), 2000);
    // With red as the background, inkIn counts pixels far from red, that is, the title drawn on
    // the button.
    EXPECT_GT(inkIn(*confirming, button, kMinusRed, 60).count, 50) << "the Delete title";
    // The label's right edge must not reach into the button, so the text is not drawn under it.
    EXPECT_LE(label(0)->convertRectToView(label(0)->bounds(), nullptr).maxX(), button.minX());
}

TEST_F(EditingAndBarsTest, ANavigationBarMovesBelowTheStatusBandWhenItShows) {
    auto& application = ui::Application::shared();
    // The status band is hidden before the controller is shown, so the bar's first layout puts it
    // at y 0.
    application.setStatusBarHidden(true);
    auto nav =
        ui::NavigationController::withRootViewController(std::make_shared<ui::ViewController>());
    show(nav);
    EXPECT_EQ(nav->navigationBar()->frame().origin.y, 0);
    application.setStatusBarHidden(false);
    // Once the band shows, the bar sits just under it, and the top controller's view starts no
    // higher than the bar's bottom.
    EXPECT_EQ(nav->navigationBar()->frame().origin.y, ui::Screen::kStatusBarHeight);
    EXPECT_GE(nav->topViewController()->view()->frame().origin.y,
              nav->navigationBar()->frame().maxY());
    application.setStatusBarHidden(true);
    // Hiding the band again moves the bar back to 0, so relayout works in both directions.
    EXPECT_EQ(nav->navigationBar()->frame().origin.y, 0);
}

// A bar draws an item's picture in the item's colour, as a finger sees which
// items take a tap: the tint while enabled, grey while disabled, never the
// picture's own colours.
TEST_F(EditingAndBarsTest, BarPicturesShowTheTintAndGreyWhileDisabled) {
    // The picture is pure red, so any red found in the bar would be the picture's own colours
    // drawn through.
    const graphics::Rgba8 red{255, 0, 0, 255};
    auto picture = graphics::Image::make(graphics::Bitmap::make(24, 24, red));
    auto enabled = ui::BarButtonItem::withImage(picture);
    auto disabled = ui::BarButtonItem::withImage(picture);
    disabled->setEnabled(false);
    // The 50-point fixed space keeps the two items apart, so each of the rectangles below holds
    // only one of them.
    const auto [nav, window, image, area] =
        showToolbar({enabled, ui::BarButtonItem::fixedSpace(50), disabled});
    ASSERT_TRUE(image);
    // This is the bar's left quarter, holding the enabled item; for a 320-point bar it covers 0 to
    // 80.
    const Rect left(area.minX(), area.minY(), area.width() / 4, area.height());
    // This runs from a quarter to three quarters of the bar; for a 320-point bar, 80 to 240, where
    // the disabled item lies.
    const Rect right(area.minX() + area.width() / 4, area.minY(), area.width() / 2, area.height());
    const auto tint = nav->toolbar()->tintColor().toRgba8();
    const auto grey = graphics::Color::white(0.6).toRgba8();
    // The wide tolerance of 60 over the whole bar rules out even dimmed or tinted forms of the
    // picture's red.
    EXPECT_EQ(countNear(*image, area, red, 60), 0);
    EXPECT_GT(countNear(*image, left, tint, 30), 200);
    EXPECT_EQ(countNear(*image, left, grey, 10), 0);
    EXPECT_GT(countNear(*image, right, grey, 10), 200);
    EXPECT_EQ(countNear(*image, right, tint, 30), 0);
}

namespace {

// The bounds of the pixels of `area` within `tolerance` of `color`.
Rect boundsNear(const graphics::Bitmap& bitmap, const Rect& area, graphics::Rgba8 color,
                int tolerance) {
    // A null rectangle means nothing has been found yet; the first union replaces it with that
    // pixel, and it stays null when no pixel matches.
    Rect bounds = Rect::null();
    for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y) {
        for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x) {
            // Pixels of `area` that fall outside the bitmap are skipped rather than read.
            if (x >= 0 && y >= 0 && x < bitmap.width() && y < bitmap.height() &&
                nearPixel(bitmap.pixel(x, y), color, tolerance)) {
                // Each hit widens the bounds to cover it. For example, hits at (5, 7) and (9, 3)
                // give (5, 3, 5, 5).
                bounds = bounds.unionWith(Rect(x, y, 1, 1));
            }
        }
    }
    return bounds;
}

}  // namespace

// A finger on what a bar shows, found by its colour in the rendered screen
// and tapped through the window, reaches that item; a disabled one does
// nothing, and the back button goes back.
TEST_F(EditingAndBarsTest, AFingerOnABarsItemTapsIt) {
    // Each tap handler appends its title here in the order taps arrive; the tests compare the
    // whole list.
    std::vector<std::string> tapped;
    // `title` is captured by value in each handler, and `tapped` by reference; `tapped` lives for
    // the rest of the test.
    auto item = [&](const std::string& title, graphics::Color tint) {
        auto made = ui::BarButtonItem::withTitle(
            title, ui::BarButtonItemStyle::plain,
            [&tapped, title](ui::BarButtonItem&) { tapped.push_back(title); });
        made->setTintColor(tint);
        return made;
    };
    // Alpha and Gamma share red, but Gamma is disabled and drawn grey, so a search for red in the
    // tool bar finds only Alpha.
    const auto red = graphics::Color::redColor(), green = graphics::Color::rgb(0, 0.8, 0),
               blue = graphics::Color::blueColor();
    auto alpha = item("Alpha", red);
    auto beta = item("Beta", blue);
    auto gamma = item("Gamma", red);
    gamma->setEnabled(false);
    auto root = std::make_shared<ui::ViewController>();
    root->navigationItem().setTitle("Root");
    auto top = std::make_shared<ui::ViewController>();
    top->navigationItem().setRightBarButtonItem(item("Done", green));
    // A magenta 30-point square as a custom view, found by its colour like the titled items.
    auto button = ui::Button::buttonWithType(ui::ButtonType::custom);
    button->setFrame(Rect(0, 0, 30, 30));
    button->setBackgroundColor(graphics::Color::magentaColor());
    button->addTarget(ui::ControlEvent::touchUpInside,
                      [&tapped](ui::Control&) { tapped.push_back("button"); });
    // The flexible space pushes the button and Beta to the bar's right end; the 20-point fixed
    // space keeps Gamma apart from Alpha.
    top->setToolbarItems({alpha, ui::BarButtonItem::fixedSpace(20), gamma,
                          ui::BarButtonItem::flexibleSpace(),
                          ui::BarButtonItem::withCustomView(button), beta});
    auto nav = ui::NavigationController::withRootViewController(root);
    auto window = show(nav);
    // Pushing a second controller gives the navigation bar a back button, which is tapped last.
    nav->pushViewController(top, false);
    nav->setToolbarHidden(false);
    settle();
    auto image = shot(*window);
    ASSERT_TRUE(image);
    // Both bars are taken in window coordinates, so a point found in the picture can be tapped
    // through the window as it stands.
    const auto toolbar = nav->toolbar()->convertRectToView(nav->toolbar()->bounds(), nullptr);
    const auto navigationBar =
        nav->navigationBar()->convertRectToView(nav->navigationBar()->bounds(), nullptr);
    const auto grey = graphics::Color::white(0.6).toRgba8();
    const struct {
        const char* what;
        Rect area;
        graphics::Rgba8 color;
        std::vector<std::string> taps;
    } cases[] = {
        {"an item", toolbar, red.toRgba8(), {"Alpha"}},
        {"an item past a flexible space", toolbar, blue.toRgba8(), {"Beta"}},
        {"a disabled item", toolbar, grey, {}},
        {"an item showing a button",
         toolbar,
         graphics::Color::magentaColor().toRgba8(),
         {"button"}},
        {"a navigation bar's item", navigationBar, green.toRgba8(), {"Done"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The search is limited to that case's bar, and the centre of the matching pixels' bounds
        // is where the finger lands.
        const Rect ink = boundsNear(*image, c.area, c.color, 40);
        ASSERT_FALSE(ink.isNull());
        // The log is cleared first, so each case sees only its own taps, and an empty list proves
        // that a disabled item did nothing.
        tapped.clear();
        ui::TouchSimulator::tap(window, {ink.midX(), ink.midY()});
        EXPECT_EQ(tapped, c.taps);
    }

    const Rect back =
        boundsNear(*image, navigationBar, nav->navigationBar()->tintColor().toRgba8(), 40);
    ASSERT_FALSE(back.isNull());
    ui::TouchSimulator::tap(window, {back.midX(), back.midY()});
    settle();
    // Going back pops the top controller, leaving only the root.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// A tool bar whose items take more than its width with the usual gaps closes
// them up: every item is drawn whole, in order, inside the bar's margins.
TEST_F(EditingAndBarsTest, ACrowdedToolBarDrawsEveryItemInsideItsMargins) {
    const graphics::Color tints[] = {graphics::Color::redColor(), graphics::Color::blueColor(),
                                     graphics::Color::rgb(0, 0.8, 0),
                                     graphics::Color::magentaColor()};
    std::vector<ui::BarButtonItem::Ptr> items;
    for (const auto& tint : tints) {
        // Every item has the same title, so they take equal widths and differ only by colour.
        auto item = ui::BarButtonItem::withTitle("Wide item");
        item->setTintColor(tint);
        items.push_back(item);
        items.push_back(ui::BarButtonItem::fixedSpace(2));
    }
    // Removing the trailing space leaves 2-point spaces only between items, three of them for four
    // items.
    items.pop_back();
    const auto [nav, window, image, bar] = showToolbar(items);
    ASSERT_TRUE(image);
    // This makes sure the bar really is crowded. With 70-point titles, 280 + 3 × 22 = 346, which
    // exceeds 304 for a 320-point bar.
    ASSERT_GT(4 * ui::TextPainter::drawingFont(ui::Font::systemFontOfSize(17))
                          .measure("Wide item")
                          .width +
                  3 * (2 + 2 * 10.0),
              bar.width() - 16)
        << "the items do not fit with the usual gaps";
    // The first item must start at least 4 points inside the bar. Each later item must start at or
    // after the previous item's right end, which checks both order and overlap.
    double end = bar.minX() + 4;
    for (const auto& tint : tints) {
        const Rect ink = boundsNear(*image, bar, tint.toRgba8(), 40);
        ASSERT_FALSE(ink.isNull());
        EXPECT_GE(ink.minX(), end);
        end = ink.maxX();
    }
    // The last item's ink must end at least 4 points before the bar's right edge.
    EXPECT_LE(end, bar.maxX() - 4);
}
