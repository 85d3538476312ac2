/*
 * Tests the table view against a string-list controller that acts as both its data source and its
 * delegate. Each test shows a fresh controller in a window and takes its table. The tests then
 * drive the table with taps, swipes, user moves and batch updates. They check rows, geometry,
 * selection and the log of delegate calls the controller records. The controller's data is always
 * edited before the matching table update, because the table compares its new row counts with what
 * the data source reports.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "tests/platform/ui/UiTestFixture.h"

using ui::IndexPath;
using ui::TableView;
using ui::TableViewCell;

namespace {

// Sections of strings; records what the table asks and tells.
class ListController : public ui::TableViewController {
  public:
    // Two sections of three rows and two; tests edit it directly, then call reloadData or a
    // matching update call.
    std::vector<std::vector<std::string>> data{{"a", "b", "c"}, {"x", "y"}};
    std::vector<std::string> events;
    // Counts cells built because the reuse queue was empty, so the reuse test can tell new cells
    // from recycled ones.
    int cellsMade = 0;
    // When set, every willSelect answers with this path instead of the tapped one.
    std::optional<IndexPath> redirect;
    // When true, willSelect vetoes the tap by returning no path, which wins over redirect.
    bool refuse = false;
    // When set, replaces the drop target the table proposes for a user move.
    std::optional<IndexPath> moveTarget;

    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(data.size()); }
    int numberOfRowsInSection(TableView&, int s) override {
        return static_cast<int>(data[s].size());
    }
    // Dequeues a cell with identifier "Cell" before building one, so cellsMade only grows when no
    // scrolled-off cell is waiting.
    TableViewCell::Ptr cellForRowAtIndexPath(TableView& table, IndexPath p) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            ++cellsMade;
            cell = std::make_shared<TableViewCell>(ui::TableViewCellStyle::defaultStyle, "Cell");
        }
        cell->textLabel()->setText(data[p.section][p.row]);
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int s) override {
        // Only section 0 gets a title; std::nullopt leaves section 1 without one.
        return s == 0 ? std::optional<std::string>("Letters") : std::nullopt;
    }
    bool canMoveRowAtIndexPath(TableView&, IndexPath) override { return true; }
    void commitEditingStyle(TableView& table, ui::TableViewCellEditingStyle style,
                            IndexPath p) override {
        // Every commit is logged whatever its style, but only remove changes the data.
        events.push_back("commit " + p.description());
        if (style == ui::TableViewCellEditingStyle::remove) {
            // The item leaves the data before deleteRowsAtIndexPaths runs, so the counts the table
            // checks after the deletion agree with the data source.
            data[p.section].erase(data[p.section].begin() + p.row);
            table.deleteRowsAtIndexPaths({p}, ui::TableViewRowAnimation::fade);
        }
    }
    void moveRowAtIndexPath(TableView&, IndexPath from, IndexPath to) override {
        events.push_back("move " + from.description() + " " + to.description());
        // Copies the item before erasing it; because the insert comes after the erase, to.row
        // indexes the list without the moved item, so moving {0, 0} to {0, 2} gives b, c, a.
        auto item = data[from.section][from.row];
        data[from.section].erase(data[from.section].begin() + from.row);
        data[to.section].insert(data[to.section].begin() + to.row, item);
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath p) override {
        events.push_back("willSelect " + p.description());
        if (refuse) {
            return std::nullopt;
        }
        return redirect.value_or(p);
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath p) override {
        events.push_back("didSelect " + p.description());
    }
    void didDeselectRowAtIndexPath(TableView&, IndexPath p) override {
        events.push_back("didDeselect " + p.description());
    }
    void willBeginEditingRowAtIndexPath(TableView&, IndexPath p) override {
        events.push_back("willBeginEditing " + p.description());
    }
    void didEndEditingRowAtIndexPath(TableView&, std::optional<IndexPath> p) override {
        events.push_back("didEndEditing " + (p ? p->description() : "none"));
    }
    IndexPath targetIndexPathForMove(TableView&, IndexPath, IndexPath proposed) override {
        return moveTarget.value_or(proposed);
    }
};

// Text of each visible row's cell in order; the table gives no cell for rows off screen, so this
// covers every row only when all rows fit.
std::vector<std::string> texts(TableView& table) {
    std::vector<std::string> out;
    for (auto p : table.indexPathsForVisibleRows()) {
        out.push_back(table.cellForRowAtIndexPath(p)->textLabel()->text());
    }
    return out;
}

}  // namespace

class TableViewTest : public UiTest {
  protected:
    // The table is the controller's own table view, so it already holds the controller's default
    // data when a test starts.
    void SetUp() override {
        UiTest::SetUp();
        controller = std::make_shared<ListController>();
        window = show(controller);
        table = controller->tableView();
    }
    std::shared_ptr<ListController> controller;
    ui::Window::Ptr window;
    TableView::Ptr table;
};

TEST_F(TableViewTest, LoadsSectionsAndGeometryFromTheDataSource) {
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_EQ(texts(*table), (std::vector<std::string>{"a", "b", "c", "x", "y"}));
    EXPECT_EQ(table->titleForHeaderInSection(0), "Letters");
    // Section 0: 22-point header, three 44-point rows; section 1 has no header.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), graphics::Rect(0, 66, 320, 44));
    // Section 0 ends at 22 + 3 × 44 = 154, and section 1 has no header, so its first row starts
    // right there.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), graphics::Rect(0, 154, 320, 44));
    // 154 plus two more 44-point rows gives 242.
    EXPECT_EQ(table->contentSize().height, 242);
    // y 160 falls inside 154 to 198, the first row of section 1.
    EXPECT_EQ(table->indexPathForRowAtPoint({5, 160}), (IndexPath{1, 0}));
}

TEST_F(TableViewTest, AHeaderWithoutALineOfItsOwnIsOutlinedThroughItsSubviews) {
    auto header = std::make_shared<ui::View>(graphics::Rect(0, 0, 320, 60));
    auto title = std::make_shared<ui::Label>(graphics::Rect(0, 0, 320, 20));
    title->setText("Title");
    auto hidden = std::make_shared<ui::Label>(graphics::Rect(0, 20, 320, 20));
    hidden->setText("Hidden");
    hidden->setHidden(true);
    header->addSubview(title);
    header->addSubview(hidden);
    table->setTableHeaderView(header);
    const std::string outline = table->outlineText();
    // rfind from position 0 checks that the outline starts with this text: the header view has no
    // line of its own, so its visible label stands in for it.
    EXPECT_EQ(outline.rfind("TableView\n  header: Label \"Title\"\n", 0), 0u) << outline;
    EXPECT_EQ(outline.find("Hidden"), std::string::npos) << outline;
}

TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndCellsAreReused) {
    // One section of 100 rows, far more than fit on screen.
    controller->data = {std::vector<std::string>(100, "row")};
    table->reloadData();
    int made = controller->cellsMade;
    auto visible = table->indexPathsForVisibleRows();
    EXPECT_EQ(visible.size(), 13u);  // 548 points of 44-point rows under a 22-point header
    // Row 50 is off screen, so the table holds no cell for it.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 50}), nullptr);
    table->scrollToRowAtIndexPath({0, 50}, ui::TableViewScrollPosition::top, false);
    EXPECT_NE(table->cellForRowAtIndexPath({0, 50}), nullptr);
    // With row 50 scrolled to the top, row 0 has left the screen and its cell has been given up.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_LE(controller->cellsMade,
              made + 1);  // scrolled-off cells came back from the reuse queue
}

TEST_F(TableViewTest, TapSelectsAfterAskingAndDeselectsThePreviousRow) {
    // The tap returns the path that ends up selected.
    EXPECT_EQ(table->tapRowAtIndexPath({0, 1}), (IndexPath{0, 1}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    controller->events.clear();
    table->tapRowAtIndexPath({1, 0});
    // The controller is asked first, then the old selection is cleared, then the new one is
    // reported.
    EXPECT_EQ(
        controller->events,
        (std::vector<std::string>{"willSelect {1, 0}", "didDeselect {0, 1}", "didSelect {1, 0}"}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());

    controller->events.clear();
    controller->refuse = true;
    // A vetoed tap selects nothing; only willSelect is called and {1, 0} stays selected.
    EXPECT_EQ(table->tapRowAtIndexPath({0, 0}), std::nullopt);
    EXPECT_EQ(controller->events, (std::vector<std::string>{"willSelect {0, 0}"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 0}));

    controller->refuse = false;
    controller->redirect = IndexPath{0, 2};
    // The redirect wins: tapping {0, 0} selects {0, 2}.
    EXPECT_EQ(table->tapRowAtIndexPath({0, 0}), (IndexPath{0, 2}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));

    // Selection is off in editing mode unless allowed.
    controller->redirect.reset();
    controller->setEditing(true, false);
    EXPECT_EQ(table->tapRowAtIndexPath({0, 0}), std::nullopt);
}

TEST_F(TableViewTest, SwipeToDeleteCommitsAndTheTableFollows) {
    // A swipe only brings up the delete confirmation; nothing is committed until the confirmation
    // is tapped.
    EXPECT_TRUE(table->swipeToDelete({0, 1}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isShowingDeleteConfirmation());
    EXPECT_TRUE(table->tapDeleteConfirmation({0, 1}));
    // The commit is bracketed by willBeginEditing and didEndEditing for the same row.
    EXPECT_EQ(controller->events,
              (std::vector<std::string>{"willBeginEditing {0, 1}", "commit {0, 1}",
                                        "didEndEditing {0, 1}"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    // The controller's commit removed "b" and the table deleted its row, so both agree.
    EXPECT_EQ(texts(*table), (std::vector<std::string>{"a", "c", "x", "y"}));
}

// A delegate that lets go of the table's only data source while the table
// asks it for a row's editing style, once armed (the table also asks while it
// shows rows in editing mode).
class ReleasingDelegate : public ui::TableViewDelegate {
  public:
    // Holds the only strong reference to the data source; reset from inside the style query once
    // armed.
    std::shared_ptr<ListController> source;
    ui::TableViewCellEditingStyle style = ui::TableViewCellEditingStyle::remove;
    bool armed = false;

    std::optional<ui::TableViewCellEditingStyle> editingStyleForRowAtIndexPath(TableView&,
                                                                               IndexPath) override {
        if (armed) {
            source.reset();
        }
        return style;
    }
};

// Insert is committed through the editing control in editing mode, remove through the delete
// confirmation.
TEST_F(TableViewTest, AnEditingTapCommitsToTheDataSourceItStartedWith) {
    for (auto style :
         {ui::TableViewCellEditingStyle::insert, ui::TableViewCellEditingStyle::remove}) {
        SCOPED_TRACE(static_cast<int>(style));
        auto delegate = std::make_shared<ReleasingDelegate>();
        delegate->style = style;
        delegate->source = std::make_shared<ListController>();
        // A weak reference shows whether the source is still alive once the delegate lets it go.
        std::weak_ptr<ListController> source = delegate->source;
        // A separate table, not the fixture's, so the delegate's source is its only data source.
        auto other = std::make_shared<TableView>(graphics::Rect(0, 0, 320, 480));
        other->setDataSource(delegate->source);
        other->setTableDelegate(delegate);
        other->reloadData();
        if (style == ui::TableViewCellEditingStyle::insert) {
            other->setEditing(true, false);
            // Armed only after setEditing, which also asks for editing styles.
            delegate->armed = true;
            EXPECT_TRUE(other->tapEditingControl({0, 1}));
        } else {
            delegate->armed = true;
            EXPECT_TRUE(other->tapDeleteConfirmation({0, 1}));
            // Section 0 falling from 3 rows to 2 shows that the commit still reached the released
            // source, which erased the item and deleted the row.
            EXPECT_EQ(other->numberOfRowsInSection(0), 2) << "the row is deleted";
        }
        // After the tap, nothing else keeps the source alive.
        EXPECT_TRUE(source.expired());
    }
}

TEST_F(TableViewTest, UpdatesThatDoNotMatchTheDataSourceAreRejected) {
    // The data gains "d" without the table being told, so section 0 has four items against the
    // table's three rows.
    controller->data[0].push_back("d");
    // Deleting one row would leave 2 rows against 4 items in the data, so the update throws.
    EXPECT_THROW(table->deleteRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::fade),
                 std::logic_error);
    // Inserting at index 3 makes 3 + 1 = 4, matching the data.
    EXPECT_NO_THROW(table->insertRowsAtIndexPaths({{0, 3}}, ui::TableViewRowAnimation::automatic));
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);

    // A batch: one row out, one section in.
    table->selectRowAtIndexPath(IndexPath{1, 1}, false, ui::TableViewScrollPosition::none);
    // The data changes first: section 0 loses "a" and a section holding "new" goes in at index 1.
    // The same changes are then described to the table in one batch.
    controller->data[0].erase(controller->data[0].begin());
    controller->data.insert(controller->data.begin() + 1, {"new"});
    table->beginUpdates();
    table->deleteRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::fade);
    table->insertSections({1}, ui::TableViewRowAnimation::fade);
    table->endUpdates();
    EXPECT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{2, 1}));  // "y" kept its selection
    // b, c and d from section 0, "new" from the inserted section, then x and y.
    EXPECT_EQ(texts(*table), (std::vector<std::string>{"b", "c", "d", "new", "x", "y"}));
}

TEST_F(TableViewTest, UserMovesGoWhereTheDelegateSays) {
    // Moves need editing mode; outside it the move is refused.
    EXPECT_EQ(table->moveRowByUser({0, 0}, {0, 2}), std::nullopt);  // not editing
    controller->setEditing(true, false);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0})->isEditing());
    EXPECT_EQ(table->moveRowByUser({0, 0}, {0, 2}), (IndexPath{0, 2}));
    EXPECT_EQ(controller->data[0], (std::vector<std::string>{"b", "c", "a"}));
    controller->moveTarget = IndexPath{0, 0};  // the delegate keeps rows in their section
    // The proposed drop at {1, 1} becomes {0, 0}, so "a" returns to the front of section 0 and
    // section 1 keeps its two rows.
    EXPECT_EQ(table->moveRowByUser({0, 2}, {1, 1}), (IndexPath{0, 0}));
    EXPECT_EQ(controller->events.back(), "move {0, 2} {0, 0}");
    EXPECT_EQ(texts(*table), (std::vector<std::string>{"a", "b", "c", "x", "y"}));
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
}
