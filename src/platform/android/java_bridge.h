#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The engine's bridge into the Java side of an Android build: class handles, static fields, objects,
// method calls and native routines wrapped as Java runnables. There is no Java side on the desktop; tests
// install a recording fake.
namespace android {

// The engine's Java class that exposes the running activity in its static field "currentActivity".
inline constexpr std::string_view kPlayerClass = "org.gravefire.engine.GravefirePlayer";

// A handle to a Java object or class. Handles are reference counted and may be passed to, and released
// on, another thread.
class JavaObject {
 public:
  virtual ~JavaObject() = default;
};
using JavaRef = std::shared_ptr<JavaObject>;

// An argument of a Java call: an object, a text (a Java string) or an integer.
using JavaArg = std::variant<JavaRef, std::string, int>;
using JavaArgs = std::vector<JavaArg>;

// Every operation may be called from the main thread or from Android's interface thread. A failing Java
// call writes the engine's error line and answers an empty handle (or nothing), so a caller stops there.
class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  virtual JavaRef findClass(std::string_view className) = 0;
  virtual JavaRef getStaticObjectField(const JavaRef& javaClass, std::string_view field) = 0;
  virtual std::optional<int> getStaticIntField(const JavaRef& javaClass, std::string_view field) = 0;
  virtual JavaRef newObject(std::string_view className, const JavaArgs& args) = 0;
  virtual JavaRef callObjectMethod(const JavaRef& object, std::string_view method, const JavaArgs& args) = 0;
  // False when the call failed.
  virtual bool callVoidMethod(const JavaRef& object, std::string_view method, const JavaArgs& args) = 0;
  virtual JavaRef callStaticObjectMethod(const JavaRef& javaClass, std::string_view method,
                                         const JavaArgs& args) = 0;
  // A Java runnable that runs `routine` when Java runs it.
  virtual JavaRef makeRunnable(std::function<void()> routine) = 0;
};

}  // namespace android
