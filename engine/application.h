#pragma once
// The application base that the game derives from, and the glue between the host and the game.
//
// Start of the process, as the host drives it:
// 1. The host loads the library: glue::libraryLoaded() keeps the host's Java VM for the bridge
//    and calls the game's entry point, which creates the game's application object.
// 2. The host's window exists: glue::windowCreated() makes the runtime (unless one is current
//    already, as in the harness), asks the application for its context attributes and launches
//    it, once per application object.
// 3. The host's activity leaves and comes back: glue::enterBackground() ends the touch that is
//    down (every listener that claimed it hears touch-cancelled) and then calls the
//    application's background hook, which pauses the engine itself; glue::enterForeground()
//    calls the foreground hook.
// The glue runs on the frame thread, between frames; the host's touches and keys go to the
// event dispatcher's queue instead, from any thread.

#include "engine/geometry.h"

namespace engine {

namespace glue {
bool windowCreated(Size frameSize);
}

class Application {
public:
    // The virtual slots, in this order: destructor, launch, background, foreground, context
    // attributes.
    virtual ~Application();
    // Launch, once the window exists; returns whether the application started.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // Asks for the drawing surface's attributes (SceneManager::setContextAttributes) before the
    // surface exists; the defaults stay when it asks for nothing.
    virtual void initGLContextAttrs() {}

    // The engine's application: the one constructed last that still lives, or null.
    static Application* getInstance();
    bool hasLaunched() const { return m_launched; }

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

protected:
    // Makes this object the engine's application.
    Application();

private:
    friend bool glue::windowCreated(Size frameSize);
    bool m_launched = false;
};

namespace glue {

// The game's entry point; its argument is the host's native-interface environment (null
// without a Java VM).
using EntryPoint = void (*)(void* nativeEnv);
// Replaces the entry point that libraryLoaded() calls (hosts and tests); null restores the
// default, the game library's engineMain.
void setEntryPoint(EntryPoint entryPoint);

// The library's load hook: keeps the Java VM (a JavaVM*, or null) for the Java bridge and
// calls the entry point. Without an entry point it gives one diagnostic.
void libraryLoaded(void* javaVM, void* nativeEnv);

// The host's window exists with this frame size in pixels (a size that is not positive and
// finite gives one diagnostic and 1024 × 768). Makes the process's runtime when none is
// current; it then lives until the process ends, so that the application, destroyed at exit,
// can still reach it. Then, the first time for the current application: its context-attributes
// hook, then its launch. Returns the launch's result (true when it launched before); false
// with one diagnostic when there is no application.
bool windowCreated(Size frameSize);

void enterBackground();
void enterForeground();

}  // namespace glue

}  // namespace engine

// The game library's entry point (defined by the game; weak here, so that a program without
// the game links).
void engineMain(void* nativeEnv) __attribute__((weak));
