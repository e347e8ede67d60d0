# Installing the suite: the programs, their manual pages and bash completions, the README, the
# copyright file, the changelog and an example printers file, and a Debian package of the same
# files (`cpack -G DEB` in the build folder).
#
# Only the programs that this tree builds are installed, each with its page.

include(GNUInstallDirs)

# The package's name and version are the project's (the top CMakeLists.txt), as --version prints them.
set(SUITE_PACKAGE_VERSION ${PROJECT_VERSION})

# Manual pages and the changelog are installed compressed, as Debian has them: gzip -9n, so the
# same sources give the same bytes (no name or time stamp in the file).
find_program(SUITE_GZIP gzip REQUIRED)
set(SUITE_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
set(SUITE_COMPRESSED_DOCS)
function(suite_compressed source target)
  add_custom_command(OUTPUT ${target} COMMAND ${SUITE_GZIP} -9nc ${source} > ${target} DEPENDS ${source} VERBATIM)
  set(SUITE_COMPRESSED_DOCS ${SUITE_COMPRESSED_DOCS} ${target} PARENT_SCOPE)
endfunction()

# Each page is assembled from its source in man/ and the sections the pages share, in man/sections/
# (cmake/ManPage.cmake tells how), into man/ of the build folder.
set(SUITE_MAN_DIR ${CMAKE_BINARY_DIR}/man)
file(GLOB SUITE_MAN_SECTIONS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/sections/*.man)
function(suite_man_page program)
  set(source ${PROJECT_SOURCE_DIR}/man/${program}.1.in)
  add_custom_command(
    OUTPUT ${SUITE_MAN_DIR}/${program}.1
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DSECTIONS=${PROJECT_SOURCE_DIR}/man/sections
            -DOUTPUT=${SUITE_MAN_DIR}/${program}.1 -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${source} ${SUITE_MAN_SECTIONS} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake VERBATIM)
endfunction()

# Each program's bash completion is the suite's one file, under the program's name, where
# bash-completion looks for it when the program's name is first completed.
set(SUITE_COMPLETION_DIR ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
foreach(program IN LISTS SUITE_PROGRAMS)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    suite_man_page(${program})
    suite_compressed(${SUITE_MAN_DIR}/${program}.1 ${SUITE_DOC_DIR}/${program}.1.gz)
    install(FILES ${SUITE_DOC_DIR}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${PROJECT_SOURCE_DIR}/completion/${SUITE_PACKAGE_NAME} DESTINATION ${SUITE_COMPLETION_DIR}
            RENAME ${program})
  endif()
endforeach()

# The Debian changelog of this native package, its version the project's.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${SUITE_DOC_DIR}/changelog @ONLY)
suite_compressed(${SUITE_DOC_DIR}/changelog ${SUITE_DOC_DIR}/changelog.gz)
add_custom_target(suite_docs ALL DEPENDS ${SUITE_COMPRESSED_DOCS})

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright ${SUITE_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${SUITE_PACKAGE_NAME})
# A printers file to start from, with every form a line may take, and a salesperson's login
# shell that starts a desk's program (in Cockpit's terminal page, on a console, over ssh).
install(FILES ${PROJECT_SOURCE_DIR}/examples/printers ${PROJECT_SOURCE_DIR}/examples/desk-login-shell
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${SUITE_PACKAGE_NAME}/examples)

# --- the Debian package ---

set(CPACK_PACKAGE_NAME ${SUITE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${SUITE_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "Dealer suite maintainers")
set(CPACK_PACKAGE_CONTACT "Dealer suite maintainers <maintainers@users.noreply.c-seed-ec96b6c7.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dealership deal worksheets, a loan calculator and depreciation schedules")
set(CPACK_PACKAGE_DESCRIPTION
    "Full-screen 80x25 terminal programs for the money side of selling
vehicles and other assets: Sorvane (deal worksheets with customer files),
Kelbrit (the deal worksheet alone), Tavrik (a loan calculator with an
amortisation table) and Olvenna (depreciation schedules). They print on
four printers: spool files in the current directory, or print commands
such as a CUPS queue.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The print commands of the example printers file, lp and lpstat, come with cups-client.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")

# The libraries the programs need are read from the programs themselves where dpkg-shlibdeps
# (dpkg-dev) and file are there; otherwise they are declared: the C and C++ runtimes the
# programs link, and the terminfo library.
find_program(SUITE_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(SUITE_FILE file)
if(SUITE_DPKG_SHLIBDEPS AND SUITE_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libtinfo6")
endif()

include(CPack)
