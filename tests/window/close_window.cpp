// SPDX-License-Identifier: MIT
// close_window TITLE SECONDS [WIDTH HEIGHT]: waits for a mapped top-level
// window with that title on $DISPLAY and asks it to close, as a window
// manager's close button does (WM_DELETE_WINDOW). With a size, first checks
// that it is a fixed-size utility window of that size (min = max size hints,
// _NET_WM_WINDOW_TYPE_UTILITY). Exit 0 when asked, 1 when no such window
// appeared, 3 when the window is not as expected.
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

bool has_atom(Display* display, Window window, const char* property, const char* value) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const Atom wanted = XInternAtom(display, value, False);
  bool found = false;
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False,
                         XA_ATOM, &type, &format, &count, &remaining, &data) == Success &&
      data) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == wanted;
    XFree(data);
  }
  return found;
}

bool is_fixed_utility_window(Display* display, Window window, int width, int height) {
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(display, window, &hints, &supplied)) {
    std::fputs("close_window: no size hints\n", stderr);
    return false;
  }
  const bool fixed = (hints.flags & PMinSize) && (hints.flags & PMaxSize) &&
                     hints.min_width == width && hints.max_width == width &&
                     hints.min_height == height && hints.max_height == height;
  if (!fixed) {
    std::fprintf(stderr, "close_window: size hints min %dx%d max %dx%d, expected %dx%d\n",
                 hints.min_width, hints.min_height, hints.max_width, hints.max_height, width,
                 height);
  }
  const bool utility = has_atom(display, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY");
  if (!utility) std::fputs("close_window: not a utility window\n", stderr);
  return fixed && utility;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fputs("usage: close_window TITLE SECONDS [WIDTH HEIGHT]\n", stderr);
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
  if (argc == 5 && !is_fixed_utility_window(display, window, std::atoi(argv[3]), std::atoi(argv[4]))) {
    XCloseDisplay(display);
    return 3;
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
