// What a browser test drives the page with, on the page's Module:
//   Module.trellimarRun(line)  one line of the headless driver's script
//                              language; "" when taken, else why not
//   Module.trellimarPending()  how many of the input events of the lines
//                              taken so far have not reached the game yet
//   Module.trellimarDump()     the dump the headless driver writes, as JSON
//                              ("time" counts the seconds since the launch)
// Positions are window pixels with the origin bottom-left, in the canvas's
// drawing buffer (device pixels). The page runs in real time: each input
// event of a line goes to the game at its own animation frame, one after
// another as the driver steps a frame between them, and the test waits for
// them itself (trellimarPending). So `wait` is refused, and so are the lines
// the page does otherwise: `resize` (the canvas follows the page's size),
// `background` and `foreground` (the tab hidden and shown), `screenshot`
// (the browser's own) and `dump` (trellimarDump).
#pragma once

#include <functional>

namespace eng {

class JsonWriter;
class WebCanvas;
class WebInput;

// Puts the functions on Module; the canvas and the input outlive the page.
// gameFields adds the game's own fields to the dump.
void installWebTestInterface(const WebCanvas& canvas, WebInput& input, std::function<void(JsonWriter&)> gameFields);

}  // namespace eng
