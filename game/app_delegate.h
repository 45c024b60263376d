// The application delegate: the game's answer to the engine's life events.
// It holds no data of its own; what start-up should open comes from the
// launch settings.
#pragma once

#include "engine/application.h"

namespace trellimar {

class AppDelegate : public eng::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    const char* name() const override { return "Trellimar"; }
    void initGLContextAttrs() override;
    std::vector<std::string> imagesAtLaunch() const override;

    // Delegates alive in the process (exactly one after start-up).
    static int liveCount();
};

// The name of the render view the delegate creates when the engine has none.
inline constexpr const char* kRenderViewName = "Trellimar";
// The screens' shared background, also shown in the bands beside the layout
// area of a window of another shape.
inline constexpr const char* kBackdropImage = "ipad_background@2x-01.jpg";

}  // namespace trellimar
