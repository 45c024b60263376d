// Fullscreen in the browser belongs to the page: a browser grants it only
// inside the key press that asks for it, so the page's own key handler
// toggles it on Alt+Enter, and the game learns what the page became.
#pragma once

namespace eng {

// From now on the game's fullscreen is the page's, whoever changed it (the
// page's key, the browser's Escape); the game's own request changes nothing.
void followPageFullscreen();

}  // namespace eng
