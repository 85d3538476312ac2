/*
 * Gives a frame's scripts layout answers. A JavaScript layer, evaluated once per frame, defines
 * DOMRect, element geometry, getComputedStyle, elementFromPoint, window size and scrolling over
 * native functions that lay the document out with the Painter. The script serializes its document
 * with DocumentReader's function, collecting the elements in walk order. __nativeLayout parses
 * that text with its frames' documents, lays it out and keeps the result in one slot the other
 * natives read by element index. The script caches the layout and every box it asked for until a
 * change drops them, and it reports main-frame scrolls to the view's scroll view.
 */
#include "platform/web/LayoutBindings.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/web/DocumentReader.h"
#include "platform/web/PageGeometry.h"
#include "platform/web/Painter.h"
#include "platform/web/ScriptEngine.h"
#include "platform/web/WebScrollView.h"
#include "platform/web/WebView.h"

namespace web {

namespace {

// Native hooks: __nativeLayout(documentText, width, height) lays the
// document (see DocumentReader) out in that viewport and keeps the layout,
// answering [width, height, whether it has fixed boxes] of its canvas or
// null; then __nativeBox(index) -> the box (see PageGeometry) of the element
// with that index or null, __nativeStyle(index) -> its computed values,
// __nativeElementAt(x, y) -> the index of the element drawn topmost there,
// or -1. __nativeScrolled(x, y) tells the view the main frame's page scrolled.
// The web view's __nativeFrameSize() -> JSON of the inside of this frame's
// element in its parent, or null.
// A layout is made only when the DOM, a style, the window or (with fixed
// boxes) the scroll position changed since the last one (`cache` is dropped
// then, and __nativeRelease() lets the kept layout go with it); a read then
// costs one call for what it reads.
constexpr std::string_view kBindings = R"JS(
(function (global, readDocument) {
'use strict';
var native = {layout: global.__nativeLayout, box: global.__nativeBox, style: global.__nativeStyle,
              elementAt: global.__nativeElementAt, info: global.__nativeInfo, scrolled: global.__nativeScrolled,
              frameSize: global.__nativeFrameSize, release: global.__nativeRelease};
var Element = global.Element, Node = global.Node, Text = global.Text, Document = global.Document;
var cache = null, scroll = {x: 0, y: 0}, changeListeners = [];

// Every change that may move boxes comes through here, laid out or not.
function drop() {
  if (cache) { cache = null; native.release(); }
  changeListeners.forEach(function (f) { f(); });
}
// What changes the layout drops it.
function invalidating(owner, name) {
  var f = owner[name];
  owner[name] = function () { drop(); return f.apply(this, arguments); };
}
invalidating(Node.prototype, 'insertBefore');
invalidating(Node.prototype, 'removeChild');
invalidating(Node.prototype, '_removeAll');
invalidating(Element.prototype, 'setAttribute');
invalidating(Element.prototype, 'removeAttribute');
invalidating(global.__dom, 'loadDocument');
invalidating(global.__dom, 'resourceDone');
Object.defineProperty(Text.prototype, 'data', {
  get: function () { return this._data; },
  set: function (v) { Object.defineProperty(this, '_data', {value: String(v), writable: true, configurable: true}); drop(); },
  configurable: true
});

function frameElementOf(id) {
  var frames = global.document.querySelectorAll('iframe, frame');
  for (var i = 0; i < frames.length; i++) if (frames[i]._frameId === id) return frames[i];
  return null;
}
// The window's size: the view's for the main frame, the inside of its
// element's box for a frame (none while that has no box).
function windowSize() {
  var info = native.info() || {};
  if (!info.frameId) return {width: info.width || 0, height: info.height || 0};
  try {
    var size = JSON.parse(native.frameSize() || 'null');
    if (size) return size;
  } catch (e) {}
  return {width: 0, height: 0};
}

function layout() {
  if (cache) return cache;
  var elements = [], size = windowSize();
  var canvas = native.layout(readDocument(global.document, elements), size.width, size.height, scroll.x, scroll.y) || [0, 0, false];
  var indices = new Map();
  for (var i = 0; i < elements.length; i++) indices.set(elements[i], i);
  cache = {elements: elements, indices: indices, boxes: [], width: canvas[0], height: canvas[1], fixed: canvas[2], size: size};
  return cache;
}
function indexOf(e) { var i = layout().indices.get(e); return i === undefined ? -1 : i; }
// [x, y, width, height, border top, right, bottom, left, extent right,
// extent bottom, own box, position (0 static, 1 relative, 2 absolute,
// 3 fixed)] or null.
function boxOf(e) {
  var c = layout(), i = c.indices.get(e);
  if (i === undefined) return null;
  if (c.boxes[i] === undefined) c.boxes[i] = native.box(i);
  return c.boxes[i];
}
function isRoot(e) { var d = e.ownerDocument; return d && (e === d.documentElement || e === d.body); }

function DOMRect(x, y, width, height) {
  this.x = this.left = x; this.y = this.top = y; this.width = width; this.height = height;
  this.right = x + width; this.bottom = y + height;
}
DOMRect.prototype.toJSON = function () {
  return {x: this.x, y: this.y, width: this.width, height: this.height, top: this.top, right: this.right, bottom: this.bottom, left: this.left};
};
global.DOMRect = DOMRect;

Element.prototype.getBoundingClientRect = function () {
  var b = boxOf(this);
  return b ? new DOMRect(b[0] - scroll.x, b[1] - scroll.y, b[2], b[3]) : new DOMRect(0, 0, 0, 0);
};
Element.prototype.getClientRects = function () { return boxOf(this) ? [this.getBoundingClientRect()] : []; };
function clientWidth(e) {
  if (e === e.ownerDocument.documentElement) return layout().size.width;
  var b = boxOf(e); return b && b[10] ? Math.round(b[2] - b[5] - b[7]) : 0;
}
function clientHeight(e) {
  if (e === e.ownerDocument.documentElement) return layout().size.height;
  var b = boxOf(e); return b && b[10] ? Math.round(b[3] - b[4] - b[6]) : 0;
}
function offsetParent(e) {
  var b = boxOf(e);
  if (!b || isRoot(e) || b[11] === 3) return null;
  for (var n = e.parentNode; n && n.nodeType === 1; n = n.parentNode) {
    var p = boxOf(n);
    if (n === n.ownerDocument.body || (p && p[11] !== 0)) return n;
  }
  return null;
}
function offset(e, axis) {
  var b = boxOf(e);
  if (!b) return 0;
  var parent = offsetParent(e), p = parent && !isRoot(parent) ? boxOf(parent) : null;
  return Math.round(axis ? b[1] - (p ? p[1] + p[4] : 0) : b[0] - (p ? p[0] + p[7] : 0));
}
function scrollSize(e, axis) {
  if (isRoot(e)) return Math.round(Math.max(axis ? layout().height : layout().width, axis ? clientHeight(e) : clientWidth(e)));
  var b = boxOf(e);
  if (!b) return 0;
  var client = axis ? clientHeight(e) : clientWidth(e);
  return Math.round(Math.max(client, axis ? b[9] - b[1] - b[4] - b[6] : b[8] - b[0] - b[7] - b[5]));
}
Object.defineProperties(Element.prototype, {
  clientWidth: {get: function () { return clientWidth(this); }, configurable: true},
  clientHeight: {get: function () { return clientHeight(this); }, configurable: true},
  clientLeft: {get: function () { var b = boxOf(this); return b ? b[7] : 0; }, configurable: true},
  clientTop: {get: function () { var b = boxOf(this); return b ? b[4] : 0; }, configurable: true},
  offsetWidth: {get: function () { var b = boxOf(this); return b ? Math.round(b[2]) : 0; }, configurable: true},
  offsetHeight: {get: function () { var b = boxOf(this); return b ? Math.round(b[3]) : 0; }, configurable: true},
  offsetLeft: {get: function () { return offset(this, 0); }, configurable: true},
  offsetTop: {get: function () { return offset(this, 1); }, configurable: true},
  offsetParent: {get: function () { return offsetParent(this); }, configurable: true},
  scrollWidth: {get: function () { return scrollSize(this, 0); }, configurable: true},
  scrollHeight: {get: function () { return scrollSize(this, 1); }, configurable: true},
  scrollLeft: {get: function () { return isRoot(this) ? scroll.x : 0; },
               set: function (v) { if (isRoot(this)) scrollToPoint(v, scroll.y); }, configurable: true},
  scrollTop: {get: function () { return isRoot(this) ? scroll.y : 0; },
              set: function (v) { if (isRoot(this)) scrollToPoint(scroll.x, v); }, configurable: true}
});

// Computed styles: the values the painter works with.
function camel(name) { return name.replace(/-([a-z])/g, function (m, c) { return c.toUpperCase(); }); }
global.getComputedStyle = function (e) {
  var i = e && e.nodeType === 1 ? indexOf(e) : -1, values = i >= 0 ? native.style(i) || {} : {};
  var style = {
    getPropertyValue: function (name) { var v = values[String(name).toLowerCase()]; return v === undefined ? '' : v; },
    length: Object.keys(values).length,
    item: function (i) { return Object.keys(values)[i] || ''; }
  };
  Object.keys(values).forEach(function (name) { style[camel(name)] = values[name]; });
  return style;
};

Document.prototype.elementFromPoint = function (x, y) {
  var c = layout();
  x = Number(x); y = Number(y);
  if (!(x >= 0 && y >= 0 && x < c.size.width && y < c.size.height)) return null;
  var index = native.elementAt(x + scroll.x, y + scroll.y);
  return (index >= 0 && c.elements[index]) || this.body || this.documentElement;
};

// The window: its size, its scroll position.
['innerWidth', 'outerWidth'].forEach(function (name) {
  Object.defineProperty(global, name, {get: function () { return windowSize().width; }, set: function () {}, configurable: true});
});
['innerHeight', 'outerHeight'].forEach(function (name) {
  Object.defineProperty(global, name, {get: function () { return windowSize().height; }, set: function () {}, configurable: true});
});
function scrolled() {
  if (cache && cache.fixed) drop();
  global.setTimeout(function () { global.document.dispatchEvent(new global.Event('scroll', {bubbles: true})); }, 0);
}
function scrollToPoint(x, y) {
  var c = layout();
  x = Math.max(0, Math.min(Number(x) || 0, c.width - c.size.width));
  y = Math.max(0, Math.min(Number(y) || 0, c.height - c.size.height));
  if (x === scroll.x && y === scroll.y) return;
  scroll.x = x; scroll.y = y;
  native.scrolled(x, y);
  scrolled();
}
function scrollArguments(args, base) {
  var a = args[0];
  if (a && typeof a === 'object') return [a.left === undefined ? base.x : base.x + Number(a.left), a.top === undefined ? base.y : base.y + Number(a.top)];
  return [base.x + Number(args[0] || 0), base.y + Number(args[1] || 0)];
}
global.scrollTo = global.scroll = function () { var p = scrollArguments(arguments, {x: 0, y: 0}); scrollToPoint(p[0], p[1]); };
global.scrollBy = function () { var p = scrollArguments(arguments, scroll); scrollToPoint(p[0], p[1]); };
['scrollX', 'pageXOffset'].forEach(function (name) {
  Object.defineProperty(global, name, {get: function () { return scroll.x; }, configurable: true});
});
['scrollY', 'pageYOffset'].forEach(function (name) {
  Object.defineProperty(global, name, {get: function () { return scroll.y; }, configurable: true});
});

global.__layout = {
  // The inside of a child frame's element, or null.
  frameSize: function (frameId) {
    var e = frameElementOf(frameId);
    return e && boxOf(e) ? {width: clientWidth(e), height: clientHeight(e)} : null;
  },
  // The view changed its size.
  resized: function () {
    drop();
    global.dispatchEvent(new global.Event('resize'));
  },
  // The view's scroll view moved the page (a finger dragged it).
  scrolledTo: function (x, y) {
    x = Number(x) || 0; y = Number(y) || 0;
    if (x === scroll.x && y === scroll.y) return;
    scroll.x = x; scroll.y = y;
    scrolled();
  },
  // The size of the laid-out page.
  size: function () { var c = layout(); return c.width + ' ' + c.height; },
  // Calls f after each change that drops the layout.
  onChange: function (f) { changeListeners.push(f); }
};
})
)JS";

// The text of a document this long comes with a layout large enough to
// collect the script's garbage for first.
constexpr size_t kLargeDocument = 1 << 20;

// The document a frame's script read, with the documents of its frames, each
// read in its own context.
std::optional<PageDocument> documentWithFrames(WebView& view, int frameId, std::string text) {
    // The frame's own text passes through the view first. While parsing, each child frame's answer
    // is fetched from the view by id. DocumentReader reads each id at most once and at most four
    // frame levels deep. The lambda is only used during parse, so its capture of the view by
    // reference needs the view to live just for this call.
    return DocumentReader::parse(view.frameDocumentText(frameId, std::move(text)),
                                 [&view](int id) { return view.frameDocumentText(id); });
}

}  // namespace

// The layout a frame's scripts read: the document, its boxes and what
// they tell of each element.
struct KeptLayout {
    // The parsed document the layout was made from, kept with the boxes the geometry was built
    // over.
    PageDocument document;
    // The root box layoutDocument returned; its frame size is the canvas width and height answered
    // to the script.
    LayoutBox canvas;
    // Optional so it can be emplaced only once document and canvas are in place. Every layout
    // stored in the slot has it, which the natives below rely on when they dereference it
    // unchecked.
    std::optional<PageGeometry> geometry;
};

// The natives capture engine and view by reference, so both must outlive every script call into
// this context. The script wraps Node and Element prototype methods, __dom.loadDocument and
// __dom.resourceDone, and reads __nativeInfo and __nativeFrameSize. All of these must exist in the
// context before install runs.
void LayoutBindings::install(ScriptEngine& engine, WebView& view, int frameId) {
    // One slot shared by all this frame's natives. The shared_ptr keeps the slot alive in each
    // lambda, and the inner unique_ptr lets a reset free the layout while the slot stays. An empty
    // slot means there is no current layout.
    auto kept = std::make_shared<std::unique_ptr<KeptLayout>>();
    engine.defineFunction("__nativeLayout", [&engine, &view, frameId,
                                             kept](const std::vector<foundation::Value>& args) {
        // Every call drops the previous layout first. A failed read below therefore leaves none,
        // and the other natives answer null or -1 until the next successful layout.
        kept->reset();
        if (args.empty()) {
            // Null here, and on any failure below, becomes [0, 0, false] in the script's layout():
            // an empty canvas that allows no scrolling.
            return foundation::Value();
        }
        std::string text = args[0].stringValue();
        // text.size() counts bytes, so a text of 1,048,576 bytes or more triggers the collection.
        if (text.size() >= kLargeDocument) {
            // The script garbage reading a large document left (and any
            // from before) goes before its layout, the most memory a page
            // takes at once.
            engine.collectGarbage();
        }
        // A text that is no reader answer, for example from a broken script environment, gives
        // nullopt and so no layout.
        auto document = documentWithFrames(view, frameId, std::move(text));
        // The script passes width, height, scroll x and scroll y after the text. This check
        // follows the parse, so a short call still pays for reading the document.
        if (!document || args.size() < 5) {
            return foundation::Value();
        }
        auto layout = std::make_unique<KeptLayout>();
        layout->document = std::move(*document);
        // Filled by layoutDocument with the position kind of each box, scanned once for fixed,
        // then handed over to the geometry.
        std::vector<Position> positions;
        // A negative size lays out at zero, so width -5 becomes 0. The scroll offsets are passed
        // on as given.
        const graphics::Size viewport{std::max(0.0, args[1].doubleValue()),
                                      std::max(0.0, args[2].doubleValue())};
        layout->canvas =
            Painter::layoutDocument(view, layout->document, viewport,
                                    {args[3].doubleValue(), args[4].doubleValue()}, &positions);
        // A fixed box depends on the scroll offset given to the painter, so the script's
        // scrolled() drops the whole layout on each scroll while this is true.
        const bool fixed =
            std::find(positions.begin(), positions.end(), Position::fixed) != positions.end();
        // Built last from the finished document and canvas; the slot only receives the layout
        // after this, never a partly built one.
        layout->geometry.emplace(layout->document, layout->canvas, viewport, std::move(positions));
        // Read before the next line moves the layout out of this pointer.
        const auto size = layout->canvas.frame.size;
        *kept = std::move(layout);
        // The script keeps this as the canvas size. scrollToPoint clamps to canvas minus window,
        // so a 2000-wide canvas in an 800-wide window scrolls x from 0 to 1200.
        return foundation::Value(foundation::Array{size.width, size.height, fixed});
    });
    // The script's drop() calls this only when it held a cache. The layout is freed between a
    // change and the next read, not at the next layout.
    engine.defineFunction("__nativeRelease", [kept](const std::vector<foundation::Value>&) {
        kept->reset();
        return foundation::Value();
    });
    engine.defineFunction("__nativeBox", [kept](const std::vector<foundation::Value>& args) {
        // The index is the element's place in the serializer's walk, with the number truncated to
        // int. boxOf caches a null answer as well, so a missing box is asked for once per layout.
        auto box = *kept && !args.empty()
                       ? (*kept)->geometry->box(static_cast<int>(args[0].doubleValue()))
                       : std::nullopt;
        return box ? foundation::Value(foundation::Array(box->begin(), box->end()))
                   : foundation::Value();
    });
    // getComputedStyle turns a null answer into an empty style whose getPropertyValue gives "" for
    // every name.
    engine.defineFunction("__nativeStyle", [kept](const std::vector<foundation::Value>& args) {
        if (!*kept || args.empty()) {
            return foundation::Value();
        }
        return foundation::Value((*kept)->geometry->style(static_cast<int>(args[0].doubleValue())));
    });
    engine.defineFunction("__nativeElementAt", [kept](const std::vector<foundation::Value>& args) {
        // -1 means no element. elementFromPoint then answers body, or documentElement, rather than
        // null; it answers null only for points outside the window.
        if (!*kept || args.size() < 2) {
            return foundation::Value(-1);
        }
        // The coordinates are page coordinates: the script adds its scroll offset to the client
        // point before calling.
        return foundation::Value(
            (*kept)->geometry->elementAt({args[0].doubleValue(), args[1].doubleValue()}));
    });
    engine.defineFunction(
        "__nativeScrolled", [&view, frameId](const std::vector<foundation::Value>& args) {
            auto scrollView = std::dynamic_pointer_cast<WebScrollView>(view.scrollView());
            // Only the main frame (id 0) moves the view. In a frame, or when the view's scroll
            // view is not a WebScrollView, only the script's own scroll position changes.
            if (frameId == 0 && scrollView && args.size() >= 2) {
                // Reached from scrolls the script makes (scrollTo, scrollBy, scrollTop). A
                // finger's scroll comes the other way through __layout.scrolledTo, which does not
                // call back here, so the two do not echo each other.
                scrollView->followPage({args[0].doubleValue(), args[1].doubleValue()});
            }
            return foundation::Value();
        });
    // The bindings text is a function expression. Appending (this, reader function) calls it with
    // the global object and the serializer, so the element order of layout() matches the reader's
    // indices. offsetLeft subtracts the offset parent's x and left border from the box's x. For
    // example, a box at 120 inside a parent at 100 with a 5px border gives 15.
    engine.evaluate(
        std::string(kBindings) + "(this, " + std::string(DocumentReader::function()) + ")",
        "about:layout");
}

}  // namespace web
