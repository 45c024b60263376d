// The view the engine draws in: an OpenGL ES 2.0 GLSurfaceView whose render
// thread runs the engine. Touches and life events are queued onto that
// thread, so the engine sees everything in one order on one thread.
package com.trellimar.engine;

import android.content.Context;
import android.content.res.AssetManager;
import android.opengl.GLSurfaceView;
import android.view.MotionEvent;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/** A full-screen GL view driven by {@link TrellimarNative}. */
public final class EngineSurfaceView extends GLSurfaceView {
    private static final int NO_POINTER = -1;
    private int trackedPointer = NO_POINTER;

    /**
     * @param filesDir the app's private files folder, for the progress store
     * @param assetDir the folder the APK's assets are copied into
     */
    public EngineSurfaceView(Context context, String filesDir, String assetDir) {
        super(context);
        int[] bits = TrellimarNative.nativeSurfaceAttributes();
        setEGLContextClientVersion(2);
        setEGLConfigChooser(bits[0], bits[1], bits[2], bits[3], bits[4], bits[5]);
        // Most devices keep the context across a pause; those that cannot
        // hand the renderer a new one, which the engine then adopts.
        setPreserveEGLContextOnPause(true);
        setRenderer(new EngineRenderer(context.getAssets(), filesDir, assetDir));
        setRenderMode(RENDERMODE_CONTINUOUSLY);
    }

    /** Call from the activity's onPause: background first, then the render thread stops. */
    @Override
    public void onPause() {
        queueEvent(TrellimarNative::nativePause);
        super.onPause();
    }

    /** Call from the activity's onResume. */
    @Override
    public void onResume() {
        super.onResume();
        queueEvent(TrellimarNative::nativeResume);
    }

    // The game is single-touch: the first finger down is followed until it
    // lifts; other fingers are ignored.
    @Override
    public boolean onTouchEvent(MotionEvent event) {
        switch (event.getActionMasked()) {
            case MotionEvent.ACTION_DOWN:
                trackedPointer = event.getPointerId(0);
                send(TrellimarNative.TOUCH_BEGAN, event, 0);
                break;
            case MotionEvent.ACTION_MOVE: {
                int index = event.findPointerIndex(trackedPointer);
                if (index >= 0) send(TrellimarNative.TOUCH_MOVED, event, index);
                break;
            }
            case MotionEvent.ACTION_POINTER_UP:
                if (event.getPointerId(event.getActionIndex()) != trackedPointer) break;
                send(TrellimarNative.TOUCH_ENDED, event, event.getActionIndex());
                trackedPointer = NO_POINTER;
                break;
            case MotionEvent.ACTION_UP: {
                int index = event.findPointerIndex(trackedPointer);
                if (index >= 0) send(TrellimarNative.TOUCH_ENDED, event, index);
                trackedPointer = NO_POINTER;
                break;
            }
            case MotionEvent.ACTION_CANCEL: {
                int index = event.findPointerIndex(trackedPointer);
                if (index >= 0) send(TrellimarNative.TOUCH_CANCELLED, event, index);
                trackedPointer = NO_POINTER;
                break;
            }
            default:
                break;
        }
        return true;
    }

    private void send(int action, MotionEvent event, int index) {
        final float x = event.getX(index);
        final float y = event.getY(index);
        queueEvent(() -> TrellimarNative.nativeTouch(action, x, y));
    }

    private static final class EngineRenderer implements GLSurfaceView.Renderer {
        private final AssetManager assets;
        private final String filesDir;
        private final String assetDir;

        EngineRenderer(AssetManager assets, String filesDir, String assetDir) {
            this.assets = assets;
            this.filesDir = filesDir;
            this.assetDir = assetDir;
        }

        // Called for every new EGL context: at start and after a loss.
        @Override
        public void onSurfaceCreated(GL10 unused, EGLConfig config) {
            TrellimarNative.nativeSurfaceLost();
        }

        @Override
        public void onSurfaceChanged(GL10 unused, int width, int height) {
            TrellimarNative.nativeInit(width, height, assets, filesDir, assetDir);
        }

        @Override
        public void onDrawFrame(GL10 unused) {
            TrellimarNative.nativeFrame();
        }
    }
}
