// What the host offers the game: advertising, leaderboards, sharing and
// links. The Android activity implements it; the desktop bridge tests use a
// recording implementation.
package com.trellimar.game;

/**
 * The host's services, one method for each static entry point of
 * {@link HostActivityBridge}. Calls arrive on the game's thread (on Android
 * the GL thread, not the UI thread): an implementation that touches views
 * posts the work to the UI thread itself, and must not block.
 */
public interface HostServices {
    void moveBannerAdAtTop();

    void moveBannerAdAtBottom();

    /** Hides the banner if one is shown. */
    void hideBannerAd();

    void loadAdmobFullScreen();

    void loadAdmobRewarded();

    /** The publisher's own advertisement. */
    void loadHouseAd();

    void openUrl(String url);

    void showLeaderboard(String leaderboardId);

    void submitScore(String leaderboardId, long score);

    void openShareActivityWithScore(long score);

    /** The banner's height in window pixels, 0 while none is shown. */
    float getAdBannerHeight();
}
