// The engine's Android back end: JNI_OnLoad and the natives of the Java class
// com.trellimar.engine.TrellimarNative. The activity's GLSurfaceView calls
// them on its render thread, which is the engine's main thread on Android:
// every frame, touch, life event and GL call happens there.
//
// Supports: the view's window surface (GLSurfaceView makes it and swaps it),
// one finger, background and foreground, assets copied out of the APK, the
// progress store in the app's private files folder, URLs opened by the
// activity, and a new GL context after the old one was lost. Has no key
// input: the game handles no key.
//
// A life in calls, all from Java:
//   loadLibrary -> JNI_OnLoad: the program's start-up entry makes the app;
//   nativeSurfaceAttributes (UI thread, before the view makes its surface);
//   nativeSurfaceLost, nativeInit(size) each time the view has a new context
//     (the first nativeInit launches the app);
//   nativeFrame per display frame; nativeTouch per finger event;
//   nativePause / nativeResume around the activity's pause.
#include <SDL.h>
#include <android/asset_manager_jni.h>
#include <android/log.h>
#include <jni.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/application.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/jni_helper.h"
#include "engine/log.h"
#include "engine/platform/android_apk_assets.h"
#include "engine/platform/android_asset_sync.h"
#include "engine/platform/android_frame_clock.h"
#include "engine/platform/android_host.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/sdl_audio_device.h"
#include "engine/render_view.h"
#include "engine/renderer.h"

namespace eng::android {

namespace {

// An app's standard error goes nowhere on Android; the platform log keeps the
// level and the tag.
void logToAndroid(LogLevel level, const char* tag, const std::string& message) {
    static constexpr int kPriority[] = {ANDROID_LOG_DEBUG, ANDROID_LOG_INFO, ANDROID_LOG_WARN, ANDROID_LOG_ERROR};
    __android_log_print(kPriority[int(level)], tag, "%s", message.c_str());
}

// The Java class whose natives these are; it also opens URLs for the engine.
constexpr const char* kNativeClass = "com/trellimar/engine/TrellimarNative";

// Finger actions as TrellimarNative.TOUCH_* sends them.
enum TouchAction { kTouchBegan = 0, kTouchMoved = 1, kTouchEnded = 2, kTouchCancelled = 3 };

// GLSurfaceView owns the EGL display, surface and context and swaps after
// each frame; this object only stands for them in the engine. Each new one
// takes a new context serial, so GL objects made under an earlier context
// know that their names are gone.
class ViewSurface : public GLContext {
public:
    ViewSurface(int width, int height) : GLContext(width, height) {}
    void makeCurrent() override {}
    void swap(const std::vector<PixelRect>&) override {}
    unsigned windowFramebuffer() const override { return 0; }
};

struct Host {
    Application* app = nullptr;
    std::unique_ptr<ViewSurface> surface;
    bool launched = false;
    bool contextIsNew = false;  // the view made a context the engine has not adopted yet
    bool background = false;
    bool touching = false;
    Vec2 lastTouch;  // window pixels, bottom-left origin
    FrameClock clock{1.0 / 60};
};

Host& host() {
    static Host h;
    return h;
}

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double logicStep() {
    const double interval = Director::getInstance()->getAnimationInterval();
    return interval > 0 ? interval : 1.0 / 60;
}

std::string utf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return {};
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

// The engine's URL opening: the activity starts a view intent for it.
void openUrlInActivity(const std::string& url) {
    JniMethodInfo method;
    if (!JniHelper::getStaticMethodInfo(method, kNativeClass, "openUrl", "(Ljava/lang/String;)V")) return;
    if (jstring text = JniHelper::newString(method.env, url)) {
        method.env->CallStaticVoidMethod(method.classID, method.methodID, text);
        JniHelper::clearException(method.env, "TrellimarNative.openUrl");
        method.env->DeleteLocalRef(text);
    }
    method.env->DeleteLocalRef(method.classID);
}

void adoptSurfaceSize(Host& h) {
    const int width = h.surface->width();
    const int height = h.surface->height();
    RenderView::setSurfaceSize(width, height);
    Director::getInstance()->getRenderer()->setWindowFramebuffer(0, width, height);
}

// The sound device keeps playing while the app is away unless told; a game
// in the background must be silent. The game's own handlers leave sound
// alone, so the back end pauses and resumes the whole mixer itself.
void pauseSound(bool pause) { AudioEngine::getInstance()->setPaused(pause); }

// First surface of the process: files, assets, the sound device, then the
// launch. The assets are copied out of the APK once (and again after an
// update) because every loader of the engine opens files by path.
void launch(Host& h, JNIEnv* env, int width, int height, jobject assetManager, const std::string& filesDir,
            const std::string& assetDir) {
    // SDL is used for sound only; this library has no SDL_main for it to wait for.
    SDL_SetMainReady();
    FileUtils::setDataDirectory(filesDir);
    ApkAssets packed(AAssetManager_fromJava(env, assetManager));
    const AssetSyncResult sync = syncAssets(packed, assetDir);
    if (!sync.ok) fatalAssetError(kAssetManifestName, sync.error);
    logInfo("assets in " + assetDir + ": " + std::to_string(sync.copied) + " copied, " + std::to_string(sync.kept) +
            " already there");
    FileUtils::setAssetRoot(assetDir);

    Director::getInstance()->setOpenURLHandler(openUrlInActivity);
    h.surface = std::make_unique<ViewSurface>(width, height);
    h.contextIsNew = false;
    adoptSurfaceSize(h);
    AudioEngine::getInstance()->setDeviceOpener(openSdlAudioDevice);
    AudioEngine::getInstance()->setMode(AudioEngine::Mode::Device);
    h.launched = true;
    h.app->applicationDidFinishLaunching();
    h.clock = FrameClock(logicStep());
}

}  // namespace

}  // namespace eng::android

using eng::android::host;

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    eng::JniHelper::setJavaVM(vm);
    // The platform log filters by level itself; hand it every line.
    eng::setLogSink(eng::android::logToAndroid);
    eng::setLogLevel(eng::LogLevel::Debug);
    host().app = eng::android::createHostApplication(env);
    return JNI_VERSION_1_6;
}

// The surface attributes the application asks for, as {red, green, blue,
// alpha, depth, stencil} bits, for the view's EGL configuration.
JNIEXPORT jintArray JNICALL Java_com_trellimar_engine_TrellimarNative_nativeSurfaceAttributes(JNIEnv* env, jclass) {
    host().app->initGLContextAttrs();
    const eng::SurfaceAttributes a = eng::RenderView::getSurfaceAttributes();
    const jint values[6] = {a.red, a.green, a.blue, a.alpha, a.depth, a.stencil};
    jintArray array = env->NewIntArray(6);
    if (array) env->SetIntArrayRegion(array, 0, 6, values);
    return array;
}

// The view has made a new GL context (the first one, or one after the
// previous context was lost): whatever the engine made in GL before is gone.
JNIEXPORT void JNICALL Java_com_trellimar_engine_TrellimarNative_nativeSurfaceLost(JNIEnv*, jclass) {
    host().contextIsNew = true;
}

// The view's surface has its size (window pixels). The first call launches
// the application; later ones adopt a new context and a new size.
JNIEXPORT void JNICALL Java_com_trellimar_engine_TrellimarNative_nativeInit(JNIEnv* env, jclass, jint width,
                                                                            jint height, jobject assetManager,
                                                                            jstring filesDir, jstring assetDir) {
    eng::android::Host& h = host();
    if (!h.launched) {
        eng::android::launch(h, env, width, height, assetManager, eng::android::utf8(env, filesDir),
                             eng::android::utf8(env, assetDir));
        return;
    }
    if (h.contextIsNew || width != h.surface->width() || height != h.surface->height()) {
        if (h.contextIsNew) eng::logInfo("GL context recreated; GL objects are made again as they are used");
        h.surface = std::make_unique<eng::android::ViewSurface>(width, height);
        h.contextIsNew = false;
        eng::android::adoptSurfaceSize(h);
    }
}

// One display frame: the logic steps it owes (none while the frame loop is
// stopped), then the draw, which the view swaps to the screen.
JNIEXPORT void JNICALL Java_com_trellimar_engine_TrellimarNative_nativeFrame(JNIEnv*, jclass) {
    eng::android::Host& h = host();
    if (!h.launched) return;
    eng::Director* director = eng::Director::getInstance();
    if (h.background || !director->isAnimating()) {
        h.clock.restart();
    } else {
        const int steps = h.clock.stepsDue(eng::android::nowSeconds());
        const float step = float(eng::android::logicStep());
        for (int i = 0; i < steps; ++i) director->frame(step, false);
    }
    director->drawScene();
}

// One finger event at (x, y) view pixels from the top-left corner; the game
// takes window pixels from the bottom-left. Fingers after the first are not
// sent: the game is single-touch.
JNIEXPORT void JNICALL Java_com_trellimar_engine_TrellimarNative_nativeTouch(JNIEnv*, jclass, jint action, jfloat x,
                                                                             jfloat y) {
    eng::android::Host& h = host();
    if (!h.launched || h.background) return;
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    h.lastTouch = eng::Vec2(x, float(h.surface->height()) - y);
    const eng::Touch touch(0, h.lastTouch);
    switch (action) {
        case eng::android::kTouchBegan:
            h.touching = true;
            events->dispatchTouchBegan(touch);
            break;
        case eng::android::kTouchMoved:
            if (h.touching) events->dispatchTouchMoved(touch);
            break;
        case eng::android::kTouchEnded:
            if (h.touching) events->dispatchTouchEnded(touch);
            h.touching = false;
            break;
        case eng::android::kTouchCancelled:
            if (h.touching) events->dispatchTouchCancelled(touch);
            h.touching = false;
            break;
        default:
            break;
    }
}

// The activity is paused: the application goes to the background.
JNIEXPORT void JNICALL Java_com_trellimar_engine_TrellimarNative_nativePause(JNIEnv*, jclass) {
    eng::android::Host& h = host();
    if (!h.launched || h.background) return;
    h.background = true;
    // A finger still down is not coming back to this activity state.
    if (h.touching)
        eng::Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(eng::Touch(0, h.lastTouch));
    h.touching = false;
    eng::android::pauseSound(true);
    h.app->applicationDidEnterBackground();
}

// The activity is back: the application returns to the foreground.
JNIEXPORT void JNICALL Java_com_trellimar_engine_TrellimarNative_nativeResume(JNIEnv*, jclass) {
    eng::android::Host& h = host();
    if (!h.launched || !h.background) return;
    h.background = false;
    eng::android::pauseSound(false);
    h.app->applicationWillEnterForeground();
    h.clock.restart();
}

}  // extern "C"
