# What `make install` puts under a prefix, and `make deb` into a Debian package: the
# program, its desktop entry, its icon at the sizes of the logo, and the hunt file type
# for shared-mime-info. The same rules serve both, so the package holds exactly the files
# that an install writes.
include(GNUInstallDirs)

install(TARGETS tovrel-hunt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The desktop entry names the program by its full path, so it starts from a prefix that is
# not on the search path too. The prefix is known only when the install runs (--prefix, or
# /usr inside the package), so the entry is written then, before it is installed. The Exec
# line quotes the path; characters that would need escaping inside those quotes are refused.
set(HUNT_DESKTOP ${CMAKE_BINARY_DIR}/generated/tovrel-hunt.desktop)
install(CODE "
  set(HUNT_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tovrel-hunt\")
  if(HUNT_EXEC MATCHES \"[\\\"`$\\\\\\\\%]\")
    message(FATAL_ERROR \"The install prefix may not hold quotes, backslashes, \$ or %: \${HUNT_EXEC}\")
  endif()
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/linux/tovrel-hunt.desktop.in\"
                 \"${HUNT_DESKTOP}\" @ONLY)
")
install(FILES ${HUNT_DESKTOP} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/tovrel-hunt.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
foreach(size 16 24 32 48 64 256)
  install(FILES ${CMAKE_SOURCE_DIR}/web/icon/logo-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tovrel-hunt.png)
endforeach()

# The Debian package. Its own triggers (shared-mime-info, desktop-file-utils) refresh the
# system's MIME and desktop databases when it is installed or removed. dpkg-shlibdeps finds
# the system libraries; libcurl is opened at run time, so it is named by hand, and so is a
# browser of the Chromium family, whose app windows are the program's windows.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovrel-hunt)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "טוברל")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dod ev ivadid: treasure-hunt games for groups, in Hebrew")
# The install runs with the package's own prefix and the staging folder as DESTDIR, so the
# desktop entry names /usr/bin/tovrel-hunt, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "טוברל <support@tovrel.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "chromium | google-chrome-stable | microsoft-edge-stable | chromium-browser, libcurl4, xdg-utils")
include(CPack)
