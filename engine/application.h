// The application base: the platform back end calls its life events. The
// game derives its delegate from it. The most recently constructed
// application registers itself process-wide (getInstance) until destroyed.
//
// Order of a run: initGLContextAttrs and imagesAtLaunch (before the surface
// exists), then the surface is made, then applicationDidFinishLaunching; later
// applicationDidEnterBackground / applicationWillEnterForeground around a
// stop of the frame loop.
#pragma once

#include <string>
#include <vector>

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The registered application, or null.
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The engine's own hooks.
    virtual const char* name() const { return "application"; }
    virtual void openURL(const std::string& url);

    // Called before the rendering surface is created; the application hands
    // its surface attributes to the render view here.
    virtual void initGLContextAttrs() {}
    // The images the first scene shows: start-up decodes them on a thread
    // while the surface is being made, which takes the longest.
    virtual std::vector<std::string> imagesAtLaunch() const { return {}; }
};

}  // namespace eng
