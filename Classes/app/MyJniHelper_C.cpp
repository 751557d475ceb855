/*
 * Looks up a static host method by class, name and signature through the bridge, calls it only if
 * found, and traces either outcome.
 */
#include "app/MyJniHelper_C.h"

#include "engine/HostBridge.h"
#include "engine/Log.h"

void MyJniHelper_C::callJavaMethod(int id) {
    engine::trace("id = %d", id);
    engine::HostIntMethod method = engine::HostBridge::instance().findStaticIntMethod(
        "com/tarvo/pelagor/Pelagor", "testJniMethod", "(I)V");
    if (method) {
        engine::trace("jni:此函数存在");
        method(id);
    } else {
        engine::trace("jni:此函数不存在");
    }
    engine::trace("jni-java函数执行完毕");
}
