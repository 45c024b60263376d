// Process-wide registration of the running application.
#include "engine/application.h"

#include "engine/director.h"

namespace eng {

namespace {
// Keeps one process-wide pointer to the latest application, which a destructor clears only if it
// still names that object, and forwards URLs to the Director.
Application* g_instance = nullptr;
}

Application::Application() { g_instance = this; }

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

void Application::openURL(const std::string& url) { Director::getInstance()->openURL(url); }

}  // namespace eng
