// The static entry points the native game calls over JNI. Their names and
// JNI signatures are fixed by the native side, which looks each one up by
// name and signature: renaming one silently turns that call into a no-op.
package com.trellimar.game;

/**
 * Static methods the game's native code calls, each forwarded to the
 * {@link HostServices} set with {@link #setServices}. While none is set
 * (before the activity is up, or after it is gone) every call is a no-op and
 * the banner height is 0. Free of Android classes, so the same class runs in
 * the desktop JVM tests.
 */
public final class HostActivityBridge {
    private static volatile HostServices services;

    private HostActivityBridge() {}

    /** Installs the host's services; null removes them. */
    public static void setServices(HostServices s) {
        services = s;
    }

    // moveBannerAdAtTop()V
    public static void moveBannerAdAtTop() {
        HostServices s = services;
        if (s != null) s.moveBannerAdAtTop();
    }

    // moveBannerAdAtBottom()V
    public static void moveBannerAdAtBottom() {
        HostServices s = services;
        if (s != null) s.moveBannerAdAtBottom();
    }

    // hideBannerAd()V
    public static void hideBannerAd() {
        HostServices s = services;
        if (s != null) s.hideBannerAd();
    }

    // loadAdmobFullScreen()V
    public static void loadAdmobFullScreen() {
        HostServices s = services;
        if (s != null) s.loadAdmobFullScreen();
    }

    // loadAdmobRewarded()V
    public static void loadAdmobRewarded() {
        HostServices s = services;
        if (s != null) s.loadAdmobRewarded();
    }

    // LoadHouseAd()V
    public static void LoadHouseAd() {
        HostServices s = services;
        if (s != null) s.loadHouseAd();
    }

    // OpenURL(Ljava/lang/String;)V
    public static void OpenURL(String url) {
        HostServices s = services;
        if (s != null) s.openUrl(url);
    }

    // showLeaderboard(Ljava/lang/String;)V
    public static void showLeaderboard(String leaderboardId) {
        HostServices s = services;
        if (s != null) s.showLeaderboard(leaderboardId);
    }

    // submitScore(Ljava/lang/String;J)V
    public static void submitScore(String leaderboardId, long score) {
        HostServices s = services;
        if (s != null) s.submitScore(leaderboardId, score);
    }

    // OpenShareActivityWithScore(J)V
    public static void OpenShareActivityWithScore(long score) {
        HostServices s = services;
        if (s != null) s.openShareActivityWithScore(score);
    }

    // GetAdBannerHeight()F
    public static float GetAdBannerHeight() {
        HostServices s = services;
        return s != null ? s.getAdBannerHeight() : 0f;
    }
}
