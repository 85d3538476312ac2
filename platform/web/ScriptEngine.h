#pragma once

// One JavaScript global context (JavaScriptCore), made in a context group
// that other contexts share (one virtual machine, one global object each):
// evaluates scripts synchronously, answers results as the platform's web
// views do, lets C++ functions be called from scripts, among them functions
// that hand a script the global object of another context of the group. A script that throws is
// logged, never fatal; one that runs longer than the time limit is ended and logged. Without the
// engine's library (logged when it is looked for) a context runs nothing and every script counts as
// thrown.

#include <JavaScriptCore/JavaScript.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace web {

class ScriptEngine {
  public:
    // Arguments arrive as null, boolean, real or string values, byte arrays
    // (Uint8Array, Uint8ClampedArray) as data, other values as their JSON
    // text; the answer goes back the same way (arrays and dictionaries as
    // JavaScript objects, data as a Uint8ClampedArray).
    using NativeFunction =
        std::function<foundation::Value(const std::vector<foundation::Value>& arguments)>;

    struct Result {
        bool threw = false;
        // The platform's string form: a string as it is, a number or boolean
        // as its text, anything else "".
        std::string text;
        std::string exception;
        // Ended for running longer than the time limit.
        bool timedOut = false;
    };

    // How long one script may run, in seconds of its thread's time, before
    // it is ended: a few seconds unless set (tests set less). Applies to
    // groups made afterwards.
    static double timeLimit();
    static void setTimeLimit(double seconds);

    // The group contexts share; null when the engine cannot be loaded.
    static JSContextGroupRef makeGroup();
    static void releaseGroup(JSContextGroupRef group);

    explicit ScriptEngine(JSContextGroupRef group);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // A global function of that name calling `function`.
    void defineFunction(const std::string& name, NativeFunction function);

    // A global function of that name answering the global object of the
    // context `function` names (one of the same group), or null for none.
    using WindowFunction =
        std::function<const ScriptEngine*(const std::vector<foundation::Value>& arguments)>;
    void defineWindowFunction(const std::string& name, WindowFunction function);

    // Errors are logged with the source URL and the line, counted from
    // `startingLine` (the line the script starts on in its page).
    Result evaluate(std::string_view script, std::string_view sourceURL = {}, int startingLine = 1);
    // Collects the garbage of the context's group now, in full: for after a
    // script that left much behind, before that memory is wanted elsewhere.
    void collectGarbage();
    // Depth of evaluations in progress (native functions may evaluate again).
    int depth() const { return depth_; }

  private:
    static JSValueRef callNative(JSContextRef context, JSObjectRef function, JSObjectRef self,
                                 size_t count, const JSValueRef arguments[], JSValueRef* exception);
    static JSValueRef callWindow(JSContextRef context, JSObjectRef function, JSObjectRef self,
                                 size_t count, const JSValueRef arguments[], JSValueRef* exception);
    static bool shouldTerminate(JSContextRef context, void* info);
    static std::string toString(JSContextRef context, JSValueRef value);
    static foundation::Value toValue(JSContextRef context, JSValueRef value);
    static JSValueRef fromValue(JSContextRef context, const foundation::Value& value);

    JSGlobalContextRef context_ = nullptr;
    JSClassRef nativeClass_ = nullptr;
    JSClassRef windowClass_ = nullptr;
    std::vector<std::unique_ptr<NativeFunction>> functions_;
    std::vector<std::unique_ptr<WindowFunction>> windowFunctions_;
    int depth_ = 0;
};

}  // namespace web
