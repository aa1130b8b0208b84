// The symbols the Java host reaches: the three native callbacks (the engine defines the
// library's load hook),
// named by the Java Native Interface rule for the host activity's class path (a setting of the
// build, turned into HOST_JNI_PREFIX by CMake). Built into the shared game library only.

#include <jni.h>

#include "shell/BridgeClass.h"

#ifndef HOST_JNI_PREFIX
#error "HOST_JNI_PREFIX must be set by the build"
#endif

#define JNI_NAME_JOIN(prefix, name) prefix##_##name
#define JNI_NAME(prefix, name) JNI_NAME_JOIN(prefix, name)

extern "C" {

JNIEXPORT void JNICALL JNI_NAME(HOST_JNI_PREFIX, callScaleMyView)(JNIEnv*, jclass, jfloat ratio) {
    BridgeClass::callScaleMyView(ratio);
}

JNIEXPORT void JNICALL JNI_NAME(HOST_JNI_PREFIX, callSetRewardedVideoClosed)(JNIEnv*, jclass, jboolean closed) {
    BridgeClass::callSetRewardedVideoClosed(closed == JNI_TRUE);
}

JNIEXPORT void JNICALL JNI_NAME(HOST_JNI_PREFIX, callSetRewardedVideoCompleted)(JNIEnv*, jclass,
                                                                                  jboolean completed) {
    BridgeClass::callSetRewardedVideoCompleted(completed == JNI_TRUE);
}

}  // extern "C"
