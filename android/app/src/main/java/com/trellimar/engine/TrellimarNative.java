// The engine's Java half on Android: the natives of the engine's Android
// back end (engine/platform/android_main.cpp) and the one call the engine
// makes into Java, opening a URL. The natives run on the render thread of
// EngineSurfaceView only; that thread is the engine's main thread.
package com.trellimar.engine;

import android.content.res.AssetManager;

/** Entry points between the activity's view and the native engine. */
public final class TrellimarNative {
    /** Finger actions of {@link #nativeTouch}. */
    public static final int TOUCH_BEGAN = 0;
    public static final int TOUCH_MOVED = 1;
    public static final int TOUCH_ENDED = 2;
    public static final int TOUCH_CANCELLED = 3;

    /** Opens a link for the engine; must not block (post to the UI thread). */
    public interface UrlOpener {
        void openUrl(String url);
    }

    private static volatile UrlOpener urlOpener;

    private TrellimarNative() {}

    /** Installs what opens the engine's URLs; null drops them. */
    public static void setUrlOpener(UrlOpener opener) {
        urlOpener = opener;
    }

    // Called by the engine, looked up as openUrl(Ljava/lang/String;)V.
    public static void openUrl(String url) {
        UrlOpener opener = urlOpener;
        if (opener != null) opener.openUrl(url);
    }

    /** The application's surface bits: red, green, blue, alpha, depth, stencil. UI thread, before the view's surface exists. */
    public static native int[] nativeSurfaceAttributes();

    /** The view made a new GL context: every GL object made before is gone. */
    public static native void nativeSurfaceLost();

    /**
     * The surface has this size in pixels. The first call of the process
     * copies the assets out of the APK into assetDir, puts the progress store
     * into filesDir and launches the application.
     */
    public static native void nativeInit(int width, int height, AssetManager assets, String filesDir, String assetDir);

    /** One display frame: the logic due, then the draw. */
    public static native void nativeFrame();

    /** One event of the first finger, in view pixels from the top-left corner. */
    public static native void nativeTouch(int action, float x, float y);

    /** The activity pauses: the application goes to the background. */
    public static native void nativePause();

    /** The activity is back: the application returns to the foreground. */
    public static native void nativeResume();
}
