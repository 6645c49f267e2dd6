# The Debian packages, made with "cpack -G DEB" in the build tree: marrowby (the programs)
# and marrowby-office (the LibreOffice back end's module, the one part that links the
# UNO runtime). Their dependencies come from the shared libraries they link
# (dpkg-shlibdeps), so they follow the build; what the install rules name without a
# component goes into marrowby.
set(CPACK_PACKAGE_NAME marrowby)
set(CPACK_PACKAGE_VENDOR Quenby)
set(CPACK_PACKAGE_CONTACT "Marrowby <support@marrowby.app>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://marrowby.app/")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL marrowby office)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A Debian revision: the changelog is the packaging's (changelog.Debian.gz).
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE marrowby)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(marrowby_deb_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")

# Each package's description starts with its own summary line.
set(CPACK_DEBIAN_MARROWBY_PACKAGE_NAME marrowby)
set(CPACK_DEBIAN_MARROWBY_DESCRIPTION [[change the fonts of many Word documents in one run
Marrowby sets the font name, size and colour of many word-processing
documents at once, in the body, headers and footers, with one fixed size
or ordered size rules. It comes as a desktop program and as a command
line (marrowby-cli) for scripts and large batches.
.
Word documents (.docx) are changed by the program itself; documents in
the formats .doc, .rtf and .odt need the LibreOffice back end, which
comes in marrowby-office.]])
set(CPACK_DEBIAN_MARROWBY_PACKAGE_RECOMMENDS marrowby-office)

set(CPACK_DEBIAN_OFFICE_PACKAGE_NAME marrowby-office)
set(CPACK_DEBIAN_OFFICE_DESCRIPTION [[LibreOffice back end for Marrowby
Lets Marrowby and marrowby-cli change the fonts of .doc, .rtf and .odt
documents, through a headless LibreOffice Writer driven over UNO. The
programs load it only when such a document is in the list.]])
# The UNO libraries come from dpkg-shlibdeps; ure brings the bridge the module talks
# to the office through.
set(CPACK_DEBIAN_OFFICE_PACKAGE_DEPENDS "marrowby (= ${marrowby_deb_version}), ure")
set(CPACK_DEBIAN_OFFICE_PACKAGE_RECOMMENDS "libreoffice-writer-nogui | libreoffice-writer")
# The module lies in the multiarch folder's marrowby/ (MARROWBY_MODULE_DIR), where CPack
# adds no ldconfig calls: it is no library on the loader's path, and the package has no
# maintainer scripts.

# The copyright and the changelog in each package's documentation folder.
set(marrowby_changelog "${PROJECT_BINARY_DIR}/changelog.Debian.gz")
add_custom_command(
    OUTPUT "${marrowby_changelog}"
    COMMAND gzip -9 -n -c "${PROJECT_SOURCE_DIR}/cmake/debian/changelog" > "${marrowby_changelog}"
    DEPENDS "${PROJECT_SOURCE_DIR}/cmake/debian/changelog"
    COMMENT "Compressing the Debian changelog"
    VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS "${marrowby_changelog}")
foreach(component marrowby office)
    set(package marrowby)
    if(component STREQUAL "office")
        set(package marrowby-office)
    endif()
    install(FILES "${PROJECT_SOURCE_DIR}/cmake/debian/copyright" "${marrowby_changelog}"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package}" COMPONENT ${component})
endforeach()
include(CPack)
