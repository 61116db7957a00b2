# The Debian package, made by tools/package.sh with CPack's DEB generator. Included from the
# top-level CMakeLists.txt, after packaging/, as include(CPack) must be.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dravina-files)
set(CPACK_PACKAGE_VENDOR "Dravina Files developers")
set(CPACK_PACKAGE_CONTACT "Dravina Files developers <dravina-files@vindrasco.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${DRAVINA_SITE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list a folder's file names in an editable text view")
# Lines under 80 columns; a blank line starts a paragraph. The first line is the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Dravina Files is a single-window desktop utility that turns a folder into a
plain-text listing of its file names, one a line, in a text view that can be
edited and handed to a text editor. Lines can be numbered, extensions hidden,
and a side list of the folder's extensions filters the listing.

From the line under the caret a file can be opened, renamed, moved or copied
to the clipboard; a searched word is marked at every hit. All captions and
messages are in Italian.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library packages come from dpkg-shlibdeps. Qt finds its window-system plugins only at run
# time, so they are named here; the Italian Qt texts and the window's face are wanted, not needed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcups2 is loaded when a job is sent, so the shared-library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcups2")
# CJK names print (and show) in a font that has them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation, fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
