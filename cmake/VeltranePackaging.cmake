# SPDX-License-Identifier: MIT
# Desktop integration, man page and the Debian package.
include(GNUInstallDirs)

if(UNIX AND NOT APPLE)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/veltrane-calc.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  if(VELTRANE_WINDOW)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/veltrane.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/veltrane.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
    foreach(size 64 128)
      install(FILES ${PROJECT_SOURCE_DIR}/resources/veltrane-${size}.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
              RENAME veltrane.png)
    endforeach()
  endif()
endif()

set(CPACK_PACKAGE_NAME veltrane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Veltrane")
set(CPACK_PACKAGE_CONTACT "Veltrane developers <developers@veltrane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Harmonics and effective values of a parallel LC network")
set(CPACK_PACKAGE_DESCRIPTION
    "A small, exact desktop calculator for RF circuit designers. From a fundamental\n"
    "frequency, an inductance and a capacitance it shows the 2nd and 3rd harmonics,\n"
    "the resonant frequency and, at each harmonic, whether the parallel LC network\n"
    "acts as a capacitor or an inductor, with its effective value. The companion\n"
    "veltrane-calc prints the same texts for scripts.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found by shlibdeps: the fonts with Arial's metrics that the layout is made for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_STRIP_FILES ON)
include(CPack)
