// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QtGlobal>
#include <cstdio>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <fontconfig/fontconfig.h>

#include <thread>
#endif

#include "end_with_native_window.h"
#include "form1.h"

int main(int argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // Without a display Qt aborts with a long report; one line says it better.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fputs("veltrane: no display available (DISPLAY and WAYLAND_DISPLAY are not set)\n", stderr);
    return 1;
  }
#endif
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // Reading the font configuration is the largest single step of the start:
  // it runs while Qt connects to the display, and is done before the window
  // lays out its first text.
  std::thread font_configuration([] { FcInit(); });
  QApplication app(argc, argv);
  font_configuration.join();
#else
  QApplication app(argc, argv);
#endif
  QApplication::setApplicationName("Veltrane");
  // A tool window does not count as a last window for Qt, so end explicitly.
  QApplication::setQuitOnLastWindowClosed(false);
  veltrane::window::Form1 form;
  QObject::connect(&form, &veltrane::window::Form1::closed, &app, &QApplication::quit);
  const veltrane::window::EndWithNativeWindow end_with_window(&form);
  form.show();
  return QApplication::exec();
}
