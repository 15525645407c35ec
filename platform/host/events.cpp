/*
 * Turns SDL's queue into the host's own events and lets callers push, wait for and discard them.
 * PollEvent looks for a desktop change first, then takes SDL events until Translate accepts one;
 * window events go on to TranslateWindowEvent, and input events find their window through
 * WindowOfSdlPoint. The Push functions build SDL events, so what they send takes the same path
 * through the queue and Translate as real input. The waiting and discarding functions work on that
 * same queue and keep the order of what they leave in it.
 */
#include "platform/host/events.h"
#include "platform/host/display_scale.h"
#include "platform/host/desktop_watch.h"
#include "platform/host/video.h"
#include "platform/host/window.h"

#include <SDL.h>

#include <vector>

namespace platform::host {
namespace {

// Our own event type for a desktop change: SDL2 reports no display-mode
// changes, so it is pushed when one is noticed (or simulated by a test).
Uint32 DesktopChangedEventType() {
    // Each call to SDL_RegisterEvents hands out a new number, so the static keeps the one that
    // both the pushing and the translating side compare with.
    static Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// The KMOD masks cover the left and right keys, so either one sets the bit. SdlModifiersOf goes
// back through the left key, which these masks recognise again.
unsigned ModifiersOf(Uint16 mod) {
    unsigned modifiers = 0;
    if (mod & KMOD_SHIFT)
        modifiers |= kModShift;
    if (mod & KMOD_CTRL)
        modifiers |= kModControl;
    if (mod & KMOD_ALT)
        modifiers |= kModAlt;
    return modifiers;
}

// Window positions and sizes on the desktop in program pixels (rounded
// down, so that a window placed by the program reads back where it was).
int InProgramPixels(int desktopPixels) {
    int scale = DisplayScale();
    // Division in C++ rounds toward zero, so negatives are handled apart: at scale 2, -5 gives
    // -((5 + 1) / 2) = -3, where plain division would give -2.
    return desktopPixels >= 0 ? desktopPixels / scale : -((-desktopPixels + scale - 1) / scale);
}

Uint16 SdlModifiersOf(unsigned modifiers) {
    return static_cast<Uint16>(((modifiers & kModShift) ? KMOD_LSHIFT : 0) |
                               ((modifiers & kModControl) ? KMOD_LCTRL : 0) |
                               ((modifiers & kModAlt) ? KMOD_LALT : 0));
}

bool TranslateWindowEvent(const SDL_WindowEvent &window, Event *event) {
    // An event whose window is no longer known, or never was one of the program's, is dropped
    // here.
    event->window = WindowOfSdlId(window.windowID);
    if (!event->window)
        return false;
    switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        event->kind = EventKind::Close;
        return true;
    // Only RESIZED is the user's: SDL reports the program's own size changes
    // as SIZE_CHANGED alone.
    case SDL_WINDOWEVENT_RESIZED:
        event->kind = EventKind::Resized;
        event->x = InProgramPixels(window.data1);
        event->y = InProgramPixels(window.data2);
        return true;
    case SDL_WINDOWEVENT_MOVED:
        event->kind = EventKind::Moved;
        event->x = InProgramPixels(window.data1);
        event->y = InProgramPixels(window.data2);
        return true;
    case SDL_WINDOWEVENT_MINIMIZED:
        event->kind = EventKind::Minimized;
        return true;
    case SDL_WINDOWEVENT_RESTORED:
        event->kind = EventKind::Restored;
        return true;
    case SDL_WINDOWEVENT_EXPOSED:
        event->kind = EventKind::Exposed;
        return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        event->kind = EventKind::FocusGained;
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        event->kind = EventKind::FocusLost;
        return true;
    default:
        return false;
    }
}

bool Translate(const SDL_Event &sdl, Event *event) {
    *event = Event{};
    switch (sdl.type) {
    case SDL_WINDOWEVENT:
        // This runs before translation and for SIZE_CHANGED too, which yields no event for the
        // program: placement changes made by the program itself must be noticed as well.
        if (sdl.window.event == SDL_WINDOWEVENT_MOVED ||
            sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            WindowPlacementChanged(sdl.window.windowID);
        return TranslateWindowEvent(sdl.window, event);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event->kind = sdl.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
        // Keys typed while a menu box's pop-up had the focus are its window's.
        event->window = WindowOfSdlPoint(sdl.key.windowID, &event->x, &event->y);
        event->key = sdl.key.keysym.sym;
        event->modifiers = ModifiersOf(sdl.key.keysym.mod);
        event->repeat = sdl.key.repeat != 0;
        return event->window != nullptr;
    case SDL_MOUSEMOTION:
        event->kind = EventKind::MouseMove;
        // The SDL position goes in first because WindowOfSdlPoint receives pointers to it; the
        // event carries whatever values that call leaves there.
        event->x = sdl.motion.x;
        event->y = sdl.motion.y;
        event->window = WindowOfSdlPoint(sdl.motion.windowID, &event->x, &event->y);
        return event->window != nullptr;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event->kind = sdl.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp;
        event->x = sdl.button.x;
        event->y = sdl.button.y;
        event->window = WindowOfSdlPoint(sdl.button.windowID, &event->x, &event->y);
        event->button = sdl.button.button;
        return event->window != nullptr;
    case SDL_DISPLAYEVENT:
        event->kind = EventKind::DesktopChanged;
        return true;
    case SDL_QUIT:
        event->kind = EventKind::Quit;
        return true;
    default:
        // The number is known only at run time, so it cannot be a case label.
        if (sdl.type == DesktopChangedEventType()) {
            event->kind = EventKind::DesktopChanged;
            return true;
        }
        return false;
    }
}

} // namespace

bool PollEvent(Event *event) {
    if (!EnsureVideo())
        return false;
    // Done on every poll, even when no event is waiting.
    KeepMouseConfined();
    // A desktop change is returned ahead of SDL's queue, whose events stay for the following
    // calls.
    if (DesktopConfigurationChanged()) {
        *event = Event{};
        event->kind = EventKind::DesktopChanged;
        return true;
    }
    SDL_Event sdl;
    // Events that do not translate are skipped within the same call, so false means the queue ran
    // empty, not that one event was of no use.
    while (SDL_PollEvent(&sdl))
        if (Translate(sdl, event))
            return true;
    return false;
}

// For Resized and Moved, x and y are desktop pixels, since translation divides them by the scale:
// at scale 2, a pushed width of 640 arrives as 320.
void PushWindowEvent(HWND window, EventKind kind, int x, int y) {
    SDL_Event sdl{};
    sdl.type = SDL_WINDOWEVENT;
    sdl.window.windowID = SdlIdOfWindow(window);
    sdl.window.data1 = x;
    sdl.window.data2 = y;
    switch (kind) {
    case EventKind::Close:
        sdl.window.event = SDL_WINDOWEVENT_CLOSE;
        break;
    case EventKind::Resized:
        sdl.window.event = SDL_WINDOWEVENT_RESIZED;
        break;
    case EventKind::Moved:
        sdl.window.event = SDL_WINDOWEVENT_MOVED;
        break;
    case EventKind::Minimized:
        sdl.window.event = SDL_WINDOWEVENT_MINIMIZED;
        break;
    case EventKind::Restored:
        sdl.window.event = SDL_WINDOWEVENT_RESTORED;
        break;
    case EventKind::Exposed:
        sdl.window.event = SDL_WINDOWEVENT_EXPOSED;
        break;
    case EventKind::FocusGained:
        sdl.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        break;
    case EventKind::FocusLost:
        sdl.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    // Kinds that are not window events push nothing.
    default:
        return;
    }
    SDL_PushEvent(&sdl);
}

void PushKeyEvent(HWND window, EventKind kind, int key, unsigned modifiers) {
    SDL_Event sdl{};
    // Any kind other than KeyDown is sent as a key release.
    sdl.type = kind == EventKind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
    sdl.key.windowID = SdlIdOfWindow(window);
    sdl.key.state = kind == EventKind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
    sdl.key.keysym.sym = key;
    sdl.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    sdl.key.keysym.mod = SdlModifiersOf(modifiers);
    SDL_PushEvent(&sdl);
}

void PushMouseEvent(HWND window, EventKind kind, int x, int y, int button) {
    SDL_Event sdl{};
    if (kind == EventKind::MouseMove) {
        sdl.type = SDL_MOUSEMOTION;
        sdl.motion.windowID = SdlIdOfWindow(window);
        sdl.motion.x = x;
        sdl.motion.y = y;
    } else if (kind == EventKind::MouseDown || kind == EventKind::MouseUp) {
        sdl.type = kind == EventKind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        sdl.button.windowID = SdlIdOfWindow(window);
        sdl.button.button = static_cast<Uint8>(button);
        sdl.button.state = kind == EventKind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
        sdl.button.x = x;
        sdl.button.y = y;
    } else {
        return;
    }
    SDL_PushEvent(&sdl);
}

void PushDesktopChanged() {
    if (!EnsureVideo())
        return;
    SDL_Event sdl{};
    sdl.type = DesktopChangedEventType();
    SDL_PushEvent(&sdl);
}

// SDL takes the event it waited for out of the queue: it is put back in
// front of the others.
void WaitForEvent(int milliseconds) {
    SDL_Event first;
    if (!EnsureVideo() || !SDL_WaitEventTimeout(&first, milliseconds))
        return;
    // The rest of the queue is taken out behind the first event and everything is added back in
    // that order. Putting back the first alone would place it last, after events that came later.
    std::vector<SDL_Event> waiting(1, first);
    SDL_Event next;
    // SDL_PeepEvents does not pump, so this loop ends once the events already queued are taken.
    while (SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        waiting.push_back(next);
    SDL_PeepEvents(waiting.data(), static_cast<int>(waiting.size()), SDL_ADDEVENT, 0, 0);
}

void DiscardFocusEvents(HWND window) {
    // Without the event subsystem there is no queue to clean, and video is not started just for
    // that.
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    // Pumping first brings in focus changes still held by the window system; otherwise they would
    // reach the queue after the cleaning and be seen by the program.
    SDL_PumpEvents();
    // Every event is taken out and the rest put back, so that they keep
    // their order (SDL adds events at the end of its queue).
    std::vector<SDL_Event> kept;
    SDL_Event sdl;
    while (SDL_PeepEvents(&sdl, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        bool focus =
            sdl.type == SDL_WINDOWEVENT && (sdl.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                            sdl.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
        // Focus changes of other windows are kept, along with everything that is not a focus
        // change.
        if (!focus || WindowOfSdlId(sdl.window.windowID) != window)
            kept.push_back(sdl);
    }
    if (!kept.empty())
        SDL_PeepEvents(kept.data(), static_cast<int>(kept.size()), SDL_ADDEVENT, 0, 0);
}

void DiscardEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_PumpEvents();
    // The range includes registered types, so a pushed desktop change goes too. RandR
    // notifications wait on the desktop watch's own connection and are not touched.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

} // namespace platform::host
