// The store web page a store link falls back to. The main menu's links use
// the store app's own scheme; a device without the store app (an emulator,
// a phone without Google services) cannot open those, but its browser can
// open the same page on the web. Free of Android classes, so it is tested on
// the desktop JVM.
package com.trellimar.game;

import java.nio.charset.StandardCharsets;

/** Maps "market://" links to the store's web pages. */
public final class StoreLinks {
    private static final String MARKET_SCHEME = "market://";
    private static final String STORE_WEB = "https://play.google.com/store/";
    private static final String HEX = "0123456789ABCDEF";

    private StoreLinks() {}

    /**
     * The web page for a store link: "market://details?id=X" becomes
     * ".../store/apps/details?id=X", any other "market://PATH" becomes
     * ".../store/PATH". Characters a web address cannot carry as they stand
     * (the space in a publisher's name) are percent-encoded. Null for a
     * link that is not a store link: there is nothing to fall back to.
     */
    public static String webFallback(String url) {
        if (url == null || !url.regionMatches(true, 0, MARKET_SCHEME, 0, MARKET_SCHEME.length())) return null;
        String rest = url.substring(MARKET_SCHEME.length());
        if (rest.isEmpty()) return null;
        String page = rest.startsWith("details") ? "apps/" + rest : rest;
        return STORE_WEB + encodeForWeb(page);
    }

    // Keeps what a URL's path and query may hold literally (and escapes
    // already made); encodes every other byte of the UTF-8 text.
    private static String encodeForWeb(String text) {
        StringBuilder out = new StringBuilder();
        for (byte b : text.getBytes(StandardCharsets.UTF_8)) {
            int c = b & 0xff;
            if (c < 0x80 && (Character.isLetterOrDigit(c) || "-._~!$&'()*+,;=:@/?%".indexOf(c) >= 0)) {
                out.append((char) c);
            } else {
                out.append('%').append(HEX.charAt(c >> 4)).append(HEX.charAt(c & 0xf));
            }
        }
        return out.toString();
    }
}
