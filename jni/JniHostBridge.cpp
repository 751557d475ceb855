/*
 * Turns a static Java method, named by class, name and signature, into a callable that can be kept
 * and called later. The lookup, each call and the final release ask the VM for the environment
 * again, because a JNIEnv belongs to one thread. Pending Java exceptions are cleared after each
 * lookup step and after the call.
 */
#include "JniHostBridge.h"

#include <memory>

#include "engine/Log.h"

namespace {

// A failed lookup leaves a Java exception pending, which would poison the next JNI call.
bool clearPendingException(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

// Null without a VM, and also on a thread not attached to it, since GetEnv never attaches one.
JNIEnv* JniHostBridge::currentEnv() const {
    JNIEnv* env = nullptr;
    if (!vm_ || vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK)
        return nullptr;
    return env;
}

engine::HostIntMethod JniHostBridge::findStaticIntMethod(const std::string& className,
                                                         const std::string& methodName,
                                                         const std::string& signature) {
    JNIEnv* env = currentEnv();
    if (!env) {
        engine::log("jni: no Java environment on this thread");
        return {};
    }
    jclass hostClass = env->FindClass(className.c_str());
    if (clearPendingException(env) || !hostClass)
        return {};
    jmethodID method = env->GetStaticMethodID(hostClass, methodName.c_str(), signature.c_str());
    if (clearPendingException(env) || !method) {
        env->DeleteLocalRef(hostClass);
        return {};
    }
    // A global reference keeps the class valid however late or often the caller calls.
    JavaVM* vm = vm_;
    // The deleter runs on whichever thread drops the last copy of the returned function, so it
    // needs that thread's own environment.
    std::shared_ptr<_jclass> globalClass(static_cast<jclass>(env->NewGlobalRef(hostClass)), [vm](jclass ref) {
        JNIEnv* releaseEnv = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&releaseEnv), JNI_VERSION_1_4) == JNI_OK) {
            releaseEnv->DeleteGlobalRef(ref);
        }
    });
    env->DeleteLocalRef(hostClass);
    return [vm, globalClass, method](int argument) {
        JNIEnv* callEnv = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&callEnv), JNI_VERSION_1_4) != JNI_OK)
            return;
        // One jint goes in and nothing comes back, so the signature looked up has to be (I)V.
        callEnv->CallStaticVoidMethod(globalClass.get(), method, static_cast<jint>(argument));
        if (clearPendingException(callEnv))
            engine::log("jni: the host method threw; exception cleared");
    };
}
