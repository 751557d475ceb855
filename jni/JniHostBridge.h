#pragma once
// The host bridge over JNI: finds and calls static methods of the Java host.
#include <jni.h>

#include "engine/HostBridge.h"

// Looks up static void(int) methods of host classes through the Java VM.
class JniHostBridge : public engine::HostBridgeBackend {
  public:
    explicit JniHostBridge(JavaVM* vm) : vm_(vm) {}

    // An empty function when the VM, the class or the method is missing.
    engine::HostIntMethod findStaticIntMethod(const std::string& className, const std::string& methodName,
                                              const std::string& signature) override;

  private:
    JNIEnv* currentEnv() const;
    JavaVM* vm_;
};
