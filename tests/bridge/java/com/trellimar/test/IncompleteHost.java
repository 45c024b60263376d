// A host class that has only one of the bridge's methods as the bridge looks
// them up; the others are missing or differ in signature, return type or
// being static. The bridge must find none of those.
package com.trellimar.test;

import java.util.ArrayList;
import java.util.List;

public final class IncompleteHost {
    private static final List<String[]> calls = new ArrayList<>();

    private IncompleteHost() {}

    /** The calls that reached this class since the last take. */
    public static String[][] takeCalls() {
        String[][] taken = calls.toArray(new String[0][]);
        calls.clear();
        return taken;
    }

    // The one method as the bridge expects it.
    public static void hideBannerAd() {
        calls.add(new String[] {"hideBannerAd"});
    }

    // An int score instead of a long.
    public static void submitScore(String leaderboardId, int score) {
        calls.add(new String[] {"submitScore(int)"});
    }

    // A float score instead of a long.
    public static void OpenShareActivityWithScore(float score) {
        calls.add(new String[] {"OpenShareActivityWithScore(float)"});
    }

    // A double height instead of a float.
    public static double GetAdBannerHeight() {
        calls.add(new String[] {"GetAdBannerHeight(double)"});
        return 50.0;
    }

    // Right name and signature, but not static.
    public void OpenURL(String url) {
        calls.add(new String[] {"OpenURL(instance)"});
    }
}
