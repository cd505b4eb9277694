#include "ads/toast_helper.h"

#include <memory>
#include <string>

#include "platform/android/java_bridge_host.h"
#include "platform/engine.h"

void ToastHelper::ShowToast(engine::World& world, std::string_view toastMessage, bool isLong) {
  if (world.app().platform() != engine::Platform::Android) {
    world.log().info(toastMessage);
    return;
  }
  const std::shared_ptr<android::JavaBridge> bridge = world.service<android::JavaBridgeHost>().bridge();
  if (!bridge) {
    world.log().error("no Java bridge on this Android build: toast not shown");
    return;
  }
  // A failing Java call has written its error line and answered an empty handle: no toast then.
  android::JavaRef playerClass = bridge->findClass(android::kPlayerClass);
  if (!playerClass) return;
  android::JavaRef activity = bridge->getStaticObjectField(playerClass, "currentActivity");
  if (!activity) return;
  android::JavaRef toastClass = bridge->findClass("android.widget.Toast");
  if (!toastClass) return;
  android::JavaRef text = bridge->newObject("java.lang.String", {std::string(toastMessage)});
  if (!text) return;
  android::JavaRef context = bridge->callObjectMethod(activity, "getApplicationContext", {});
  if (!context) return;

  // The interface-thread step reads only what it captured; the handles go with the runnable once it has
  // run. The bridge is held weakly so that a pending toast never keeps it alive.
  std::weak_ptr<android::JavaBridge> weakBridge = bridge;
  android::JavaRef runnable = bridge->makeRunnable([weakBridge, toastClass, context, text, isLong] {
    const std::shared_ptr<android::JavaBridge> ui = weakBridge.lock();
    if (!ui) return;
    std::optional<int> length = ui->getStaticIntField(toastClass, isLong ? "LENGTH_LONG" : "LENGTH_SHORT");
    if (!length) return;
    android::JavaRef toast = ui->callStaticObjectMethod(toastClass, "makeText", {context, text, *length});
    if (!toast) return;
    ui->callVoidMethod(toast, "show", {});
  });
  if (!runnable) return;
  bridge->callVoidMethod(activity, "runOnUiThread", {runnable});
}
