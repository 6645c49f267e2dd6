# The Debian package, made with "cpack -G DEB" in the build tree. Its dependencies come
# from the shared libraries the programs link (dpkg-shlibdeps), so they follow the build.
set(CPACK_PACKAGE_NAME marrowby)
set(CPACK_PACKAGE_VENDOR Quenby)
set(CPACK_PACKAGE_CONTACT "Marrowby <support@marrowby.app>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://marrowby.app/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "change the fonts of many Word documents in one run")
set(CPACK_PACKAGE_DESCRIPTION [[Marrowby sets the font name, size and colour of many word-processing
documents at once, in the body, headers and footers, with one fixed size
or ordered size rules. It comes as a desktop program and as a command
line (marrowby-cli) for scripts and large batches.]])
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The office back end changes .doc, .rtf and .odt through LibreOffice Writer; the rest
# of the program works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-writer-nogui | libreoffice-writer")
include(CPack)
