// The host's services on Android, behind the static methods the game calls
// (HostActivityBridge). Links and sharing start real system activities; this
// build bundles no advertising or leaderboard SDK, so those calls are logged
// and answered the safe way (no banner, height 0).
package com.trellimar.game;

import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.net.Uri;
import android.os.Handler;
import android.os.Looper;
import android.util.Log;

/**
 * Calls arrive on the game's render thread; everything that starts an
 * activity is posted to the UI thread. Works on the application context, so
 * it outlives any one activity.
 */
final class AndroidHostServices implements HostServices {
    private static final String TAG = "host";
    private final Context context;
    private final Handler ui = new Handler(Looper.getMainLooper());

    AndroidHostServices(Context context) {
        this.context = context.getApplicationContext();
    }

    @Override
    public void moveBannerAdAtTop() {
        Log.i(TAG, "banner at the top asked for; this build shows no advertising");
    }

    @Override
    public void moveBannerAdAtBottom() {
        Log.i(TAG, "banner at the bottom asked for; this build shows no advertising");
    }

    @Override
    public void hideBannerAd() {
        Log.i(TAG, "banner hidden (none is shown)");
    }

    @Override
    public void loadAdmobFullScreen() {
        Log.i(TAG, "full-screen advertisement asked for; this build shows no advertising");
    }

    @Override
    public void loadAdmobRewarded() {
        Log.i(TAG, "rewarded advertisement asked for; this build shows no advertising");
    }

    @Override
    public void loadHouseAd() {
        Log.i(TAG, "house advertisement asked for; this build shows no advertising");
    }

    @Override
    public void openUrl(String url) {
        ui.post(() -> openLink(url));
    }

    @Override
    public void showLeaderboard(String leaderboardId) {
        Log.i(TAG, "leaderboard " + leaderboardId + " asked for; this build has no leaderboard service");
    }

    @Override
    public void submitScore(String leaderboardId, long score) {
        Log.i(TAG, "score " + score + " for leaderboard " + leaderboardId + " not sent; this build has no leaderboard service");
    }

    @Override
    public void openShareActivityWithScore(long score) {
        ui.post(() -> share(score));
    }

    @Override
    public float getAdBannerHeight() {
        return 0f;
    }

    // A store link that no app opens (no store app on the device) goes to
    // the store's web page instead.
    private void openLink(String url) {
        if (url == null || url.isEmpty()) return;
        if (startView(url)) return;
        String web = StoreLinks.webFallback(url);
        if (web != null && startView(web)) return;
        Log.w(TAG, "no app on this device opens " + url);
    }

    private boolean startView(String url) {
        Intent view = new Intent(Intent.ACTION_VIEW, Uri.parse(url)).addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
        try {
            context.startActivity(view);
            return true;
        } catch (ActivityNotFoundException e) {
            return false;
        }
    }

    private void share(long score) {
        String page = StoreLinks.webFallback("market://details?id=" + context.getPackageName());
        Intent send = new Intent(Intent.ACTION_SEND)
                .setType("text/plain")
                .putExtra(Intent.EXTRA_TEXT, "I scored " + score + " in Trellimar! " + page);
        Intent chooser = Intent.createChooser(send, null).addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
        try {
            context.startActivity(chooser);
        } catch (ActivityNotFoundException e) {
            Log.w(TAG, "no app on this device shares text");
        }
    }
}
