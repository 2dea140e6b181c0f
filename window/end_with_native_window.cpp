// SPDX-License-Identifier: MIT
#include "end_with_native_window.h"

#include <QCoreApplication>
#include <QWidget>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <xcb/xcb.h>
#endif

namespace veltrane::window {

EndWithNativeWindow::EndWithNativeWindow(QWidget* widget) : widget_(widget) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

EndWithNativeWindow::~EndWithNativeWindow() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool EndWithNativeWindow::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  // Only a window the program did not destroy itself: its own widget still
  // holds the id while it lives.
  if (widget_->internalWinId() == destroyed->window) {
    QCoreApplication::quit();
  }
#else
  (void)type;
  (void)message;
#endif
  return false;
}

}  // namespace veltrane::window
