// The game's one activity: landscape, immersive full screen, one GL view in
// which the native engine runs the game. It loads the native libraries, gives
// the game its host services and hands the activity's life to the view.
package com.trellimar.game;

import android.app.Activity;
import android.os.Build;
import android.os.Bundle;
import android.view.View;
import android.view.WindowInsets;
import android.view.WindowInsetsController;
import android.view.WindowManager;
import com.trellimar.engine.EngineSurfaceView;
import com.trellimar.engine.TrellimarNative;
import java.io.File;
import org.libsdl.app.SDL;

/** Hosts the game. */
public final class TrellimarActivity extends Activity {
    // The process outlives activities; the native side is set up once in it.
    private static boolean nativeLoaded;
    private EngineSurfaceView view;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        loadNative(this);
        AndroidHostServices services = new AndroidHostServices(this);
        HostActivityBridge.setServices(services);
        TrellimarNative.setUrlOpener(services::openUrl);

        // Progress lives in the private files folder (a SQLite file that
        // survives a kill); the copied assets in the folder backups skip.
        String filesDir = getFilesDir().getAbsolutePath();
        String assetDir = new File(getNoBackupFilesDir(), "assets").getAbsolutePath();
        view = new EngineSurfaceView(this, filesDir, assetDir);
        setContentView(view);
        if (Build.VERSION.SDK_INT >= 28) {
            // Draw under a camera cutout too: the game fills the whole screen.
            WindowManager.LayoutParams attributes = getWindow().getAttributes();
            attributes.layoutInDisplayCutoutMode = WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
            getWindow().setAttributes(attributes);
        }
        enterFullScreen();
    }

    // SDL plays the sound; its Java half must know the app before the engine
    // opens the audio device. Loading the game's library runs its start-up
    // entry (JNI_OnLoad).
    private static void loadNative(Activity activity) {
        if (nativeLoaded) return;
        System.loadLibrary("SDL2");
        SDL.setupJNI();
        SDL.initialize();
        SDL.setContext(activity.getApplicationContext());
        System.loadLibrary("trellimar");
        nativeLoaded = true;
    }

    @Override
    protected void onPause() {
        super.onPause();
        view.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();
    }

    // The bars come back after a swipe or a dialog; hide them again.
    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        if (hasFocus) enterFullScreen();
    }

    private void enterFullScreen() {
        if (Build.VERSION.SDK_INT >= 30) {
            getWindow().setDecorFitsSystemWindows(false);
            WindowInsetsController controller = getWindow().getInsetsController();
            if (controller != null) {
                controller.hide(WindowInsets.Type.systemBars());
                controller.setSystemBarsBehavior(WindowInsetsController.BEHAVIOR_SHOW_TRANSIENT_BARS_BY_SWIPE);
            }
        } else {
            hideBarsBeforeApi30();
        }
    }

    @SuppressWarnings("deprecation")
    private void hideBarsBeforeApi30() {
        getWindow().getDecorView().setSystemUiVisibility(View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY
                | View.SYSTEM_UI_FLAG_FULLSCREEN
                | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION
                | View.SYSTEM_UI_FLAG_LAYOUT_STABLE
                | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION
                | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN);
    }
}
