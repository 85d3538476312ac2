/*
 * Supplies the JavaScript text of an IntersectionObserver that a frame's script context runs once.
 * The script funnels three sources of change into one scheduler: the layout bindings' onChange,
 * the wrapped __dom.frameLoaded, and the window's scroll event. While any observer is registered,
 * the scheduler queues at most one check with setTimeout(check, 0). Each check measures every
 * observed target against its observer's root bounds and turns the visible ratio into a threshold
 * index. It queues an entry only when that index or the intersecting flag changed, then calls each
 * affected observer's callback, logging a throw to console.error so the other observers are still
 * called.
 */
#include "platform/web/IntersectionObserverPrelude.h"

namespace web {

namespace {

constexpr std::string_view kObserverScript = R"JS(
(function (global) {
'use strict';
var Element = global.Element, DOMRect = global.DOMRect;
var setTimeout = global.setTimeout, started = Date.now();
var observers = [], scheduled = false;

// One check on a later turn after anything that may move boxes.
function schedule() {
  if (scheduled || !observers.length) return;
  scheduled = true;
  setTimeout(check, 0);
}
global.__layout.onChange(schedule);
var frameLoaded = global.__dom.frameLoaded;
global.__dom.frameLoaded = function () { var result = frameLoaded.apply(this, arguments); schedule(); return result; };
global.addEventListener('scroll', schedule);

function rect(r) { return new DOMRect(r.x, r.y, r.width, r.height); }
function margins(text) {
  var parts = String(text === undefined ? '0px' : text).trim().split(/\s+/);
  if (parts.length > 4) throw new SyntaxError('rootMargin: at most four values');
  var values = parts.map(function (p) {
    var m = /^(-?\d*\.?\d+)(px|%)$/.exec(p) || (p === '0' ? ['0', '0', 'px'] : null);
    if (!m) throw new SyntaxError('rootMargin: "' + p + '" is not a length in pixels or percent');
    return {value: Number(m[1]), percent: m[2] === '%'};
  });
  while (values.length < 4) values.push(values[values.length < 3 ? 0 : 1]);
  if (parts.length === 3) values[3] = values[1];
  return values;
}
// The root's box, grown by the margins: the window's, or the root element's.
function rootBounds(observer) {
  var box;
  if (observer.root) {
    if (!observer.root.getClientRects().length) return null;
    box = observer.root.getBoundingClientRect();
    box = {x: box.left + observer.root.clientLeft, y: box.top + observer.root.clientTop,
           width: observer.root.clientWidth, height: observer.root.clientHeight};
  } else {
    box = {x: 0, y: 0, width: global.innerWidth, height: global.innerHeight};
  }
  var m = observer._margins;
  function px(v, size) { return v.percent ? v.value * size / 100 : v.value; }
  var top = px(m[0], box.height), right = px(m[1], box.width), bottom = px(m[2], box.height), left = px(m[3], box.width);
  return {x: box.x - left, y: box.y - top, width: box.width + left + right, height: box.height + top + bottom};
}
function entryFor(observer, target, bounds) {
  var connected = target.isConnected && target.ownerDocument === global.document;
  var inRoot = !observer.root || observer.root.contains(target);
  var hasBox = connected && inRoot && target.getClientRects().length > 0;
  var box = hasBox ? target.getBoundingClientRect() : new DOMRect(0, 0, 0, 0);
  var intersection = {x: 0, y: 0, width: 0, height: 0}, isIntersecting = false;
  if (hasBox && bounds) {
    var x1 = Math.max(box.left, bounds.x), y1 = Math.max(box.top, bounds.y);
    var x2 = Math.min(box.right, bounds.x + bounds.width), y2 = Math.min(box.bottom, bounds.y + bounds.height);
    if (x2 >= x1 && y2 >= y1) {
      isIntersecting = true;
      intersection = {x: x1, y: y1, width: x2 - x1, height: y2 - y1};
    }
  }
  var area = box.width * box.height;
  var ratio = !isIntersecting ? 0 : area > 0 ? intersection.width * intersection.height / area : 1;
  return {
    time: Date.now() - started, target: target, rootBounds: bounds ? rect(bounds) : null,
    boundingClientRect: box, intersectionRect: rect(intersection),
    isIntersecting: isIntersecting, intersectionRatio: Math.min(1, ratio)
  };
}
function check() {
  scheduled = false;
  var ready = [];
  observers.slice().forEach(function (observer) {
    var bounds = rootBounds(observer);
    observer._targets.forEach(function (state) {
      var entry = entryFor(observer, state.target, bounds);
      var index = 0;
      while (index < observer.thresholds.length && observer.thresholds[index] <= entry.intersectionRatio) index++;
      if (index === state.index && entry.isIntersecting === state.isIntersecting) return;
      state.index = index; state.isIntersecting = entry.isIntersecting;
      observer._records.push(new IntersectionObserverEntry(entry));
      if (ready.indexOf(observer) < 0) ready.push(observer);
    });
  });
  ready.forEach(function (observer) {
    var records = observer.takeRecords();
    if (!records.length) return;
    try { observer._callback.call(observer, records, observer); } catch (e) { global.console.error('Uncaught ' + String(e) + (e && e.stack ? '\n' + e.stack : '')); }
  });
}

function IntersectionObserverEntry(init) {
  var self = this;
  Object.keys(init).forEach(function (k) { Object.defineProperty(self, k, {value: init[k], enumerable: true}); });
}
function IntersectionObserver(callback, options) {
  if (!(this instanceof IntersectionObserver)) throw new TypeError("Constructor IntersectionObserver requires 'new'");
  if (typeof callback !== 'function') throw new TypeError('IntersectionObserver: the callback is not a function');
  options = options || {};
  var thresholds = options.threshold === undefined ? [0] : [].concat(options.threshold).map(Number);
  thresholds.forEach(function (t) { if (!(t >= 0 && t <= 1)) throw new RangeError('IntersectionObserver: a threshold lies outside 0 to 1'); });
  thresholds.sort(function (a, b) { return a - b; });
  var root = options.root === undefined ? null : options.root;
  if (root !== null && !(root instanceof Element) && !(root && root.nodeType === 9)) throw new TypeError('IntersectionObserver: the root is not an element');
  if (root && root.nodeType === 9) root = null;
  var m = margins(options.rootMargin);
  Object.defineProperties(this, {
    root: {value: root, enumerable: true},
    rootMargin: {value: m.map(function (v) { return v.value + (v.percent ? '%' : 'px'); }).join(' '), enumerable: true},
    thresholds: {value: Object.freeze(thresholds), enumerable: true},
    _callback: {value: callback}, _margins: {value: m}, _targets: {value: [], writable: true}, _records: {value: [], writable: true}
  });
}
IntersectionObserver.prototype.observe = function (target) {
  if (!(target instanceof Element)) throw new TypeError('IntersectionObserver.observe: the target is not an element');
  if (this._targets.some(function (s) { return s.target === target; })) return;
  this._targets.push({target: target, index: -1, isIntersecting: false});
  if (observers.indexOf(this) < 0) observers.push(this);
  schedule();
};
IntersectionObserver.prototype.unobserve = function (target) {
  this._targets = this._targets.filter(function (s) { return s.target !== target; });
  this._records = this._records.filter(function (r) { return r.target !== target; });
  if (!this._targets.length) this.disconnect();
};
IntersectionObserver.prototype.disconnect = function () {
  this._targets = [];
  var i = observers.indexOf(this);
  if (i >= 0) observers.splice(i, 1);
};
IntersectionObserver.prototype.takeRecords = function () { var out = this._records; this._records = []; return out; };

global.IntersectionObserver = IntersectionObserver;
global.IntersectionObserverEntry = IntersectionObserverEntry;
})(this);
)JS";

}  // namespace

// The script reads global.__layout, global.__dom.frameLoaded, Element, DOMRect and setTimeout as
// soon as it runs, so it has to be evaluated after those are defined, or the onChange call throws
// a TypeError. takeRecords empties the queue the next check would deliver, and unobserving an
// observer's last target disconnects it from the scheduler.
std::string_view intersectionObserverPrelude() {
    // The view refers to a constant with static storage, so it remains valid after the call.
    return kObserverScript;
}

}  // namespace web
