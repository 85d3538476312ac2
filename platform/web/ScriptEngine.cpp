/*
 * Wraps one JavaScriptCore global context. The constructor creates it in a group from makeGroup,
 * together with two function classes. defineFunction and defineWindowFunction put C++ callables on
 * its global object, and evaluate runs script text and turns the outcome into a Result. When a
 * script calls one of those globals, callNative or callWindow finds the callable through the
 * object's private pointer, converts the arguments with toValue and converts the answer with
 * fromValue. A group's watchdog sets a file-wide flag that evaluate reads, so that a timed-out
 * script is reported and logged once, even through nested evaluations.
 */
#include "platform/web/ScriptEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/web/JavaScriptCore.h"

namespace web {

namespace {

// The engine's functions; only called once a context exists, so loaded.
const JavaScriptCore& js() {
    return *JavaScriptCore::functions();
}

// Holds an engine string for its scope and releases it on destruction; copying is deleted so one
// ref is not released twice. The string_view is first copied into a std::string because the engine
// reads a NUL-terminated C string.
struct StringRef {
    JSStringRef ref;
    explicit StringRef(std::string_view text)
        : ref(js().JSStringCreateWithUTF8CString(std::string(text).c_str())) {}
    ~StringRef() { js().JSStringRelease(ref); }
    StringRef(const StringRef&) = delete;
    StringRef& operator=(const StringRef&) = delete;
};

// The maximum size leaves room for the terminator, and the count written includes it, so the text
// is cut to written - 1: for "abc", 4 bytes are written and 3 kept. Nothing written gives an empty
// string.
std::string fromJSString(JSStringRef string) {
    const size_t size = js().JSStringGetMaximumUTF8CStringSize(string);
    std::string text(size, '\0');
    const size_t written = js().JSStringGetUTF8CString(string, text.data(), size);
    text.resize(written > 0 ? written - 1 : 0);
    return text;
}

// Seconds. makeGroup reads it for each new group, and evaluate reads it for the timeout message.
double scriptTimeLimit = 5;
// Set when the watchdog ends a script, read when its evaluation returns
// (and the evaluations it was nested in); logged once.
bool scriptTerminated = false;
bool terminationLogged = false;

}  // namespace

double ScriptEngine::timeLimit() {
    return scriptTimeLimit;
}

void ScriptEngine::setTimeLimit(double seconds) {
    scriptTimeLimit = seconds;
}

// The watchdog callback of each group made by makeGroup: it records the termination for evaluate
// and answers true so the engine ends the running script.
bool ScriptEngine::shouldTerminate(JSContextRef, void*) {
    scriptTerminated = true;
    return true;
}

// Answers null when JavaScriptCore::functions() has nothing loaded, which the constructor turns
// into an engine without a context. The limit is fixed into the group here, so setTimeLimit only
// affects groups made after it.
JSContextGroupRef ScriptEngine::makeGroup() {
    const JavaScriptCore* core = JavaScriptCore::functions();
    if (core == nullptr) {
        return nullptr;
    }
    JSContextGroupRef group = core->JSContextGroupCreate();
    core->JSContextGroupSetExecutionTimeLimit(group, scriptTimeLimit,
                                              &ScriptEngine::shouldTerminate, nullptr);
    return group;
}

// Accepts the null group makeGroup returns when nothing is loaded; js() is only reached for a real
// group.
void ScriptEngine::releaseGroup(JSContextGroupRef group) {
    if (group != nullptr) {
        js().JSContextGroupRelease(group);
    }
}

// A null group leaves context_ and both classes null, and the other methods check context_ before
// using the engine. The two classes differ only in their call handler, so the class of a function
// object decides whether callNative or callWindow receives its calls.
ScriptEngine::ScriptEngine(JSContextGroupRef group) {
    if (group == nullptr) {
        return;
    }
    JSClassDefinition definition{};
    definition.className = "NativeFunction";
    definition.callAsFunction = &ScriptEngine::callNative;
    nativeClass_ = js().JSClassCreate(&definition);
    JSClassDefinition window{};
    window.className = "WindowFunction";
    window.callAsFunction = &ScriptEngine::callWindow;
    windowClass_ = js().JSClassCreate(&window);
    context_ = js().JSGlobalContextCreateInGroup(group, nullptr);
}

void ScriptEngine::collectGarbage() {
    if (context_ != nullptr) {
        js().JSSynchronousGarbageCollectForDebugging(context_);
    }
}

// Releases the context before the classes its function objects were made from; with no context,
// nothing was created and nothing is released.
ScriptEngine::~ScriptEngine() {
    if (context_ == nullptr) {
        return;
    }
    js().JSGlobalContextRelease(context_);
    js().JSClassRelease(nativeClass_);
    js().JSClassRelease(windowClass_);
}

void ScriptEngine::defineFunction(const std::string& name, NativeFunction function) {
    if (context_ == nullptr) {
        return;
    }
    // Each callable gets its own heap allocation so the address given to the JS object as private
    // data stays valid while the vector grows. Callables stay alive until the engine is destroyed,
    // even when a later definition of the same name replaces the global.
    functions_.push_back(std::make_unique<NativeFunction>(std::move(function)));
    JSObjectRef object = js().JSObjectMake(context_, nativeClass_, functions_.back().get());
    StringRef property(name);
    js().JSObjectSetProperty(context_, js().JSContextGetGlobalObject(context_), property.ref,
                             object, kJSPropertyAttributeDontEnum, nullptr);
}

void ScriptEngine::defineWindowFunction(const std::string& name, WindowFunction function) {
    if (context_ == nullptr) {
        return;
    }
    // Same storage rule as defineFunction; the object's class routes its calls to callWindow.
    windowFunctions_.push_back(std::make_unique<WindowFunction>(std::move(function)));
    JSObjectRef object = js().JSObjectMake(context_, windowClass_, windowFunctions_.back().get());
    StringRef property(name);
    js().JSObjectSetProperty(context_, js().JSContextGetGlobalObject(context_), property.ref,
                             object, kJSPropertyAttributeDontEnum, nullptr);
}

// A value the engine cannot turn into a string (the copy returns null) gives an empty string.
std::string ScriptEngine::toString(JSContextRef context, JSValueRef value) {
    JSStringRef string = js().JSValueToStringCopy(context, value, nullptr);
    if (string == nullptr) {
        return {};
    }
    std::string text = fromJSString(string);
    js().JSStringRelease(string);
    return text;
}

// Booleans, numbers and strings map directly, and undefined, null and other types give a default
// Value. Objects other than byte arrays arrive as JSON text with no indentation, so {a: [1, 2]}
// becomes the string {"a":[1,2]}; an object the engine cannot serialize gives a default Value.
foundation::Value ScriptEngine::toValue(JSContextRef context, JSValueRef value) {
    switch (js().JSValueGetType(context, value)) {
        case kJSTypeBoolean:
            return js().JSValueToBoolean(context, value);
        case kJSTypeNumber:
            return js().JSValueToNumber(context, value, nullptr);
        case kJSTypeString:
            return toString(context, value);
        case kJSTypeObject: {
            const JSTypedArrayType typed = js().JSValueGetTypedArrayType(context, value, nullptr);
            if (typed == kJSTypedArrayTypeUint8Array ||
                typed == kJSTypedArrayTypeUint8ClampedArray) {
                // The bytes pointer is the start of the array's buffer, which a
                // view of part of a buffer starts into.
                JSObjectRef array = js().JSValueToObject(context, value, nullptr);
                const auto* bytes = static_cast<const std::uint8_t*>(
                    js().JSObjectGetTypedArrayBytesPtr(context, array, nullptr));
                // A null byte pointer yields empty data instead of being read.
                if (bytes == nullptr) {
                    return foundation::Data();
                }
                bytes += js().JSObjectGetTypedArrayByteOffset(context, array, nullptr);
                return foundation::Data(
                    bytes, bytes + js().JSObjectGetTypedArrayByteLength(context, array, nullptr));
            }
            JSStringRef json = js().JSValueCreateJSONString(context, value, 0, nullptr);
            if (json == nullptr) {
                return {};
            }
            std::string text = fromJSString(json);
            js().JSStringRelease(json);
            return text;
        }
        default:
            return {};
    }
}

// Checks the Value's kinds in turn; anything unmatched, and any conversion that fails, becomes
// JavaScript null.
JSValueRef ScriptEngine::fromValue(JSContextRef context, const foundation::Value& value) {
    if (value.isBoolean()) {
        return js().JSValueMakeBoolean(context, value.boolValue());
    }
    if (value.isNumber()) {
        return js().JSValueMakeNumber(context, value.doubleValue());
    }
    if (value.isString()) {
        StringRef text(*value.asString());
        return js().JSValueMakeString(context, text.ref);
    }
    if (const auto* data = value.asData()) {
        // The array is sized to the data and filled by copying into its backing bytes; for empty
        // data no copy is made, which leaves a zero-length array.
        JSObjectRef array = js().JSObjectMakeTypedArray(context, kJSTypedArrayTypeUint8ClampedArray,
                                                        data->size(), nullptr);
        if (array != nullptr && !data->empty()) {
            std::copy(data->begin(), data->end(),
                      static_cast<std::uint8_t*>(
                          js().JSObjectGetTypedArrayBytesPtr(context, array, nullptr)));
        }
        return array != nullptr ? array : js().JSValueMakeNull(context);
    }
    if (value.isArray() || value.isDictionary()) {
        // Arrays and dictionaries go through JSON: written as text here and parsed back by the
        // engine, so a value that either step rejects falls through to null.
        if (auto json = foundation::JSON::writeFragment(value)) {
            StringRef text(*json);
            if (JSValueRef parsed = js().JSValueMakeFromJSONString(context, text.ref)) {
                return parsed;
            }
        }
    }
    return js().JSValueMakeNull(context);
}

// Converts every argument before the call and sends the answer back through fromValue. A
// std::exception from the callable becomes a JavaScript exception whose value is its what() text,
// and the call answers undefined; a function object without a callable also answers undefined.
JSValueRef ScriptEngine::callNative(JSContextRef context, JSObjectRef function, JSObjectRef,
                                    size_t count, const JSValueRef arguments[],
                                    JSValueRef* exception) {
    auto* native = static_cast<NativeFunction*>(js().JSObjectGetPrivate(function));
    if (native == nullptr) {
        return js().JSValueMakeUndefined(context);
    }
    std::vector<foundation::Value> values;
    values.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        values.push_back(toValue(context, arguments[i]));
    }
    try {
        return fromValue(context, (*native)(values));
    } catch (const std::exception& error) {
        StringRef message(error.what());
        *exception = js().JSValueMakeString(context, message.ref);
        return js().JSValueMakeUndefined(context);
    }
}

// Hands the script the other engine's global object itself. The answer is null when the callable
// is missing, names no engine, or names one without a context.
JSValueRef ScriptEngine::callWindow(JSContextRef context, JSObjectRef function, JSObjectRef,
                                    size_t count, const JSValueRef arguments[], JSValueRef*) {
    auto* native = static_cast<WindowFunction*>(js().JSObjectGetPrivate(function));
    std::vector<foundation::Value> values;
    values.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        values.push_back(toValue(context, arguments[i]));
    }
    const ScriptEngine* other = native ? (*native)(values) : nullptr;
    if (other == nullptr || other->context_ == nullptr) {
        return js().JSValueMakeNull(context);
    }
    return js().JSContextGetGlobalObject(other->context_);
}

// Runs the script synchronously in context_; with no context it reports a thrown result without
// logging anything.
ScriptEngine::Result ScriptEngine::evaluate(std::string_view script, std::string_view sourceURL,
                                            int startingLine) {
    Result result;
    if (context_ == nullptr) {
        result.threw = true;
        result.exception = "no JavaScript engine";
        return result;
    }
    StringRef source(script);
    std::optional<StringRef> url;
    if (!sourceURL.empty()) {
        url.emplace(sourceURL);
    }
    JSValueRef exception = nullptr;
    // Only the outermost evaluation clears the flags. A native function may evaluate again, and a
    // timeout inside it must still be seen when the outer call returns.
    if (depth_++ == 0) {
        scriptTerminated = false;
        terminationLogged = false;
    }
    JSValueRef value = js().JSEvaluateScript(context_, source.ref, nullptr,
                                             url ? url->ref : nullptr, startingLine, &exception);
    --depth_;
    // A set termination flag counts as a throw even when no exception value came back.
    if (scriptTerminated || exception != nullptr) {
        result.threw = true;
        result.timedOut = scriptTerminated;
        // The logged location starts as the given URL or "script", then takes the error object's
        // sourceURL and line when present, e.g. "page.html:12".
        std::string where = sourceURL.empty() ? std::string("script") : std::string(sourceURL);
        if (scriptTerminated) {
            // %g drops trailing zeros, so a limit of 5 prints as "5" and 0.25 as "0.25".
            result.exception = "the script ran longer than " +
                               foundation::format("%g", scriptTimeLimit) + " s and was ended";
        } else {
            result.exception = toString(context_, exception);
            if (js().JSValueIsObject(context_, exception)) {
                JSObjectRef error = js().JSValueToObject(context_, exception, nullptr);
                StringRef urlName("sourceURL");
                JSValueRef thrownIn =
                    js().JSObjectGetProperty(context_, error, urlName.ref, nullptr);
                if (js().JSValueGetType(context_, thrownIn) == kJSTypeString) {
                    where = toString(context_, thrownIn);
                }
                StringRef lineName("line");
                JSValueRef line = js().JSObjectGetProperty(context_, error, lineName.ref, nullptr);
                if (js().JSValueIsNumber(context_, line)) {
                    where += ":" + std::to_string(static_cast<long>(
                                       js().JSValueToNumber(context_, line, nullptr)));
                }
            }
        }
        if (!terminationLogged) {
            foundation::Log::write("web", "JavaScript error in " + where + ": " + result.exception);
        }
        // After a timeout this stays true, so each enclosing evaluation that returns with the same
        // flag set skips the log; an ordinary exception leaves it false so the next error is
        // logged.
        terminationLogged = scriptTerminated;
        return result;
    }
    // Only strings, numbers and booleans give text; objects, undefined and null leave it empty.
    switch (js().JSValueGetType(context_, value)) {
        case kJSTypeString:
        case kJSTypeNumber:
        case kJSTypeBoolean:
            result.text = toString(context_, value);
            break;
        default:
            break;
    }
    return result;
}

}  // namespace web
