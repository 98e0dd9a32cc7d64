/*
 * Answers JNI calls from native code without a Java virtual machine, by filling the JNI function
 * tables with functions that work on the bookkeeping in Impl. Native code obtains a thread's
 * environment from the JavaVM, looks up a class, then a static method, and calls it; the call is
 * decoded, recorded, passed to the handler and may leave an exception pending. Classes and methods
 * must be registered before native code looks them up. Mistakes in using the provided functions
 * are collected as misuses, while calling an unprovided function aborts. One mutex guards the
 * shared state and is released while a handler runs.
 */
#include "engine/backend/headless/RecordingJavaHost.h"

#include <array>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/Clock.h"

namespace engine {

// The record behind one registered method. Its address doubles as the jmethodID given to native
// code, and the StaticMethod handles point at it too, so changes made through a handle affect
// method IDs that were already looked up.
struct RecordingJavaHost::StaticMethod::Data {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<std::string> parameters;  // one field descriptor each, such as "I" or "Ljava/lang/String;"
    char returnType = 'V';                // first character of the return descriptor
    bool result = false;
    std::string throwable;  // thrown after each call; empty for none
    Handler handler;
    // The owning host's mutex, so that a StaticMethod handle can lock without knowing the host. A
    // handle must therefore not be used after its host is gone.
    std::mutex* hostMutex = nullptr;
};

namespace {

using MethodData = RecordingJavaHost::StaticMethod::Data;

constexpr const char* kStringDescriptor = "Ljava/lang/String;";

enum class ObjectKind { Class, String, Throwable };

// An object as native code could observe it. Only throwables get a message; classes and strings
// leave it empty.
struct JavaObject {
    ObjectKind kind;
    std::string text;  // class name, string contents, or the throwable's class name
    std::string message;
};

// What a handle given to native code refers to. Several references may share one object, and the
// global flag decides which delete function is allowed to remove them.
struct Reference {
    std::size_t object;  // index into the host's objects
    bool global;
};

// Being noreturn, it lets the lambdas in the VM table declare a jint result without returning one.
[[noreturn]] void unprovided(const char* what) {
    log("RecordingJavaHost: %s is not provided by the recording host", what);
    std::abort();
}

// One instantiation exists per table slot, so the log can name the function that was called by its
// position in the JNI table. Positions count from 0 and include the four reserved entries, which
// makes GetVersion number 4.
template <std::size_t Slot>
[[noreturn]] void unprovidedEnvSlot() {
    log("RecordingJavaHost: JNIEnv function #%zu is not provided by the recording host", Slot);
    std::abort();
}

using AnyFunction = void (*)();
// The stubs are copied over the table as raw bytes, which works only if a function pointer fills
// exactly one pointer-sized slot.
static_assert(sizeof(AnyFunction) == sizeof(void*));
// Treats the interface struct as a plain row of pointers. The assertion below rejects a layout
// whose size is not a whole number of them.
constexpr std::size_t kEnvSlots = sizeof(JNINativeInterface_) / sizeof(void*);
static_assert(kEnvSlots * sizeof(void*) == sizeof(JNINativeInterface_));

template <std::size_t... Slot>
constexpr std::array<AnyFunction, sizeof...(Slot)> makeStubs(std::index_sequence<Slot...>) {
    return {&unprovidedEnvSlot<Slot>...};
}

// Points every slot of the table at its own aborting stub; the provided functions are set by
// name afterwards, so the compiler checks their types.
void fillWithStubs(JNINativeInterface_& table) {
    // The members of the table have different function types, so the uniform stub array is copied
    // in as memory instead of being assigned member by member.
    static constexpr std::array<AnyFunction, kEnvSlots> stubs =
        makeStubs(std::make_index_sequence<kEnvSlots>{});
    std::memcpy(&table, stubs.data(), sizeof table);
}

// Length of the field descriptor starting at `pos`, or 0 when there is none.
std::size_t fieldLength(std::string_view signature, std::size_t pos) {
    // Array brackets belong to the descriptor: for "[[I" the scan stops at index 2 and the result
    // is 3. Brackets with nothing after them give 0.
    std::size_t end = pos;
    while (end < signature.size() && signature[end] == '[') {
        ++end;
    }
    if (end >= signature.size()) {
        return 0;
    }
    if (signature[end] == 'L') {
        // "Ljava/lang/String;" has its semicolon at offset 17, so its length is 18. "L;" has an
        // empty class name and is refused.
        const std::size_t semicolon = signature.find(';', end);
        return semicolon == std::string_view::npos || semicolon == end + 1 ? 0 : semicolon + 1 - pos;
    }
    // 'V' is not in the list, so void is refused as a parameter and as an array element;
    // parseSignature() handles it separately as a return type.
    return std::strchr("ZBCSIJFD", signature[end]) != nullptr ? end + 1 - pos : 0;
}

// Splits "(ILjava/lang/String;)V" into its parameter descriptors and its return type.
bool parseSignature(std::string_view signature, std::vector<std::string>& parameters, char& returnType) {
    if (signature.empty() || signature.front() != '(') {
        return false;
    }
    // For "(ILjava/lang/String;)V" the scan takes "I" at 1 and 18 characters at 2, then finds the
    // closing parenthesis at 20. On failure `parameters` may already hold some entries, so the
    // caller has to discard it.
    std::size_t pos = 1;
    while (pos < signature.size() && signature[pos] != ')') {
        const std::size_t length = fieldLength(signature, pos);
        if (length == 0) {
            return false;
        }
        parameters.emplace_back(signature.substr(pos, length));
        pos += length;
    }
    // The text ran out before a closing parenthesis was found.
    if (pos >= signature.size()) {
        return false;
    }
    ++pos;
    if (signature.substr(pos) == "V") {
        returnType = 'V';
        return true;
    }
    // The return descriptor must cover the whole remainder: "(I)II" fails because one descriptor
    // has length 1 while 2 characters remain.
    if (pos == signature.size() || fieldLength(signature, pos) != signature.size() - pos) {
        return false;
    }
    // Only the first character is kept, so a class return type is stored as 'L' and an array as
    // '['.
    returnType = signature[pos];
    return true;
}

// Reads the arguments of a variadic call in the order and with the promotions of C varargs.
std::vector<jvalue> readArguments(const std::vector<std::string>& parameters, va_list args) {
    std::vector<jvalue> values(parameters.size());
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        jvalue& value = values[i];
        // C promotes small integers to int and float to double when they are passed as varargs, so
        // they must be fetched in the promoted type and narrowed afterwards. The types come from
        // the registered signature; arguments that do not match it would be misread, along with
        // those that follow.
        switch (parameters[i].front()) {
            case 'Z':
                value.z = static_cast<jboolean>(va_arg(args, int));
                break;
            case 'B':
                value.b = static_cast<jbyte>(va_arg(args, int));
                break;
            case 'C':
                value.c = static_cast<jchar>(va_arg(args, int));
                break;
            case 'S':
                value.s = static_cast<jshort>(va_arg(args, int));
                break;
            case 'I':
                value.i = va_arg(args, jint);
                break;
            case 'J':
                value.j = va_arg(args, jlong);
                break;
            case 'F':
                value.f = static_cast<jfloat>(va_arg(args, double));
                break;
            case 'D':
                value.d = va_arg(args, double);
                break;
            default:
                // Class and array descriptors ('L' and '[') are both passed as object references.
                value.l = va_arg(args, jobject);
                break;
        }
    }
    return values;
}

}  // namespace

// The host's whole state together with the operations on it. The JNI functions further down find
// it from the JNIEnv or JavaVM pointer they receive, lock the mutex and then use these helpers.
class RecordingJavaHost::Impl {
  public:
    // Standard-layout wrappers: a JNIEnv* or JavaVM* handed out is the address of the first
    // member, so the host is found again from it.
    struct ThreadEnv {
        JNIEnv env;
        Impl* host;
    };
    struct Vm {
        JavaVM vm;
        Impl* host;
    };
    // Converting between a struct's address and that of its first member is allowed only for
    // standard-layout types, and both of() functions depend on it.
    static_assert(std::is_standard_layout_v<ThreadEnv> && std::is_standard_layout_v<Vm>);

    static Impl& of(JNIEnv* env) { return *reinterpret_cast<ThreadEnv*>(env)->host; }
    static Impl& of(JavaVM* vm) { return *reinterpret_cast<Vm*>(vm)->host; }

    Impl();

    // All below: call with `mutex` held.
    void misuse(const std::string& what) {
        // Recording a misuse does not stop the run; the calling function decides how to go on, and
        // a test can inspect the list afterwards.
        log("RecordingJavaHost: misuse: %s", what.c_str());
        misuses.push_back(what);
    }
    // JNI permits only a few functions while an exception is pending. The functions that query or
    // clear exceptions and those that delete references leave this check out. A violation is
    // noted, but the calling function still proceeds.
    void checkNoPending(JNIEnv* env, const char* function) {
        if (pending.count(env) != 0) {
            misuse(std::string(function) + " called with a Java exception pending");
        }
    }
    void throwNew(JNIEnv* env, const char* throwableClass, std::string message) {
        objects.push_back(JavaObject{ObjectKind::Throwable, throwableClass, std::move(message)});
        // Each environment has at most one pending throwable, so a second throw replaces the
        // first.
        pending[env] = objects.size() - 1;
    }
    jobject newReference(std::size_t object, bool global) {
        // Handles run 16, 32, 48 and so on, which keeps them distinct from null. Deleted handles
        // are not issued again, so using one after deletion is noticed instead of reaching a newer
        // object.
        const auto handle = reinterpret_cast<jobject>(nextHandle);
        nextHandle += 16;
        references.emplace(handle, Reference{object, global});
        return handle;
    }
    // The object behind a live reference of the given kind, or nullptr (recorded as a misuse).
    const JavaObject* resolve(jobject reference, ObjectKind kind, const char* function) {
        // A null reference is not in the map either, so callers for which null is legitimate must
        // test for it first.
        const auto it = references.find(reference);
        if (it == references.end() || objects[it->second.object].kind != kind) {
            misuse(std::string(function) + " given an invalid reference");
            return nullptr;
        }
        return &objects[it->second.object];
    }
    MethodData* methodFor(jmethodID id, const char* function) {
        auto* data = reinterpret_cast<MethodData*>(id);
        // The pointer is looked up before anyone dereferences it, so an arbitrary value passed as
        // a method ID leads to a misuse and not to a read of foreign memory.
        if (methodIds.count(data) == 0) {
            misuse(std::string(function) + " given an unknown method ID");
            return nullptr;
        }
        return data;
    }
    // Turns one argument into the value kept in the record. Byte, char and short are widened to
    // jint, booleans stay booleans, and strings are copied so that the record outlives the
    // reference.
    JavaValue decode(const std::string& parameter, const jvalue& value, const MethodData& method) {
        switch (parameter.front()) {
            case 'Z':
                return value.z != JNI_FALSE;
            case 'B':
                return jint{value.b};
            case 'C':
                return jint{value.c};
            case 'S':
                return jint{value.s};
            case 'I':
                return value.i;
            default:
                break;
        }
        if (parameter == kStringDescriptor) {
            // A null string is a valid argument and is recorded as an empty value without a
            // misuse.
            if (!value.l) {
                return std::monostate{};
            }
            const JavaObject* text = resolve(value.l, ObjectKind::String, "a String argument");
            return text ? JavaValue{text->text} : JavaValue{};
        }
        // Reached for long, float, double, arrays and classes other than String. An empty value
        // still takes the argument's place, so later arguments keep their positions.
        misuse("argument of type " + parameter + " to " + method.method + " cannot be recorded");
        return std::monostate{};
    }
    // Deleting null does nothing, as in JNI. A reference of the other kind is reported and stays
    // alive, so a local reference passed to DeleteGlobalRef still counts as outstanding.
    void removeReference(jobject reference, bool global, const char* function) {
        if (!reference) {
            return;
        }
        const auto it = references.find(reference);
        if (it == references.end() || it->second.global != global) {
            misuse(std::string(function) + " given a reference that is not a live " +
                   (global ? "global" : "local") + " reference");
            return;
        }
        references.erase(it);
    }

    std::size_t countReferences(bool global) const {
        std::size_t count = 0;
        for (const auto& entry : references) {
            count += entry.second.global == global ? 1 : 0;
        }
        return count;
    }

    jboolean call(JNIEnv* env, jclass cls, jmethodID id, char returnType, const jvalue* args,
                  const char* function);
    jboolean callV(JNIEnv* env, jclass cls, jmethodID id, char returnType, va_list args,
                   const char* function);

    // Not recursive: a function holding it must not call another one that locks it, nor run a
    // handler.
    mutable std::mutex mutex;
    JNINativeInterface_ envFunctions{};
    JNIInvokeInterface_ vmFunctions{};
    Vm vmBox{};
    // The thread that constructs the host plays the part of the thread that loaded the native
    // library; findClass() compares against it.
    std::thread::id loaderThread = std::this_thread::get_id();
    std::unordered_map<std::thread::id, std::unique_ptr<ThreadEnv>> envs;
    // Keyed by environment because exceptions belong to a thread in JNI: a throw on one thread is
    // not seen on another.
    std::unordered_map<const JNIEnv*, std::size_t> pending;  // thread's environment -> throwable
    // Objects are appended and not removed, which keeps the indices held in references, classes
    // and pending valid. Appending to a deque also leaves the pointers returned by resolve()
    // intact.
    std::deque<JavaObject> objects;
    std::map<std::string, std::size_t> classes;  // class name -> class object
    // A deque because the addresses of its elements serve as method IDs and must not move when
    // more methods are registered.
    std::deque<MethodData> methods;
    std::map<std::tuple<std::string, std::string, std::string>, MethodData*> methodIndex;
    std::unordered_set<const MethodData*> methodIds;
    std::unordered_map<jobject, Reference> references;
    std::uintptr_t nextHandle = 16;
    // Buffers handed out by getStringUTFChars(), keyed by the pointer that native code must give
    // back. Whatever is left here has not been released.
    std::unordered_map<const char*, std::unique_ptr<char[]>> utfChars;
    std::vector<JavaHostRequest> requests;
    std::uint64_t sequence = 0;
    std::vector<std::string> misuses;
    std::size_t attached = 0;
    std::size_t detached = 0;
};

// The common end of all the call variants. It validates, records and copies the handler under the
// lock, runs the handler without it, then locks again to produce the outcome. An unknown method or
// an invalid class reference returns JNI_FALSE with nothing recorded.
jboolean RecordingJavaHost::Impl::call(JNIEnv* env, jclass cls, jmethodID id, char returnType,
                                       const jvalue* args, const char* function) {
    JavaHostRequest request;
    Handler handler;
    MethodData* method = nullptr;
    {
        const std::lock_guard lock(mutex);
        checkNoPending(env, function);
        method = methodFor(id, function);
        if (!method || !resolve(cls, ObjectKind::Class, function)) {
            return JNI_FALSE;
        }
        // For example, CallStaticVoidMethod on a method registered with return type Z. The
        // mismatch is noted, and the call is still recorded and carried out.
        if (method->returnType != returnType) {
            misuse(std::string(function) + " used for " + method->method + method->signature);
        }
        // Incremented before use, so the first request has sequence 1 and requestsAfter(0) returns
        // everything still stored.
        request.sequence = ++sequence;
        request.time = Clock::getInstance().now();
        request.className = method->className;
        request.method = method->method;
        request.signature = method->signature;
        for (std::size_t i = 0; i < method->parameters.size(); ++i) {
            request.arguments.push_back(decode(method->parameters[i], args[i], *method));
        }
        requests.push_back(request);
        // Copied under the lock so that a concurrent onCall() cannot change the handler while it
        // runs.
        handler = method->handler;
    }
    // Runs unlocked because a handler may call back into native code that uses this host, which
    // would deadlock on the mutex. The request is already stored by then, so the handler can find
    // it in requests().
    if (handler) {
        handler(request);
    }
    const std::lock_guard lock(mutex);
    // Read after the handler has run, so a handler that uses returns() or throws() on its own
    // method decides the outcome of the current call. A throwable takes precedence over the
    // result.
    if (!method->throwable.empty()) {
        throwNew(env, method->throwable.c_str(), method->method + " failed");
        return JNI_FALSE;
    }
    return method->result ? JNI_TRUE : JNI_FALSE;
}

// Varargs carry no type information, so the method has to be identified before any argument can be
// read. The descriptors are copied and the lock released first, because call() takes the same
// mutex itself.
jboolean RecordingJavaHost::Impl::callV(JNIEnv* env, jclass cls, jmethodID id, char returnType, va_list args,
                                        const char* function) {
    std::vector<std::string> parameters;
    {
        const std::lock_guard lock(mutex);
        const MethodData* method = methodFor(id, function);
        if (!method) {
            return JNI_FALSE;
        }
        parameters = method->parameters;
    }
    const std::vector<jvalue> values = readArguments(parameters, args);
    return call(env, cls, id, returnType, values.data(), function);
}

namespace {

using Impl = RecordingJavaHost::Impl;

// The name must match the registered one exactly, including slashes such as "java/lang/String".
// Failure returns null and leaves an exception pending, which the caller has to clear before going
// on.
jclass JNICALL findClass(JNIEnv* env, const char* name) {
    Impl& host = Impl::of(env);
    const std::lock_guard lock(host.mutex);
    host.checkNoPending(env, "FindClass");
    const auto it = host.classes.find(name);
    // Application classes are visible only through the loader of the thread that loaded the library.
    if (it == host.classes.end() || std::this_thread::get_id() != host.loaderThread) {
        host.throwNew(env, "java/lang/NoClassDefFoundError", name);
        return nullptr;
    }
    return static_cast<jclass>(host.newReference(it->second, false));
}

jthrowable JNICALL exceptionOccurred(JNIEnv* env) {
    Impl& host = Impl::of(env);
    const std::lock_guard lock(host.mutex);
    const auto it = host.pending.find(env);
    // Creates a new local reference each time, which counts as outstanding until it is deleted.
    // The exception itself stays pending until exceptionClear().
    return it == host.pending.end() ? nullptr : static_cast<jthrowable>(host.newReference(it->second, false));
}

void JNICALL exceptionClear(JNIEnv* env) {
    Impl& host = Impl::of(env);
    const std::lock_guard lock(host.mutex);
    host.pending.erase(env);
}

jboolean JNICALL exceptionCheck(JNIEnv* env) {
    Impl& host = Impl::of(env);
    const std::lock_guard lock(host.mutex);
    return host.pending.count(env) != 0 ? JNI_TRUE : JNI_FALSE;
}

jobject JNICALL newGlobalRef(JNIEnv* env, jobject reference) {
    Impl& host = Impl::of(env);
    const std::lock_guard lock(host.mutex);
    if (!reference) {
        return nullptr;
    }
    // The source may be local or global. The new handle names the same object and lives
    // independently, so the source still needs its own deletion.
    const auto it = host.references.find(reference);
    if (it == host.references.end()) {
        host.misuse("NewGlobalRef given an invalid reference");
        return nullptr;
    }
    return host.newReference(it->second.object, true);
}

void JNICALL deleteGlobalRef(JNIEnv* env, jobject reference) {
    Impl& host = Impl::of(env);
    const std::lock_guard lock(host.mutex);
    host.removeReference(reference, true, "DeleteGlobalRef");
}

void JNICALL deleteLocalRef(JNIEnv* env, jobject reference) {
    Impl& host = Impl::of(env);
    const std::lock_guard lock(host.mutex);
    host.removeReference(reference, false, "DeleteLocalRef");
}

jmethodID JNICALL getStaticMethodID(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    Impl& host = Impl::of(env);
    const std::lock_guard lock(host.mutex);
    host.checkNoPending(env, "GetStaticMethodID");
    const JavaObject* javaClass = host.resolve(cls, ObjectKind::Class, "GetStaticMethodID");
    if (!javaClass) {
        return nullptr;
    }
    // Name and signature must both match a registration for this class. An overload with another
    // signature is not found and raises NoSuchMethodError.
    const auto it = host.methodIndex.find({javaClass->text, name, signature});
    if (it == host.methodIndex.end()) {
        host.throwNew(env, "java/lang/NoSuchMethodError", std::string(name) + signature);
        return nullptr;
    }
    return reinterpret_cast<jmethodID>(it->second);
}

jboolean JNICALL callStaticBooleanMethodV(JNIEnv* env, jclass cls, jmethodID id, va_list args) {
    return Impl::of(env).callV(env, cls, id, 'Z', args, "CallStaticBooleanMethod");
}

// The variadic form delegates to the va_list form, which native code using the C++ JNIEnv wrappers
// usually reaches directly.
jboolean JNICALL callStaticBooleanMethod(JNIEnv* env, jclass cls, jmethodID id, ...) {
    va_list args;
    va_start(args, id);
    const jboolean result = callStaticBooleanMethodV(env, cls, id, args);
    va_end(args);
    return result;
}

// The arguments already arrive as an array of jvalue, so this form skips callV() and goes straight
// to call(). The array must hold one entry per parameter of the registered signature.
jboolean JNICALL callStaticBooleanMethodA(JNIEnv* env, jclass cls, jmethodID id, const jvalue* args) {
    return Impl::of(env).call(env, cls, id, 'Z', args, "CallStaticBooleanMethod");
}

void JNICALL callStaticVoidMethodV(JNIEnv* env, jclass cls, jmethodID id, va_list args) {
    Impl::of(env).callV(env, cls, id, 'V', args, "CallStaticVoidMethod");
}

void JNICALL callStaticVoidMethod(JNIEnv* env, jclass cls, jmethodID id, ...) {
    va_list args;
    va_start(args, id);
    callStaticVoidMethodV(env, cls, id, args);
    va_end(args);
}

void JNICALL callStaticVoidMethodA(JNIEnv* env, jclass cls, jmethodID id, const jvalue* args) {
    Impl::of(env).call(env, cls, id, 'V', args, "CallStaticVoidMethod");
}

jstring JNICALL newStringUTF(JNIEnv* env, const char* utf) {
    Impl& host = Impl::of(env);
    const std::lock_guard lock(host.mutex);
    host.checkNoPending(env, "NewStringUTF");
    if (!utf) {
        return nullptr;
    }
    // The text is copied, so the caller's buffer may go away as soon as this returns.
    host.objects.push_back(JavaObject{ObjectKind::String, utf, {}});
    return static_cast<jstring>(host.newReference(host.objects.size() - 1, false));
}

jsize JNICALL getStringUTFLength(JNIEnv* env, jstring text) {
    Impl& host = Impl::of(env);
    const std::lock_guard lock(host.mutex);
    host.checkNoPending(env, "GetStringUTFLength");
    const JavaObject* string = host.resolve(text, ObjectKind::String, "GetStringUTFLength");
    // Counts bytes and not characters: an "é" encoded as two bytes contributes 2. The terminator
    // is not included.
    return string ? static_cast<jsize>(string->text.size()) : 0;
}

const char* JNICALL getStringUTFChars(JNIEnv* env, jstring text, jboolean* isCopy) {
    Impl& host = Impl::of(env);
    const std::lock_guard lock(host.mutex);
    host.checkNoPending(env, "GetStringUTFChars");
    const JavaObject* string = host.resolve(text, ObjectKind::String, "GetStringUTFChars");
    if (!string) {
        return nullptr;
    }
    // One extra byte for the terminator. Every call makes its own buffer, so two calls on the same
    // string need two releases.
    auto chars = std::make_unique<char[]>(string->text.size() + 1);
    std::memcpy(chars.get(), string->text.c_str(), string->text.size() + 1);
    // Taken before the buffer's ownership moves into the map, where the same address becomes the
    // key.
    const char* handedOut = chars.get();
    host.utfChars.emplace(handedOut, std::move(chars));
    if (isCopy) {
        *isCopy = JNI_TRUE;
    }
    return handedOut;
}

void JNICALL releaseStringUTFChars(JNIEnv* env, jstring text, const char* chars) {
    Impl& host = Impl::of(env);
    const std::lock_guard lock(host.mutex);
    // Called only for its check: an invalid string reference is noted as a misuse, but the buffer
    // below is freed all the same.
    host.resolve(text, ObjectKind::String, "ReleaseStringUTFChars");
    if (host.utfChars.erase(chars) == 0) {
        host.misuse("ReleaseStringUTFChars given chars the host did not hand out");
    }
}

bool isSupportedVersion(jint version) {
    switch (version) {
        case JNI_VERSION_1_1:
        case JNI_VERSION_1_2:
        case JNI_VERSION_1_4:
        case JNI_VERSION_1_6:
        case JNI_VERSION_1_8:
        case JNI_VERSION_9:
        case JNI_VERSION_10:
            return true;
        default:
            return false;
    }
}

// Reports on the current thread without attaching it. The version is tested first, so an
// unsupported version on a detached thread yields JNI_EVERSION and not JNI_EDETACHED.
jint JNICALL getEnv(JavaVM* vm, void** penv, jint version) {
    Impl& host = Impl::of(vm);
    const std::lock_guard lock(host.mutex);
    *penv = nullptr;
    if (!isSupportedVersion(version)) {
        return JNI_EVERSION;
    }
    const auto it = host.envs.find(std::this_thread::get_id());
    if (it == host.envs.end()) {
        return JNI_EDETACHED;
    }
    *penv = &it->second->env;
    return JNI_OK;
}

// Call with the mutex held and only when the current thread has no environment yet; otherwise
// emplace would keep the old entry, discard the new one and leave the returned reference dangling.
// The constructor needs no lock, since no other thread can know the host yet.
Impl::ThreadEnv& addThreadEnv(Impl& host) {
    auto threadEnv = std::make_unique<Impl::ThreadEnv>(Impl::ThreadEnv{{&host.envFunctions}, &host});
    Impl::ThreadEnv& added = *threadEnv;
    host.envs.emplace(std::this_thread::get_id(), std::move(threadEnv));
    return added;
}

jint JNICALL attachCurrentThread(JavaVM* vm, void** penv, void* /*args*/) {
    Impl& host = Impl::of(vm);
    const std::lock_guard lock(host.mutex);
    const auto it = host.envs.find(std::this_thread::get_id());
    // Attaching again returns the existing environment and does not raise the attach count.
    if (it != host.envs.end()) {
        *penv = &it->second->env;
        return JNI_OK;
    }
    ++host.attached;
    *penv = &addThreadEnv(host).env;
    return JNI_OK;
}

jint JNICALL detachCurrentThread(JavaVM* vm) {
    Impl& host = Impl::of(vm);
    const std::lock_guard lock(host.mutex);
    const auto it = host.envs.find(std::this_thread::get_id());
    if (it != host.envs.end()) {
        // The pending exception is keyed by the environment's address, which a later allocation
        // could reuse. It has to go before the environment does, or another thread might start
        // with a stale exception.
        host.pending.erase(&it->second->env);
        host.envs.erase(it);
        ++host.detached;
    }
    return JNI_OK;
}

}  // namespace

RecordingJavaHost::Impl::Impl() {
    // Must come first, since it overwrites the whole table, including anything set before it.
    fillWithStubs(envFunctions);
    // The reserved entries are not functions, so they are set back to null after the blanket fill.
    envFunctions.reserved0 = nullptr;
    envFunctions.reserved1 = nullptr;
    envFunctions.reserved2 = nullptr;
    envFunctions.reserved3 = nullptr;
    envFunctions.FindClass = &findClass;
    envFunctions.ExceptionOccurred = &exceptionOccurred;
    envFunctions.ExceptionClear = &exceptionClear;
    envFunctions.ExceptionCheck = &exceptionCheck;
    envFunctions.NewGlobalRef = &newGlobalRef;
    envFunctions.DeleteGlobalRef = &deleteGlobalRef;
    envFunctions.DeleteLocalRef = &deleteLocalRef;
    envFunctions.GetStaticMethodID = &getStaticMethodID;
    envFunctions.CallStaticBooleanMethod = &callStaticBooleanMethod;
    envFunctions.CallStaticBooleanMethodV = &callStaticBooleanMethodV;
    envFunctions.CallStaticBooleanMethodA = &callStaticBooleanMethodA;
    envFunctions.CallStaticVoidMethod = &callStaticVoidMethod;
    envFunctions.CallStaticVoidMethodV = &callStaticVoidMethodV;
    envFunctions.CallStaticVoidMethodA = &callStaticVoidMethodA;
    envFunctions.NewStringUTF = &newStringUTF;
    envFunctions.GetStringUTFLength = &getStringUTFLength;
    envFunctions.GetStringUTFChars = &getStringUTFChars;
    envFunctions.ReleaseStringUTFChars = &releaseStringUTFChars;

    // The lambda captures nothing and so converts to the plain function pointer the table needs.
    vmFunctions.DestroyJavaVM = [](JavaVM*) -> jint { unprovided("DestroyJavaVM"); };
    vmFunctions.AttachCurrentThread = &attachCurrentThread;
    vmFunctions.DetachCurrentThread = &detachCurrentThread;
    vmFunctions.GetEnv = &getEnv;
    vmFunctions.AttachCurrentThreadAsDaemon = [](JavaVM*, void**, void*) -> jint {
        unprovided("AttachCurrentThreadAsDaemon");
    };
    vmBox.vm.functions = &vmFunctions;
    vmBox.host = this;
    // The constructing thread can use env() at once. It is added directly and not through
    // attachCurrentThread(), so threadsAttached() does not count it.
    addThreadEnv(*this);
}

// Sets what boolean calls return from now on. Like the other two setters it returns the handle
// itself, so settings can be chained.
RecordingJavaHost::StaticMethod& RecordingJavaHost::StaticMethod::returns(bool value) {
    const std::lock_guard lock(*m_data->hostMutex);
    m_data->result = value;
    return *this;
}

// Replaces any earlier handler; an empty one removes it. A call that has already copied the old
// handler still runs that one.
RecordingJavaHost::StaticMethod& RecordingJavaHost::StaticMethod::onCall(Handler handler) {
    const std::lock_guard lock(*m_data->hostMutex);
    m_data->handler = std::move(handler);
    return *this;
}

// An empty class name stops the throwing. Calls that throw are still recorded and still run their
// handler first.
RecordingJavaHost::StaticMethod& RecordingJavaHost::StaticMethod::throws(std::string throwableClass) {
    const std::lock_guard lock(*m_data->hostMutex);
    m_data->throwable = std::move(throwableClass);
    return *this;
}

RecordingJavaHost::RecordingJavaHost() : m_impl(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to destroy it, and the class is
// completed only in this file.
RecordingJavaHost::~RecordingJavaHost() = default;

JavaVM* RecordingJavaHost::vm() {
    return &m_impl->vmBox.vm;
}

// Returns null on a thread that has not been attached; it does not attach one as
// AttachCurrentThread does.
JNIEnv* RecordingJavaHost::env() {
    const std::lock_guard lock(m_impl->mutex);
    const auto it = m_impl->envs.find(std::this_thread::get_id());
    return it == m_impl->envs.end() ? nullptr : &it->second->env;
}

void RecordingJavaHost::addClass(const std::string& className) {
    const std::lock_guard lock(m_impl->mutex);
    // Adding a class twice keeps the first class object, so references to it remain meaningful.
    if (m_impl->classes.count(className) == 0) {
        m_impl->objects.push_back(JavaObject{ObjectKind::Class, className, {}});
        m_impl->classes.emplace(className, m_impl->objects.size() - 1);
    }
}

RecordingJavaHost::StaticMethod RecordingJavaHost::addStaticMethod(const std::string& className,
                                                                   const std::string& method,
                                                                   const std::string& signature) {
    MethodData data;
    // Parsed before anything is registered, so a malformed signature throws and leaves the host
    // unchanged.
    if (!parseSignature(signature, data.parameters, data.returnType)) {
        throw std::invalid_argument("malformed JNI method signature: " + signature);
    }
    // Takes the mutex itself and therefore has to run before the lock below.
    addClass(className);
    const std::lock_guard lock(m_impl->mutex);
    const auto key = std::make_tuple(className, method, signature);
    // Registering the same method again returns a handle to the existing entry, with its result,
    // handler and throwable as they were.
    if (const auto it = m_impl->methodIndex.find(key); it != m_impl->methodIndex.end()) {
        return StaticMethod(it->second);
    }
    data.className = className;
    data.method = method;
    data.signature = signature;
    data.hostMutex = &m_impl->mutex;
    MethodData& added = m_impl->methods.emplace_back(std::move(data));
    m_impl->methodIndex.emplace(key, &added);
    m_impl->methodIds.insert(&added);
    return StaticMethod(&added);
}

// Returns a copy, so the caller can go through it while other threads keep recording.
std::vector<JavaHostRequest> RecordingJavaHost::requests() const {
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->requests;
}

std::vector<JavaHostRequest> RecordingJavaHost::requestsAfter(std::uint64_t sequence) const {
    const std::lock_guard lock(m_impl->mutex);
    std::vector<JavaHostRequest> later;
    for (const JavaHostRequest& request : m_impl->requests) {
        // The bound is exclusive: with requests 1 to 5 stored, requestsAfter(3) returns 4 and 5.
        if (request.sequence > sequence) {
            later.push_back(request);
        }
    }
    return later;
}

// Compares the method name alone, so overloads and methods of the same name in different classes
// come back together, in the order they were called.
std::vector<JavaHostRequest> RecordingJavaHost::requestsTo(std::string_view method) const {
    const std::lock_guard lock(m_impl->mutex);
    std::vector<JavaHostRequest> matching;
    for (const JavaHostRequest& request : m_impl->requests) {
        if (request.method == method) {
            matching.push_back(request);
        }
    }
    return matching;
}

void RecordingJavaHost::clearRequests() {
    const std::lock_guard lock(m_impl->mutex);
    // The sequence counter is not reset, so a number remembered before clearing still works with
    // requestsAfter().
    m_impl->requests.clear();
}

// Counts over all threads. Detaching a thread does not remove the references it created, so they
// stay in this count until they are deleted.
std::size_t RecordingJavaHost::outstandingLocalRefs() const {
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->countReferences(false);
}

std::size_t RecordingJavaHost::outstandingGlobalRefs() const {
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->countReferences(true);
}

std::size_t RecordingJavaHost::outstandingUtfChars() const {
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->utfChars.size();
}

// Answers for the calling thread alone; a thread that is not attached has nothing pending.
bool RecordingJavaHost::exceptionPending() const {
    const std::lock_guard lock(m_impl->mutex);
    const auto it = m_impl->envs.find(std::this_thread::get_id());
    return it != m_impl->envs.end() && m_impl->pending.count(&it->second->env) != 0;
}

std::vector<std::string> RecordingJavaHost::misuses() const {
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->misuses;
}

std::size_t RecordingJavaHost::threadsAttached() const {
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->attached;
}

// Includes the constructing thread if it detaches, although threadsAttached() leaves that thread
// out. Detaching a thread that is not attached is not counted.
std::size_t RecordingJavaHost::threadsDetached() const {
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->detached;
}

}  // namespace engine
