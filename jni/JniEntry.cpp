// The JNI exports the Java host calls.
#include <jni.h>

#include <memory>

#include "JniHostBridge.h"
#include "NativeBridge.h"

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    // The VM calls this while it loads the library, so the host bridge has its backend before Java
    // uses the exports below.
    engine::HostBridge::instance().setBackend(std::make_unique<JniHostBridge>(vm));
    return JNI_VERSION_1_4;
}

// The VM finds these exports by name, built from the Java package, class and method: renaming any
// of them on the Java side needs the same change here.
JNIEXPORT void JNICALL Java_com_tarvo_pelagor_PelagorRenderer_nativeInit(JNIEnv*, jobject, jint width,
                                                                         jint height) {
    pelagor::nativeInit(width, height);
}

JNIEXPORT void JNICALL Java_com_tarvo_pelagor_PelagorRenderer_nativeOnPause(JNIEnv*, jobject) {
    pelagor::enterBackground();
}

JNIEXPORT void JNICALL Java_com_tarvo_pelagor_PelagorRenderer_nativeOnResume(JNIEnv*, jobject) {
    pelagor::enterForeground();
}

JNIEXPORT void JNICALL Java_com_tarvo_pelagor_Pelagor_setPackageName(JNIEnv*, jclass, jint value) {
    pelagor::setPackageName(value);
}

}  // extern "C"
