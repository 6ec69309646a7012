# The Debian package: `cpack -G DEB` in the build folder. The libraries the programs link
# decide most dependencies (dpkg-shlibdeps); the browser engine also needs the Mesa
# drivers, which nothing links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jorv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "JORV developers <jorv@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen browsing steered from a floating palette")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "JORV starts its own browser full screen, without toolbars or menus,\n\
and steers it from a tiny always-on-top palette: back, forward, stop,\n\
home, reload, bookmarks, the address with a short history and a\n\
one-line status display. The palette collapses to one button, and one\n\
tray icon hides both.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri")
# The toolkit's texts in the user's language (webshell's standard dialogs).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/jorv")
set(CPACK_STRIP_FILES ON)
include(CPack)
