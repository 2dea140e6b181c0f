// SPDX-License-Identifier: MIT
// close_window TITLE SECONDS: waits for a mapped top-level window with that
// title on $DISPLAY and asks it to close, as a window manager's close button
// does (WM_DELETE_WINDOW). Exit 0 when asked, 1 when no such window appeared.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

Window find(Display* display, Window window, const std::string& title) {
  XTextProperty name{};
  if (XGetWMName(display, window, &name) && name.value) {
    const bool match = title == reinterpret_cast<const char*>(name.value);
    XFree(name.value);
    XWindowAttributes attributes{};
    if (match && XGetWindowAttributes(display, window, &attributes) &&
        attributes.map_state == IsViewable) {
      return window;
    }
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = find(display, children[i], title);
    if (children) XFree(children);
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: close_window TITLE SECONDS\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("close_window: cannot open the display\n", stderr);
    return 2;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
  Window window = 0;
  while (!(window = find(display, DefaultRootWindow(display), argv[1]))) {
    if (std::chrono::steady_clock::now() > deadline) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  return 0;
}
