// A host for the bridge tests: records every call the bridge forwards, as
// the host received it, and can be told to throw or to report a banner.
package com.trellimar.test;

import com.trellimar.game.HostActivityBridge;
import com.trellimar.game.HostServices;
import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

/**
 * Each call is kept as {method, argument...}: texts as received, numbers in
 * decimal. The native tests read them back with {@link #takeCalls}.
 */
public final class RecordingHostServices implements HostServices {
    private static final List<String[]> calls = new ArrayList<>();
    private static String failureOfNextCall;
    private static float bannerHeight;
    private static WeakReference<String> lastText = new WeakReference<>(null);

    private RecordingHostServices() {}

    /** Installs a fresh recorder as the bridge's services. */
    public static void install() {
        calls.clear();
        failureOfNextCall = null;
        bannerHeight = 0f;
        HostActivityBridge.setServices(new RecordingHostServices());
    }

    /** Leaves the bridge with no services, as before the activity is up. */
    public static void uninstall() {
        HostActivityBridge.setServices(null);
    }

    /** The calls recorded since the last take, oldest first. */
    public static String[][] takeCalls() {
        String[][] taken = calls.toArray(new String[0][]);
        calls.clear();
        return taken;
    }

    /** The next call is recorded, then throws an IllegalStateException. */
    public static void failNextCall(String message) {
        failureOfNextCall = message;
    }

    public static void setBannerHeight(float height) {
        bannerHeight = height;
    }

    /**
     * Whether the last text received is gone after collection once the
     * recorder has let go of it: nothing else, native references included,
     * may keep it alive.
     */
    public static boolean lastTextCollected() {
        for (int i = 0; i < 10 && lastText.get() != null; ++i) System.gc();
        return lastText.get() == null;
    }

    private static void recordText(String method, String text, String... more) {
        lastText = new WeakReference<>(text);
        String[] call = new String[2 + more.length];
        call[0] = method;
        call[1] = text;
        System.arraycopy(more, 0, call, 2, more.length);
        record(call);
    }

    private static void record(String... call) {
        calls.add(call);
        String failure = failureOfNextCall;
        failureOfNextCall = null;
        if (failure != null) throw new IllegalStateException(failure);
    }

    @Override
    public void moveBannerAdAtTop() {
        record("moveBannerAdAtTop");
    }

    @Override
    public void moveBannerAdAtBottom() {
        record("moveBannerAdAtBottom");
    }

    @Override
    public void hideBannerAd() {
        record("hideBannerAd");
    }

    @Override
    public void loadAdmobFullScreen() {
        record("loadAdmobFullScreen");
    }

    @Override
    public void loadAdmobRewarded() {
        record("loadAdmobRewarded");
    }

    @Override
    public void loadHouseAd() {
        record("loadHouseAd");
    }

    @Override
    public void openUrl(String url) {
        recordText("openUrl", url);
    }

    @Override
    public void showLeaderboard(String leaderboardId) {
        recordText("showLeaderboard", leaderboardId);
    }

    @Override
    public void submitScore(String leaderboardId, long score) {
        recordText("submitScore", leaderboardId, Long.toString(score));
    }

    @Override
    public void openShareActivityWithScore(long score) {
        record("openShareActivityWithScore", Long.toString(score));
    }

    @Override
    public float getAdBannerHeight() {
        record("getAdBannerHeight");
        return bannerHeight;
    }
}
