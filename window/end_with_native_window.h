// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

namespace veltrane::window {

// Quits the application when the X11 window of `widget` is destroyed from
// outside (xdotool windowclose, xkill -id): without its window nothing can
// reach the program any more. Does nothing on other platforms.
class EndWithNativeWindow : public QAbstractNativeEventFilter {
 public:
  explicit EndWithNativeWindow(QWidget* widget);
  ~EndWithNativeWindow() override;
  EndWithNativeWindow(const EndWithNativeWindow&) = delete;
  EndWithNativeWindow& operator=(const EndWithNativeWindow&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  QWidget* widget_;
};

}  // namespace veltrane::window
