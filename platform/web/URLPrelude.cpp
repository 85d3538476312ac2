/*
 * Supplies the JavaScript source that defines URL and URLSearchParams on the global object of the
 * context that runs it. Each URL holds a parsed record (scheme, userinfo, host, port, path
 * segments or opaque path, query, fragment); getters serialize parts of that record and setters
 * edit it in place. A URL owns one URLSearchParams whose list is rebuilt from the record when href
 * or search is set, and each mutating params method writes its serialized list back into the
 * record's query, an empty list meaning no query. Parsing signals failure with null, which the
 * constructor turns into a TypeError.
 */
#include "platform/web/URLPrelude.h"

namespace web {

namespace {

constexpr std::string_view kURLScript = R"JS(
(function (global) {
'use strict';
var SPECIAL = {'http:': '80', 'https:': '443', 'ws:': '80', 'wss:': '443', 'ftp:': '21', 'file:': ''};

// Percent-encoding of the UTF-8 bytes of what `set` names and of everything
// outside printable ASCII.
function utf8(codePoint) {
  if (codePoint < 0x80) return [codePoint];
  if (codePoint < 0x800) return [0xc0 | codePoint >> 6, 0x80 | codePoint & 63];
  if (codePoint < 0x10000) return [0xe0 | codePoint >> 12, 0x80 | codePoint >> 6 & 63, 0x80 | codePoint & 63];
  return [0xf0 | codePoint >> 18, 0x80 | codePoint >> 12 & 63, 0x80 | codePoint >> 6 & 63, 0x80 | codePoint & 63];
}
function hex(b) { return '%' + (b < 16 ? '0' : '') + b.toString(16).toUpperCase(); }
function encode(text, set) {
  var out = '';
  for (var c of String(text)) {
    var cp = c.codePointAt(0);
    if (cp >= 0xd800 && cp <= 0xdfff) cp = 0xfffd;
    if (cp < 0x20 || cp > 0x7e || set.indexOf(c) >= 0) utf8(cp).forEach(function (b) { out += hex(b); });
    else out += c;
  }
  return out;
}
var FRAGMENT_SET = ' "<>`', QUERY_SET = ' "#<>', SPECIAL_QUERY_SET = QUERY_SET + "'";
var PATH_SET = QUERY_SET + '?`{}', USERINFO_SET = PATH_SET + '/:;=@[\\]^|';
// Bytes of %XX escapes and of the other characters as UTF-8, read as UTF-8
// (a bad sequence gives U+FFFD).
function decode(text) {
  var list = [], raw = String(text);
  for (var i = 0; i < raw.length; i++) {
    if (raw[i] === '%' && /^[0-9a-fA-F]{2}$/.test(raw.substr(i + 1, 2))) {
      list.push(parseInt(raw.substr(i + 1, 2), 16)); i += 2;
      continue;
    }
    var cp = raw.codePointAt(i);
    if (cp > 0xffff) i++;
    utf8(cp >= 0xd800 && cp <= 0xdfff ? 0xfffd : cp).forEach(function (b) { list.push(b); });
  }
  var out = [];
  for (i = 0; i < list.length;) {
    var b = list[i], need = b < 0x80 ? 0 : b >= 0xc2 && b < 0xe0 ? 1 : b >= 0xe0 && b < 0xf0 ? 2 : b >= 0xf0 && b < 0xf5 ? 3 : -1;
    var value = need === 0 ? b : need === 1 ? b & 31 : need === 2 ? b & 15 : b & 7, ok = need >= 0;
    for (var n = 1; ok && n <= need; n++) {
      if (i + n >= list.length || (list[i + n] & 0xc0) !== 0x80) ok = false; else value = value << 6 | list[i + n] & 63;
    }
    if (ok && ((need === 2 && (value < 0x800 || (value >= 0xd800 && value <= 0xdfff))) || (need === 3 && (value < 0x10000 || value > 0x10ffff)))) ok = false;
    if (ok) { out.push(String.fromCodePoint(value)); i += need + 1; } else { out.push('\ufffd'); i += 1; }
  }
  return out.join('');
}

function invalid(input) { return new TypeError('Invalid URL: ' + input); }

// The path of `record` after reading `text`, whose segments follow the
// record's own (a relative path) or replace them.
function setPath(record, text, relative) {
  var special = SPECIAL.hasOwnProperty(record.scheme);
  if (special) text = text.replace(/\\/g, '/');
  var segments = relative ? record.path.slice(0, -1) : [];
  var parts = text.split('/');
  if (!relative && parts[0] === '') parts.shift();
  parts.forEach(function (segment, i) {
    var last = i === parts.length - 1, lower = segment.toLowerCase();
    if (lower === '..' || lower === '.%2e' || lower === '%2e.' || lower === '%2e%2e') {
      if (segments.length) segments.pop();
      if (last) segments.push('');
    } else if (lower === '.' || lower === '%2e') {
      if (last) segments.push('');
    } else segments.push(encode(segment, PATH_SET));
  });
  record.path = segments;
}
function parseHost(text, special) {
  if (text[0] === '[') {
    if (!/^\[[0-9a-fA-F:.]+\]$/.test(text)) return null;
    return text.toLowerCase();
  }
  if (/[\u0000-\u0020#%\/:<>?@\[\\\]^|]/.test(decode(text))) return null;
  return special ? decode(text).toLowerCase() : encode(text, '');
}
function setAuthority(record, text) {
  var at = text.lastIndexOf('@');
  var username = '', password = '';
  if (at >= 0) {
    var info = text.slice(0, at), colon = info.indexOf(':');
    username = encode(colon < 0 ? info : info.slice(0, colon), USERINFO_SET);
    password = colon < 0 ? '' : encode(info.slice(colon + 1), USERINFO_SET);
    text = text.slice(at + 1);
  }
  var close = text[0] === '[' ? text.indexOf(']') : -1;
  var colon = text.indexOf(':', close + 1);
  var hostText = colon < 0 ? text : text.slice(0, colon), portText = colon < 0 ? '' : text.slice(colon + 1);
  if (!/^\d*$/.test(portText)) return false;
  var special = SPECIAL.hasOwnProperty(record.scheme);
  var host = parseHost(hostText, special);
  if (host === null || (special && record.scheme !== 'file:' && host === '')) return false;
  var port = '';
  if (portText !== '') {
    var number = parseInt(portText, 10);
    if (number > 65535) return false;
    port = SPECIAL[record.scheme] === String(number) ? '' : String(number);
  }
  record.username = username; record.password = password; record.host = host; record.port = port;
  return true;
}
function setQuery(record, text) {
  record.query = encode(text, SPECIAL.hasOwnProperty(record.scheme) ? SPECIAL_QUERY_SET : QUERY_SET);
}

function parse(input, base) {
  var text = String(input).replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, '').replace(/[\t\n\r]/g, '');
  var record = {scheme: '', username: '', password: '', host: null, port: '', path: [], opaque: null, query: null, fragment: null};
  var hash = text.indexOf('#');
  if (hash >= 0) { record.fragment = encode(text.slice(hash + 1), FRAGMENT_SET); text = text.slice(0, hash); }
  var schemeMatch = /^([a-zA-Z][a-zA-Z0-9+.\-]*):/.exec(text);
  var rest = text;
  if (schemeMatch) {
    record.scheme = schemeMatch[1].toLowerCase() + ':';
    rest = text.slice(schemeMatch[0].length);
    var special = SPECIAL.hasOwnProperty(record.scheme);
    if (special && base && base.scheme === record.scheme && !/^[\/\\]/.test(rest)) return relative(record, rest, base);
    var question = rest.indexOf('?');
    if (question >= 0) { setQuery(record, rest.slice(question + 1)); rest = rest.slice(0, question); }
    if (special || rest.slice(0, 2) === '//') {
      var authority = record.scheme === 'file:' ? /^[\/\\]{2}([^\/\\]*)(.*)$/.exec(rest) || [rest, '', rest]
                    : special ? /^[\/\\]*([^\/\\]*)(.*)$/.exec(rest) : /^\/\/([^\/]*)(.*)$/.exec(rest);
      if (!setAuthority(record, authority[1])) return null;
      setPath(record, authority[2], false);
      if (special && !record.path.length) record.path = [''];
    } else if (rest[0] === '/') {
      setPath(record, rest, false);
    } else {
      record.opaque = encode(rest, '');
    }
    return record;
  }
  if (!base) return null;
  return relative(record, rest, base);
}
function relative(record, rest, base) {
  if (base.opaque !== null) {
    if (rest !== '' || record.fragment === null) return null;
    record.scheme = base.scheme; record.opaque = base.opaque; record.query = base.query;
    return record;
  }
  record.scheme = base.scheme;
  var special = SPECIAL.hasOwnProperty(record.scheme);
  var question = rest.indexOf('?');
  var pathText = question >= 0 ? rest.slice(0, question) : rest;
  if (question >= 0) setQuery(record, rest.slice(question + 1));
  var slashes = special ? /^[\/\\]{2}/ : /^\/\//;
  if (slashes.test(pathText)) {
    var authority = /^([^\/\\]*)(.*)$/.exec(pathText.slice(2));
    if (!setAuthority(record, authority[1])) return null;
    setPath(record, authority[2], false);
    if (special && !record.path.length) record.path = [''];
    return record;
  }
  record.username = base.username; record.password = base.password; record.host = base.host; record.port = base.port;
  if (pathText === '') {
    record.path = base.path.slice();
    if (question < 0) record.query = base.query;
  } else if (/^[\/\\]/.test(pathText) && (special || pathText[0] === '/')) {
    setPath(record, pathText, false);
  } else {
    record.path = base.path.slice();
    setPath(record, pathText, true);
  }
  return record;
}
function pathOf(record) {
  if (record.opaque !== null) return record.opaque;
  return record.path.length || record.host !== null ? '/' + record.path.join('/') : '';
}
function serialize(record, withoutFragment) {
  var out = record.scheme;
  if (record.host !== null) {
    out += '//';
    if (record.username || record.password) out += record.username + (record.password ? ':' + record.password : '') + '@';
    out += record.host + (record.port ? ':' + record.port : '');
  }
  out += pathOf(record);
  if (record.query !== null) out += '?' + record.query;
  if (!withoutFragment && record.fragment !== null) out += '#' + record.fragment;
  return out;
}

// Search parameters
function parseParams(text) {
  var list = [];
  String(text).split('&').forEach(function (pair) {
    if (!pair) return;
    var eq = pair.indexOf('='), name = eq < 0 ? pair : pair.slice(0, eq), value = eq < 0 ? '' : pair.slice(eq + 1);
    list.push([decode(name.replace(/\+/g, ' ')), decode(value.replace(/\+/g, ' '))]);
  });
  return list;
}
function encodeParam(text) {
  var out = '';
  for (var c of String(text)) {
    var cp = c.codePointAt(0);
    if (cp >= 0xd800 && cp <= 0xdfff) cp = 0xfffd;
    if (c === ' ') out += '+';
    else if (/[A-Za-z0-9*\-._]/.test(c)) out += c;
    else utf8(cp).forEach(function (b) { out += hex(b); });
  }
  return out;
}
function scalar(text) { return String(text).replace(/[\ud800-\udbff](?![\udc00-\udfff])|(^|[^\ud800-\udbff])[\udc00-\udfff]/g, function (m) { return m.length > 1 ? m[0] + '\ufffd' : '\ufffd'; }); }

function URLSearchParams(init) {
  if (!(this instanceof URLSearchParams)) throw new TypeError("Constructor URLSearchParams requires 'new'");
  Object.defineProperty(this, '_list', {value: [], writable: true});
  Object.defineProperty(this, '_url', {value: null, writable: true});
  if (init === undefined || init === null) return;
  if (typeof init === 'object' || typeof init === 'function') {
    var self = this;
    if (typeof init[Symbol.iterator] === 'function') {
      Array.from(init).forEach(function (pair) {
        pair = Array.from(pair);
        if (pair.length !== 2) throw new TypeError('URLSearchParams: each pair needs a name and a value');
        self._list.push([scalar(pair[0]), scalar(pair[1])]);
      });
    } else {
      Object.keys(init).forEach(function (k) { self._list.push([scalar(k), scalar(init[k])]); });
    }
    return;
  }
  var text = String(init);
  this._list = parseParams(text[0] === '?' ? text.slice(1) : text);
}
function changed(params) {
  if (!params._url) return;
  var text = params.toString();
  params._url._record.query = text === '' ? null : text;
}
URLSearchParams.prototype = {
  constructor: URLSearchParams,
  append: function (name, value) { this._list.push([scalar(name), scalar(value)]); changed(this); },
  'delete': function (name, value) {
    name = scalar(name);
    this._list = this._list.filter(function (p) { return p[0] !== name || (value !== undefined && p[1] !== scalar(value)); });
    changed(this);
  },
  get: function (name) { name = scalar(name); for (var i = 0; i < this._list.length; i++) if (this._list[i][0] === name) return this._list[i][1]; return null; },
  getAll: function (name) { name = scalar(name); return this._list.filter(function (p) { return p[0] === name; }).map(function (p) { return p[1]; }); },
  has: function (name, value) {
    name = scalar(name);
    return this._list.some(function (p) { return p[0] === name && (value === undefined || p[1] === scalar(value)); });
  },
  set: function (name, value) {
    name = scalar(name); value = scalar(value);
    var found = false;
    this._list = this._list.filter(function (p) {
      if (p[0] !== name) return true;
      if (found) return false;
      found = true; p[1] = value; return true;
    });
    if (!found) this._list.push([name, value]);
    changed(this);
  },
  sort: function () {
    var indexed = this._list.map(function (p, i) { return [p, i]; });
    indexed.sort(function (a, b) { return a[0][0] < b[0][0] ? -1 : a[0][0] > b[0][0] ? 1 : a[1] - b[1]; });
    this._list = indexed.map(function (x) { return x[0]; });
    changed(this);
  },
  forEach: function (callback, thisArg) {
    for (var i = 0; i < this._list.length; i++) callback.call(thisArg, this._list[i][1], this._list[i][0], this);
  },
  keys: function () { return this._list.map(function (p) { return p[0]; })[Symbol.iterator](); },
  values: function () { return this._list.map(function (p) { return p[1]; })[Symbol.iterator](); },
  entries: function () { return this._list.map(function (p) { return [p[0], p[1]]; })[Symbol.iterator](); },
  toString: function () { return this._list.map(function (p) { return encodeParam(p[0]) + '=' + encodeParam(p[1]); }).join('&'); }
};
URLSearchParams.prototype[Symbol.iterator] = URLSearchParams.prototype.entries;
Object.defineProperty(URLSearchParams.prototype, 'size', {get: function () { return this._list.length; }});
Object.defineProperty(URLSearchParams.prototype, Symbol.toStringTag, {value: 'URLSearchParams'});

// URLs
function URL(url, base) {
  if (!(this instanceof URL)) throw new TypeError("Constructor URL requires 'new'");
  var baseRecord = null;
  if (base !== undefined) {
    baseRecord = parse(base instanceof URL ? base.href : base, null);
    if (!baseRecord) throw invalid(base);
  }
  var record = parse(url instanceof URL ? url.href : url, baseRecord);
  if (!record) throw invalid(url);
  Object.defineProperty(this, '_record', {value: record, writable: true});
  var params = new URLSearchParams(record.query || '');
  params._url = this;
  Object.defineProperty(this, '_params', {value: params});
}
function reparsed(url) { url._params._list = parseParams(url._record.query || ''); }
URL.canParse = function (url, base) { try { new URL(url, base); return true; } catch (e) { return false; } };
URL.parse = function (url, base) { try { return new URL(url, base); } catch (e) { return null; } };
URL.createObjectURL = function () { return 'blob:null/' + Math.random().toString(16).slice(2); };
URL.revokeObjectURL = function () {};
Object.defineProperties(URL.prototype, {
  href: {get: function () { return serialize(this._record); },
         set: function (v) { var r = parse(v, null); if (!r) throw invalid(v); this._record = r; reparsed(this); }, enumerable: true},
  origin: {get: function () {
    var r = this._record;
    if (r.scheme === 'blob:' && r.opaque !== null) { var inner = parse(r.opaque, null); return inner && /^https?:$/.test(inner.scheme) ? inner.scheme + '//' + inner.host + (inner.port ? ':' + inner.port : '') : 'null'; }
    return SPECIAL.hasOwnProperty(r.scheme) && r.scheme !== 'file:' ? r.scheme + '//' + r.host + (r.port ? ':' + r.port : '') : 'null';
  }, enumerable: true},
  protocol: {get: function () { return this._record.scheme; },
             set: function (v) {
               var scheme = /^([a-zA-Z][a-zA-Z0-9+.\-]*)/.exec(String(v));
               if (!scheme) return;
               var next = scheme[1].toLowerCase() + ':', r = this._record;
               if (SPECIAL.hasOwnProperty(next) !== SPECIAL.hasOwnProperty(r.scheme)) return;
               if (next === 'file:' && (r.username || r.password || r.port)) return;
               r.scheme = next;
               if (SPECIAL[next] === r.port) r.port = '';
             }, enumerable: true},
  username: {get: function () { return this._record.username; },
             set: function (v) { if (this._record.host) this._record.username = encode(v, USERINFO_SET); }, enumerable: true},
  password: {get: function () { return this._record.password; },
             set: function (v) { if (this._record.host) this._record.password = encode(v, USERINFO_SET); }, enumerable: true},
  host: {get: function () { var r = this._record; return r.host === null ? '' : r.host + (r.port ? ':' + r.port : ''); },
         set: function (v) {
           var r = this._record, copy = Object.assign({}, r);
           if (r.opaque === null && setAuthority(copy, String(v).split(/[\/?#\\]/)[0])) { r.host = copy.host; r.port = copy.port; }
         }, enumerable: true},
  hostname: {get: function () { return this._record.host === null ? '' : this._record.host; },
             set: function (v) {
               var r = this._record, copy = Object.assign({}, r);
               var text = String(v).split(/[\/?#\\]/)[0];
               if (r.opaque === null && !/:[^\]]*$/.test(text.replace(/^\[.*\]$/, '')) && setAuthority(copy, text)) r.host = copy.host;
             }, enumerable: true},
  port: {get: function () { return this._record.port; },
         set: function (v) {
           var r = this._record, digits = /^\d*/.exec(String(v))[0];
           if (r.host === null || r.host === '' || r.scheme === 'file:') return;
           if (digits === '') { if (String(v) === '') r.port = ''; return; }
           var number = parseInt(digits, 10);
           if (number <= 65535) r.port = SPECIAL[r.scheme] === String(number) ? '' : String(number);
         }, enumerable: true},
  pathname: {get: function () { return pathOf(this._record); },
             set: function (v) {
               var r = this._record;
               if (r.opaque !== null) return;
               var text = String(v);
               setPath(r, text[0] === '/' || (SPECIAL.hasOwnProperty(r.scheme) && text[0] === '\\') ? text : '/' + text, false);
             }, enumerable: true},
  search: {get: function () { var q = this._record.query; return q ? '?' + q : ''; },
           set: function (v) {
             var text = String(v);
             if (text === '') this._record.query = null; else setQuery(this._record, text[0] === '?' ? text.slice(1) : text);
             reparsed(this);
           }, enumerable: true},
  searchParams: {get: function () { return this._params; }, enumerable: true},
  hash: {get: function () { var f = this._record.fragment; return f ? '#' + f : ''; },
         set: function (v) {
           var text = String(v);
           this._record.fragment = text === '' ? null : encode(text[0] === '#' ? text.slice(1) : text, FRAGMENT_SET);
         }, enumerable: true}
});
URL.prototype.toString = function () { return this.href; };
URL.prototype.toJSON = function () { return this.href; };
Object.defineProperty(URL.prototype, Symbol.toStringTag, {value: 'URL'});

global.URL = URL;
global.URLSearchParams = URLSearchParams;
})(this);
)JS";

}  // namespace

// The view refers to a constexpr literal with static storage, so callers may keep it for the
// program's lifetime without copying.
std::string_view urlPrelude() {
    return kURLScript;
}

}  // namespace web
