#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A Java argument as the host decoded it from the method signature: int (also byte, char and
// short), boolean, String as UTF-8 text, or monostate for a null String.
using JavaValue = std::variant<std::monostate, jint, bool, std::string>;

// One static call the native side made into the host.
struct JavaHostRequest {
    std::uint64_t sequence = 0;  // 1 for the first call of this host, then counting up
    double time = 0.0;           // the engine clock when the call was made
    std::string className;
    std::string method;
    std::string signature;
    std::vector<JavaValue> arguments;
};

// A Java VM without Java, for tests: a real JavaVM and JNIEnv whose function tables implement
// the part of JNI the engine's JNI utility and the game's host bridge use, and record every
// static call as a request.
//
// Classes and static methods exist only once the test registers them. Looking up anything else
// fails as in a real VM: null, and a pending NoClassDefFoundError or NoSuchMethodError. As in a
// real VM, FindClass sees the registered (application) classes only on the thread that created
// the host, the one that "loaded the library"; other threads must go through a global reference.
// Every other JNI function logs its slot number and aborts.
//
// Mistakes a real VM would punish (a call with an exception pending, deleting a reference twice
// or of the wrong kind, a call whose return type does not match the method, releasing chars it
// never handed out) are collected in misuses() instead, so a test can assert that there were
// none. Local references and UTF chars are counted so a test can assert that none leak.
//
// The thread that creates the host is attached; other threads attach through the VM and must
// have ended (or detached) before the host is destroyed.
class RecordingJavaHost final {
  public:
    using Handler = std::function<void(const JavaHostRequest&)>;

    // A registered static method; configure it right after registering it.
    class StaticMethod {
      public:
        // The value a boolean method returns (false until set).
        StaticMethod& returns(bool value);
        // Runs after each call has been recorded, on the calling thread, with no lock held: it
        // may call back into native code and from there into the host again.
        StaticMethod& onCall(Handler handler);
        // Each call, once recorded and handled, ends with a pending exception of this class (such
        // as "java/lang/IllegalStateException"); empty (the default) for none.
        StaticMethod& throws(std::string throwableClass);

        // The host's record of the method; opaque outside the host.
        struct Data;

      private:
        friend class RecordingJavaHost;
        explicit StaticMethod(Data* data) : m_data(data) {}
        Data* m_data;
    };

    RecordingJavaHost();
    ~RecordingJavaHost();
    RecordingJavaHost(const RecordingJavaHost&) = delete;
    RecordingJavaHost& operator=(const RecordingJavaHost&) = delete;

    [[nodiscard]] JavaVM* vm();
    // The calling thread's environment, or nullptr when it is not attached.
    [[nodiscard]] JNIEnv* env();

    // Makes a class known without methods.
    void addClass(const std::string& className);
    // Registers a static method (and its class). `signature` is a JNI method descriptor such as
    // "(Ljava/lang/String;I)V"; a malformed one throws std::invalid_argument.
    StaticMethod addStaticMethod(const std::string& className, const std::string& method,
                                 const std::string& signature);

    [[nodiscard]] std::vector<JavaHostRequest> requests() const;
    // The requests whose sequence is above `sequence`: what came since a reader last looked.
    [[nodiscard]] std::vector<JavaHostRequest> requestsAfter(std::uint64_t sequence) const;
    [[nodiscard]] std::vector<JavaHostRequest> requestsTo(std::string_view method) const;
    void clearRequests();

    [[nodiscard]] std::size_t outstandingLocalRefs() const;
    [[nodiscard]] std::size_t outstandingGlobalRefs() const;
    [[nodiscard]] std::size_t outstandingUtfChars() const;
    // Whether the calling thread has a Java exception pending.
    [[nodiscard]] bool exceptionPending() const;
    [[nodiscard]] std::vector<std::string> misuses() const;
    [[nodiscard]] std::size_t threadsAttached() const;
    [[nodiscard]] std::size_t threadsDetached() const;

    class Impl;

  private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
