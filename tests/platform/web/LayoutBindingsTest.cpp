// What page scripts read of the layout, through a web view: element sizes
// are the painter's boxes, computed styles its values, the element at a
// point the one it draws there, and the window follows the view's size and
// the page's scroll position.

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/web/Painter.h"
#include "platform/web/WebView.h"
#include "tests/platform/web/PageTest.h"
#include "tests/platform/web/WebPageTest.h"

using testing_support::WebViewRecorder;

namespace {

class LayoutBindingsTest : public testing_support::WebPageTest {
  protected:
    std::string rect(const std::string& id) {
        return eval("var r = document.getElementById('" + id +
                    "').getBoundingClientRect(); [r.left, r.top, r.width, r.height].join(' ')");
    }
};

constexpr const char* kPage =
    "<body style='margin:0'>"
    "<div id='outer' style='margin:10px; padding:5px; border:2px solid #000; width:200px; "
    "height:100px; position:relative'><span id='text'>Hello</span>"
    "<div id='inner' style='position:absolute; left:20px; top:30px; width:50px; "
    "height:40px; background:#f00'></div></div>"
    "<div id='gone' style='display:none'>hidden</div>"
    "<p id='para' style='margin:0'>one two</p></body>";

TEST_F(LayoutBindingsTest, ElementSizesAreThePaintersBoxes) {
    ASSERT_TRUE(load(kPage));
    struct Case {
        const char* script;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"var o = document.getElementById('outer'); [o.offsetLeft, o.offsetTop, o.offsetWidth, "
         "o.offsetHeight, o.clientWidth, o.clientHeight, o.clientLeft, o.offsetParent.tagName]"
         ".join(' ')",
         "10 10 214 114 210 110 2 BODY"},
        {"var i = document.getElementById('inner'); [i.offsetLeft, i.offsetTop, i.offsetWidth, "
         "i.offsetHeight, i.offsetParent.id].join(' ')",
         "20 30 50 40 outer"},
        {"var g = document.getElementById('gone'); [g.offsetWidth, g.clientHeight, "
         "g.offsetParent, g.getBoundingClientRect().width].join(' ')",
         "0 0  0"},
        {"document.getElementById('para').offsetTop", "134"},
        // An inline element has the boxes of its text, no inside.
        {"var t = document.getElementById('text'); [t.offsetLeft > 0, t.offsetWidth > 20, "
         "t.clientWidth].join(' ')",
         "true true 0"},
        {"var s = getComputedStyle(document.getElementById('outer')); "
         "[s.getPropertyValue('position'), s.display, s.width, s.getPropertyValue('padding-left'), "
         "s.borderTopWidth].join(' ')",
         "relative block 200px 5px 2px"},
        {"var s = getComputedStyle(document.getElementById('inner')); "
         "[s.backgroundColor, s.color, s.position].join(' ')",
         "rgb(255, 0, 0) rgb(0, 0, 0) absolute"},
        {"getComputedStyle(document.getElementById('gone')).display", "none"},
        {"[document.documentElement.clientWidth, document.documentElement.clientHeight, "
         "document.documentElement.scrollHeight].join(' ')",
         "320 250 250"},
        {"[document.elementFromPoint(15, 15).id, document.elementFromPoint(40, 50).id, "
         "document.elementFromPoint(19, 20).id, document.elementFromPoint(400, 10)].join(' ')",
         "outer inner text "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
    }
    EXPECT_EQ(rect("inner"), "32 42 50 40");
    // The painter draws them there.
    auto image = web::Painter::snapshot(*view);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmap()->pixel(33, 43), (graphics::Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(image->bitmap()->pixel(11, 11), (graphics::Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(image->bitmap()->pixel(31, 41), (graphics::Rgba8{255, 255, 255, 255}));
}

TEST_F(LayoutBindingsTest, EachSideOfMarginAndPaddingTakesItsOwnDeclaration) {
    ASSERT_TRUE(
        load("<body style='margin:0'><style>#b { padding-left: 3px; margin-top: 4px }"
             "</style><div id='a' style='padding-right:10px; padding-top:1px; "
             "padding-bottom:2px; margin-left:7px; width:50px; height:20px'></div>"
             "<div id='b' style='width:50px; height:20px'></div></body>"));
    EXPECT_EQ(rect("a"), "7 0 60 23");
    EXPECT_EQ(eval("var s = getComputedStyle(document.getElementById('a')); "
                   "[s.paddingRight, s.paddingTop, s.paddingBottom, s.paddingLeft, s.marginLeft]"
                   ".join(' ')"),
              "10px 1px 2px 0px 7px");
    EXPECT_EQ(rect("b"), "0 27 53 20");
    EXPECT_TRUE(web::Painter::snapshot(*view));
}

// Rules are looked up by the id, classes and tag their last part names: every
// kind of key still reaches the elements it matches, and only those.
TEST_F(LayoutBindingsTest, EachRuleReachesTheElementsItsSelectorMatches) {
    ASSERT_TRUE(
        load("<style>"
             "#one { color: #010000 } .two { color: #020000 } p { color: #030000 }"
             "* { background-color: #000100 } [data-k] { color: #040000 }"
             ".a.b { color: #050000 } section .c { color: #060000 } ul > li { color: #070000 }"
             "DIV.d#e { color: #080000 } .late { color: #090000 } [data-late] { color: #0a0000 }"
             "</style>"
             "<div id='one'>1</div><span class='x\ttwo\n'>2</span><p>3</p><i data-k>4</i>"
             "<b class='b  a'>5</b><b class='a'>6</b><section><em><i class='c'>7</i></em></section>"
             "<i class='c'>8</i><ul><li>9</li></ul><ol><li>10</li></ol>"
             "<div class='d' id='e'>11</div><div class='d'>12</div>"
             "<u class='late late' data-late>13</u><u id='two'>14</u>"));
    const std::string colours = eval(
        "Array.prototype.map.call(document.querySelectorAll('body *'), function (e) {"
        "  var s = getComputedStyle(e);"
        "  return /^rgb\\((\\d+)/.exec(s.color)[1] + (s.backgroundColor === 'rgb(0, 1, 0)' ? '' : "
        "'!'); }).join(' ')");
    // Unmatched elements inherit 0; of two rules of the same specificity the
    // later wins, whatever key each is filed under.
    EXPECT_EQ(colours, "1 2 3 4 5 0 0 0 6 0 0 7 0 0 8 0 10 0");
}

TEST_F(LayoutBindingsTest, TheLayoutFollowsChangesToTheDocument) {
    ASSERT_TRUE(load(kPage));
    EXPECT_EQ(eval("document.getElementById('outer').offsetWidth"), "214");
    EXPECT_EQ(eval("document.getElementById('outer').style.width = '100px';"
                   "document.getElementById('outer').offsetWidth"),
              "114");
    EXPECT_EQ(eval("var p = document.getElementById('para'), h = p.offsetHeight;"
                   "p.appendChild(document.createElement('br')); p.appendChild("
                   "document.createTextNode('three')); p.offsetHeight > h"),
              "true");
    EXPECT_EQ(eval("var before = document.getElementById('para').offsetTop;"
                   "document.getElementById('outer').remove();"
                   "before - document.getElementById('para').offsetTop"),
              "134");
    EXPECT_EQ(eval("var t = document.getElementById('para').firstChild, w = "
                   "document.getElementById('para').scrollWidth; t.data = 'x';"
                   "document.getElementById('gone').style.display = 'block';"
                   "document.getElementById('gone').offsetHeight > 0"),
              "true");
}

TEST_F(LayoutBindingsTest, TheWindowFollowsTheViewAndThePageScroll) {
    view->setFrame({0, 0, 320, 50});
    ASSERT_TRUE(load(
        "<body style='margin:0'><div id='tall' style='height:1000px'></div><script>"
        "var resizes = [], scrolls = 0;"
        "addEventListener('resize', function () { resizes.push(innerWidth + 'x' + innerHeight); "
        "});"
        "addEventListener('scroll', function () { scrolls++; });</script></body>"));
    EXPECT_EQ(eval("innerWidth + 'x' + innerHeight"), "320x50");
    // Expanded to the screen, the ad sees the screen.
    view->setFrame({0, 0, 320, 480});
    view->setFrame({0, 0, 320, 480});
    EXPECT_EQ(eval("resizes.join(',')"), "320x480");
    EXPECT_EQ(eval("[innerHeight, document.documentElement.clientHeight].join(' ')"), "480 480");

    EXPECT_EQ(eval("scrollTo(0, 100); [scrollY, pageYOffset, "
                   "document.getElementById('tall').getBoundingClientRect().top].join(' ')"),
              "100 100 -100");
    EXPECT_EQ(eval("scrollBy(0, 5000); scrollY"), "520");
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(eval("scrolls"), "2");
    EXPECT_EQ(eval("scrollTo(0, 520); scrollY"), "520");
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(eval("scrolls"), "2");
}

}  // namespace

namespace {

// A page of `count` paragraphs 20 points high, one band of colour each
// (red, green, blue in turn), under a fixed bar of black.
std::string bands(int count) {
    std::string html =
        "<body style='margin:0'><div id='bar' style='position:fixed; top:0; left:0; "
        "width:10px; height:10px; background:#000'></div>";
    const char* colours[] = {"#f00", "#0f0", "#00f"};
    for (int i = 0; i < count; ++i) {
        html += "<p id='p" + std::to_string(i) +
                "' style='margin:0; height:20px; background:" + colours[i % 3] + "'>" +
                std::to_string(i) + "</p>";
    }
    return html +
           "<script>var scrolls = 0; addEventListener('scroll', function () { scrolls++; });"
           "</script></body>";
}

graphics::Rgba8 pixelAt(web::WebView& view, int x, int y) {
    auto image = web::Painter::snapshot(view);
    return image ? image->bitmap()->pixel(x, y) : graphics::Rgba8{};
}

using page_test::kBlack;
using page_test::kBlue;
using page_test::kGreen;
using page_test::kRed;

// Every element has its box however far down the page it is, and reads
// answer on a long page with the values of its layout.
TEST_F(LayoutBindingsTest, ALongPageIsLaidOutToItsEnd) {
    ASSERT_TRUE(load(bands(5000)));
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"document.body.offsetHeight", "100000"},
        {"document.documentElement.scrollHeight", "100000"},
        {"document.getElementById('p4999').offsetTop", "99980"},
        {"var r = document.getElementById('p4000').getBoundingClientRect(); "
         "[r.top, r.width, r.height].join(' ')",
         "80000 320 20"},
        {"getComputedStyle(document.getElementById('p4999')).backgroundColor", "rgb(0, 255, 0)"},
        {"document.getElementById('p2500').offsetParent.tagName", "BODY"},
        {"getComputedStyle(document.getElementById('bar')).position", "fixed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
    }
}

// The scroll view's content is the page, its offset the page's scroll
// position: scripts move it, a finger's drag moves the page (with a scroll
// event), and the painter draws what it shows, fixed boxes in view.
TEST_F(LayoutBindingsTest, TheScrollViewIsThePagesScrollPosition) {
    ASSERT_TRUE(load(bands(300)));
    auto scrollView = view->scrollView();
    EXPECT_EQ(scrollView->frame().size, (graphics::Size{320, 250}));
    EXPECT_EQ(scrollView->contentSize(), (graphics::Size{320, 6000}));
    EXPECT_EQ(pixelAt(*view, 20, 5), kRed);

    eval("scrollTo(0, 1000)");
    EXPECT_EQ(scrollView->contentOffset(), (graphics::Point{0, 1000}));
    // Paragraph 50 (1000 / 20) is blue, 51 red.
    EXPECT_EQ(pixelAt(*view, 20, 5), kBlue);
    EXPECT_EQ(pixelAt(*view, 20, 25), kRed);
    EXPECT_EQ(pixelAt(*view, 5, 5), kBlack);

    scrollView->drag({0, -30});
    EXPECT_EQ(scrollView->contentOffset(), (graphics::Point{0, 1030}));
    EXPECT_EQ(eval("[scrollY, document.getElementById('p52').getBoundingClientRect().top, "
                   "document.getElementById('bar').getBoundingClientRect().top].join(' ')"),
              "1030 10 0");
    // Paragraph 51 (red) is at -10..10, 52 (green) below it.
    EXPECT_EQ(pixelAt(*view, 20, 5), kRed);
    EXPECT_EQ(pixelAt(*view, 20, 15), kGreen);
    EXPECT_EQ(pixelAt(*view, 5, 5), kBlack);
    EXPECT_EQ(eval("document.elementFromPoint(20, 15).id"), "p52");
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(eval("scrolls"), "2");

    // A drag stops at the end of the page.
    scrollView->drag({0, -100000});
    EXPECT_EQ(scrollView->contentOffset(), (graphics::Point{0, 5750}));
    EXPECT_EQ(eval("scrollY"), "5750");
    EXPECT_EQ(pixelAt(*view, 20, 245), kBlue);

    // A new page starts at its top.
    ASSERT_TRUE(load(bands(3)));
    EXPECT_EQ(scrollView->contentOffset(), (graphics::Point{0, 0}));
    EXPECT_EQ(scrollView->contentSize(), (graphics::Size{320, 250}));
}

}  // namespace
