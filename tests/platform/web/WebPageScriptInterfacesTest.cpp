// Script interfaces that pages and ads use, through a page: URL and
// URLSearchParams, IntersectionObserver over the painter's boxes, and
// documents made with document.implementation.createHTMLDocument.

#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/RunLoop.h"
#include "tests/platform/web/WebPageTest.h"

namespace {

using ScriptInterfacesTest = testing_support::WebPageTest;

// Case pairs a script with the string that the page's eval should return for it. The script is
// also streamed as the failure message, so a failing row names itself.
struct Case {
    std::string script;
    std::string expected;
};

// Every case runs against the same loaded page, one after another. A top-level var in one script
// therefore becomes a page global that later scripts can see, which is why the cases use distinct
// names such as u, m, f, v, w and h.
void expectAll(const std::function<std::string(const std::string&)>& eval,
               const std::vector<Case>& cases) {
    for (const auto& [script, expected] : cases) {
        // EXPECT rather than ASSERT, so one wrong row is reported and the remaining rows still
        // run.
        EXPECT_EQ(eval(script), expected) << script;
    }
}

TEST_F(ScriptInterfacesTest, URLsParseAgainstABaseAndTheirPartsReadAndSet) {
    // ASSERT stops the test here if the page fails to load, so no script is evaluated against a
    // missing page.
    ASSERT_TRUE(load("<p>urls</p>"));
    // Worked example for the first row: the base path /a/b/ with '../c' climbs to /a/c.
    // Example.COM becomes lower case, and :80 is dropped as the default port for http. In the
    // setters row, `before` is read after append, so 'a b' is serialized as a+b. Assigning search
    // then replaces the parameters, so get('z') reads 3.
    const std::vector<Case> cases = {
        // Relative references against a base: dot segments, scheme-relative,
        // query only, fragment only; host lower case, default port dropped.
        {"new URL('../c?x=1#h', 'http://Example.COM:80/a/b/').href",
         "http://example.com/a/c?x=1#h"},
        {"new URL('//cdn.test/lib.js', 'https://ads.test/x').href", "https://cdn.test/lib.js"},
        {"new URL('?q=2', 'http://a.test/p?q=1#f').href", "http://a.test/p?q=2"},
        {"new URL('#top', 'http://a.test/p?q=1').href", "http://a.test/p?q=1#top"},
        {"new URL('/a/./b/../c d', 'http://a.test').pathname", "/a/c%20d"},
        {"new URL('http://a.test/\\u00e4?\\u00fc#\\u00f6').href",
         "http://a.test/%C3%A4?%C3%BC#%C3%B6"},
        {"new URL('p', new URL('http://a.test/d/')).href", "http://a.test/d/p"},
        {"String(new URL('http://a.test'))", "http://a.test/"},
        {"JSON.stringify({u: new URL('http://a.test/x')})", "{\"u\":\"http://a.test/x\"}"},
        // The parts.
        {"var u = new URL('HTTPS://me:pw@Host.test:8443/p/q?s=1#f');"
         "[u.protocol, u.username, u.password, u.host, u.hostname, u.port, u.pathname, u.search,"
         " u.hash, u.origin].join(' ')",
         "https: me pw host.test:8443 host.test 8443 /p/q ?s=1 #f https://host.test:8443"},
        {"new URL('https://a.test:443/').port", ""},
        {"var m = new URL('mailto:someone@x.test'); m.pathname + ' ' + m.origin",
         "someone@x.test null"},
        {"var f = new URL('file:///etc/hosts'); f.pathname + ' [' + f.host + ']'", "/etc/hosts []"},
        // What does not parse throws a TypeError.
        {"['nope', 'http://', 'http://a.test:99999/', 'http://a b/'].map(function (t) {"
         " try { new URL(t); return 'parsed'; } catch (e) { return e instanceof TypeError; } "
         "}).join()",
         "true,true,true,true"},
        {"URL.canParse('x', 'http://a.test/') + ' ' + URL.canParse('x')", "true false"},
        // Setters, and the search parameters in step with the URL both ways.
        {"var v = new URL('http://a.test/p?x=1'); v.searchParams.append('y', 'a b');"
         "var before = v.href; v.search = '?z=3'; v.hash = 'frag'; v.pathname = 'q/r'; v.port = "
         "'81';"
         "v.hostname = 'B.test'; v.protocol = 'https';"
         "[before, v.searchParams.get('z'), v.href].join(' ')",
         "http://a.test/p?x=1&y=a+b 3 https://b.test:81/q/r?z=3#frag"},
        {"var w = new URL('http://a.test/p?z=3#f'); w.searchParams.delete('z'); w.href",
         "http://a.test/p#f"},
        {"var h = new URL('http://a.test/'); h.href = 'http://c.test/n'; "
         "try { h.href = 'nope'; } catch (e) {} h.host",
         "c.test"},
    };
    // The lambda captures this so it can forward each script to the fixture's eval.
    expectAll([this](const std::string& s) { return eval(s); }, cases);
}

TEST_F(ScriptInterfacesTest, SearchParamsDecodeEncodeAndIterate) {
    ASSERT_TRUE(load("<p>params</p>"));
    // 'a=1&b=2&a=3' has size 3 because duplicate names count. set('a', 'x') keeps the first a and
    // drops the later one. sort orders by name but keeps b=2 before b=1, their original order.
    const std::vector<Case> cases = {
        {"var p = new URLSearchParams('?a=1&b=2&a=3'); p.getAll('a').join() + ' ' + p.get('c') + "
         "' ' + p.has('b') + ' ' + p.size",
         "1,3 null true 3"},
        // "+" is a space; escapes decode as UTF-8; a stray "%" stays.
        {"var d = new URLSearchParams('q=a+b%20c%26d&e=%E2%82%AC&bad=%zz&=v&k');"
         "[d.get('q'), d.get('e'), d.get('bad'), d.get(''), d.get('k')].join('|')",
         "a b c&d|\u20ac|%zz|v|"},
        {"var s = new URLSearchParams('a=1&b=2&a=3'); s.set('a', 'x'); s.toString()", "a=x&b=2"},
        {"var o = new URLSearchParams({x: '1', y: '\\u00e9'}); o.append('sp ace', '~!*'); "
         "o.toString()",
         "x=1&y=%C3%A9&sp+ace=%7E%21*"},
        {"new URLSearchParams([['k', 'v'], ['k', 'w']]).getAll('k').join()", "v,w"},
        {"var e = new URLSearchParams('a=1&b=2&a=3'); e.delete('a'); e.toString()", "b=2"},
        {"var i = new URLSearchParams('a=1&b=2'), out = [];"
         "i.forEach(function (v, k) { out.push(k + v); });"
         "for (var pair of i) out.push(pair.join(':'));"
         "out.concat(Array.from(i.keys()), Array.from(i.values())).join()",
         "a1,b2,a:1,b:2,a,b,1,2"},
        {"var t = new URLSearchParams('b=2&a=1&b=1'); t.sort(); t.toString()", "a=1&b=2&b=1"},
    };
    expectAll([this](const std::string& s) { return eval(s); }, cases);
}

TEST_F(ScriptInterfacesTest, IntersectionObserversReportThePaintersBoxesAsTheyCrossThresholds) {
    // Runs the loop until the page's count `counter` is not 0: a loaded
    // machine may throttle the page's timers, and the reports wait for them.
    const auto reported = [this](const std::string& counter) {
        // The boolean result of runUntil is ignored here; if it times out, the EXPECT that follows
        // reports the shortfall.
        foundation::RunLoop::main().runUntil([&] { return eval(counter) != "0"; }, 10);
    };
    // The view is 320 by 250.
    ASSERT_TRUE(load(
        "<body style='margin:0'><div style='height:1500px'></div>"
        "<div id='top' style='position:absolute; left:0; top:0; width:100px; height:100px'></div>"
        "<div id='half' style='position:absolute; left:10px; top:200px; width:100px; "
        "height:100px'></div>"
        "<div id='below' style='position:absolute; left:0; top:600px; width:50px; "
        "height:50px'></div>"
        "<script>var seen = [], calls = 0;"
        "function describe(e) { var b = e.boundingClientRect, i = e.intersectionRect, r = "
        "e.rootBounds;"
        "  return [e.target.id, e.isIntersecting, e.intersectionRatio, b.top, b.height, i.top, "
        "i.height, r.width, r.height, typeof e.time].join(' '); }"
        "var observer = new IntersectionObserver(function (entries, o) {"
        "  calls++; entries.forEach(function (e) { seen.push(describe(e)); });"
        "}, {threshold: [0, 0.5, 1]});"
        "['top', 'half', 'below'].forEach(function (id) { "
        "observer.observe(document.getElementById(id)); });"
        "var synchronous = seen.length;</script>"));
    // `synchronous` was read in the same script right after observe, so 0 shows that entries are
    // delivered later, never inside observe.
    EXPECT_EQ(eval("synchronous"), "0");
    // half spans 200 to 300 in a 250-high view, so 50 of its 100 pixels are visible and the ratio
    // is 0.5. below starts at 600, outside the view, so its intersection rectangle is all zeros.
    EXPECT_EQ(eval("seen.join('\\n')"),
              "top true 1 0 100 0 100 320 250 number\n"
              "half true 0.5 200 100 200 50 320 250 number\n"
              "below false 0 600 50 0 0 320 250 number");

    // A scroll moves the boxes: only what crossed a threshold is reported.
    eval("seen = []; calls = 0; window.scrollTo(0, 420)");
    reported("calls");
    // After scrolling by 420, top sits at -420 and half at 200 - 420 = -220, both out of view.
    // below moves to 600 - 420 = 180, ending at 230 < 250, so it is fully visible with ratio 1.
    // All three crossed a threshold, so a single callback carries three entries.
    EXPECT_EQ(eval("calls + ' ' + seen.join('\\n')"),
              "1 top false 0 -420 100 0 0 320 250 number\n"
              "half false 0 -220 100 0 0 320 250 number\n"
              "below true 1 180 50 180 50 320 250 number");

    // Hiding an element changes the layout; an element no longer observed is
    // not reported, nor anything once the observer is disconnected.
    eval(
        "seen = []; observer.unobserve(document.getElementById('top'));"
        "document.getElementById('top').style.top = '430px';"
        "document.getElementById('below').style.display = 'none'");
    reported("seen.length");
    // top was unobserved, so its move to 430 (10 in view) yields no entry. below, with display
    // none, reports an empty box.
    EXPECT_EQ(eval("seen.join('\\n')"), "below false 0 0 0 0 0 320 250 number");
    eval("seen = []; observer.disconnect(); window.scrollTo(0, 0)");
    // Running to idle gives any pending delivery its chance before the check that nothing arrived.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(eval("seen.length"), "0");

    // A root element and its margins; options are checked.
    eval(
        "var inRoot = []; new IntersectionObserver(function (entries) {"
        "  entries.forEach(function (e) { inRoot.push(e.target.id + ' ' + e.isIntersecting + ' ' "
        "+ e.rootBounds.height); }); }, {root: document.body, rootMargin: '-10px 0px'})"
        ".observe(document.getElementById('half'))");
    reported("inRoot.length");
    // The body's height is the 1500px div, since absolutely placed boxes add none and the margin
    // is 0. Subtracting the -10px root margin at top and bottom gives 1500 - 20 = 1480.
    EXPECT_EQ(eval("inRoot.join()"), "half true 1480");
    // Each option string is turned into an object literal by the page's eval. A threshold of 2
    // lies outside 0 to 1, which raises RangeError; an em root margin raises SyntaxError.
    EXPECT_EQ(eval("['threshold: 2', 'rootMargin: \"5em\"'].map(function (o) {"
                   " try { new IntersectionObserver(function () {}, eval('({' + o + '})'));"
                   " return 'made'; } catch (e) { return e.name; } }).join()"),
              "RangeError,SyntaxError");
}

TEST_F(ScriptInterfacesTest, DocumentsAScriptMakesRunNoScriptAndLoadNothing) {
    ASSERT_TRUE(load("<body><p>main</p></body>"));
    // defaultView is null, and Array join turns null into an empty string, hence the '||' in the
    // expected text.
    EXPECT_EQ(eval("var doc = document.implementation.createHTMLDocument('Made');"
                   "doc.body.innerHTML = '<form></form><form></form>';"
                   "[doc.title, doc.body.childNodes.length, doc.documentElement.outerHTML,"
                   " doc.defaultView, doc === document].join('|')"),
              "Made|2|<html><head><title>Made</title></head><body><form></form><form></form>"
              "</body></html>||false");
    // Three routes to running script in the made document: an inline onerror attribute, an
    // appended script element, and an onerror handler set on an image whose src is then assigned.
    eval(
        "doc.body.innerHTML = \"<img id='i' src='/pixel.gif' onerror='window.ran = 1'>\";"
        "var s = doc.createElement('script'); s.text = 'window.ran = 2'; doc.body.appendChild(s);"
        "var i = doc.createElement('img'); i.onerror = function () { window.ran = 3; };"
        "i.src = '/other.gif';");
    // Running to idle lets any load or script that had been started finish before the checks.
    foundation::RunLoop::main().runUntilIdle();
    // ran stays undefined, so none of the three routes ran any code.
    EXPECT_EQ(eval("typeof ran"), "undefined");
    // No image request was started for the made document.
    EXPECT_EQ(view->activeLoadCount(), 0u);

    // Moved into the page's document, the image loads (and fails here).
    eval("document.body.appendChild(doc.getElementById('i'))");
    // Once the image is moved into the page's own document its load starts. The wait is bounded,
    // and ASSERT ends the test if no handler ever runs.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil(
        [&] { return eval("typeof ran") != "undefined"; }, 10));
    // 1 comes from the moved image's inline onerror. The other image and the script stayed in the
    // made document and never set ran.
    EXPECT_EQ(eval("ran"), "1");
}

}  // namespace
