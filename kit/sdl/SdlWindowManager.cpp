#include "SdlWindowManager.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace kit {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace
#endif

// A window manager that runs names a check window of its own on the root
// window, and the check window names itself (a manager that died leaves the
// root's name behind). Xlib is looked up at run time in the process (SDL has
// it loaded), so the game does not link against it; on displays other than
// X the compositor is always there.
bool WindowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY);
    if (!x11) return true;
    auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(x11, "XInternAtom"));
    auto getProperty = reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(x11, "XGetWindowProperty"));
    auto release = reinterpret_cast<decltype(&XFree)>(dlsym(x11, "XFree"));
    auto rootOf = reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(x11, "XDefaultRootWindow"));
    auto setHandler = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(x11, "XSetErrorHandler"));
    auto sync = reinterpret_cast<decltype(&XSync)>(dlsym(x11, "XSync"));
    bool runs = true;
    if (internAtom && getProperty && release && rootOf && setHandler && sync) {
        Display* d = info.info.x11.display;
        const Atom check = internAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
        auto named = [&](::Window w, ::Window& out) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const bool ok = getProperty(d, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
                                Success &&
                            type == XA_WINDOW && format == 32 && count == 1 && data;
            if (ok) out = *reinterpret_cast<::Window*>(data);
            if (data) release(data);
            return ok;
        };
        ::Window child = 0, self = 0;
        runs = check != None && named(rootOf(d), child);
        if (runs) {
            auto previous = setHandler(&IgnoreXError);
            runs = named(child, self) && self == child;
            sync(d, False);
            setHandler(previous);
        }
    }
    dlclose(x11);
    return runs;
#else
    (void)window;
    return true;
#endif
}

unsigned long XWindowOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return info.info.x11.window;
#else
    (void)window;
#endif
    return 0;
}

bool XButtonEvent(const SDL_Event& e, unsigned long window, int& button, int& x, int& y) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const SDL_SysWMmsg* m = e.type == SDL_SYSWMEVENT ? e.syswm.msg : nullptr;
    if (!m || m->subsystem != SDL_SYSWM_X11 || window == 0) return false;
    const XEvent& ev = m->msg.x11.event;
    if ((ev.type != ButtonPress && ev.type != ButtonRelease) || ev.xbutton.window != window) return false;
    // SDL numbers X's buttons 1 to 3 alike, makes 4 to 7 the wheel and 8
    // and 9 its side buttons 4 and 5.
    const unsigned b = ev.xbutton.button;
    button = b <= 3 ? static_cast<int>(b) : b >= 8 ? static_cast<int>(b) - 4 : 0;
    x = ev.xbutton.x;
    y = ev.xbutton.y;
    return button != 0;
#else
    (void)e, (void)window, (void)button, (void)x, (void)y;
    return false;
#endif
}

}  // namespace kit
