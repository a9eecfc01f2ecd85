# The .deb that `cpack` builds in the build folder: what `cmake --install` puts in place, under
# /usr, depending on the Debian packages the program needs at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pomeki)
set(CPACK_PACKAGE_VENDOR "Pomeki developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prints the address side of Japanese New Year postcards")
set(CPACK_PACKAGE_DESCRIPTION
  "Pomeki opens an address file in CSV form (Shift_JIS, code page 932) and prints the
address side of New Year postcards (nengajo): the address and the name written top to
bottom, the postcode in its boxes and the sender, with a preview drawn as the card prints.
It prints one card or a numbered range, on a printer through CUPS or to a PDF file.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pomeki developers <maintainers@users.noreply.c-seed-1155c13c.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)

# The packages of the shared libraries the programs link (Qt, CUPS, HarfBuzz once it is linked)
# come from dpkg-shlibdeps; these are loaded or read at run time without being linked: the card
# fonts, Qt's platform plugins and Qt's translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-ipafont-mincho, fonts-ipafont-gothic, qt6-qpa-plugins, qt6-translations-l10n")

include(CPack)
