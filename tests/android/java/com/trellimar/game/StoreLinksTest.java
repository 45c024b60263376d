// The store-link fallback against the links the main menu opens and the
// links it must leave alone. Run by ctest as a plain JVM program.
package com.trellimar.game;

/** Exits non-zero when a case fails. */
public final class StoreLinksTest {
    private StoreLinksTest() {}

    public static void main(String[] args) {
        String[][] cases = {
            {"market://details?id=com.trellimar.game", "https://play.google.com/store/apps/details?id=com.trellimar.game"},
            {"market://search?q=pub:Trellimar Games", "https://play.google.com/store/search?q=pub:Trellimar%20Games"},
            {"MARKET://details?id=a.b", "https://play.google.com/store/apps/details?id=a.b"},
            {"market://search?q=pub:Caf\u00e9 \u6e38\u620f", "https://play.google.com/store/search?q=pub:Caf%C3%A9%20%E6%B8%B8%E6%88%8F"},
            {"market://search?q=pub:A%20B", "https://play.google.com/store/search?q=pub:A%20B"},
            {"market://details?id=x\"<y>", "https://play.google.com/store/apps/details?id=x%22%3Cy%3E"},
            {"https://example.org/page", null},
            {"marketplace://details?id=x", null},
            {"market://", null},
            {"", null},
            {null, null},
        };
        boolean allHold = true;
        for (String[] c : cases) {
            String got = StoreLinks.webFallback(c[0]);
            if (got == null ? c[1] != null : !got.equals(c[1])) {
                allHold = false;
                System.out.println("FAIL " + c[0] + ": got " + got + ", want " + c[1]);
            }
        }
        System.exit(allHold ? 0 : 1);
    }
}
