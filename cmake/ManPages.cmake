# Manual pages: written in roff as NAME.SECTION.in beside their program.

include(GNUInstallDirs)
find_program(KUBREL_GZIP gzip REQUIRED)

# The release's date, for the pages' footers: the date of the newest entry of
# debian/changelog, the one place a release is dated, as YYYY-MM-DD.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog kubrel_changelog_trailer
    REGEX "^ -- .*  [A-Z][a-z][a-z], [0-9]+ [A-Z][a-z][a-z] [0-9]+ " LIMIT_COUNT 1)
if(NOT kubrel_changelog_trailer MATCHES
        ", ([0-9]+) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9]+) ")
    message(FATAL_ERROR "debian/changelog: no dated entry for the release date")
endif()
set(kubrel_day ${CMAKE_MATCH_1})
set(kubrel_year ${CMAKE_MATCH_3})
set(kubrel_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND kubrel_months ${CMAKE_MATCH_2} kubrel_month)
math(EXPR kubrel_month "${kubrel_month} + 1")
if(kubrel_month LESS 10)
    set(kubrel_month 0${kubrel_month})
endif()
if(kubrel_day LESS 10)
    set(kubrel_day 0${kubrel_day})
endif()
set(KUBREL_RELEASE_DATE ${kubrel_year}-${kubrel_month}-${kubrel_day})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/debian/changelog)

# kubrel_add_man_page(TARGET SECTION): TARGET's page TARGET.SECTION.in, with
# the project's variables filled in (@ONLY).
#
# In the build folder the page names the paths of the configured prefix (for
# `man -l` and the tests, which find it through TARGET's property
# KUBREL_MAN_PAGE). The installed page is filled in again at install time with
# the prefix the install uses (`cmake --install --prefix`, as `make install
# PREFIX=...` runs it), so that it names the paths its files really have, and
# installed gzip-compressed into man<SECTION>, as Debian's manual pages are.
# -n keeps the archive free of name and time stamp, so the build is
# reproducible.
function(kubrel_add_man_page target section)
    set(page ${target}.${section})
    set(in ${CMAKE_CURRENT_SOURCE_DIR}/${page}.in)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${page})
    configure_file(${in} ${out} @ONLY)
    set_property(TARGET ${target} PROPERTY KUBREL_MAN_PAGE ${out})

    install(CODE "
        set(PROJECT_VERSION [[${PROJECT_VERSION}]])
        set(KUBREL_APP_ID [[${KUBREL_APP_ID}]])
        set(KUBREL_RELEASE_DATE [[${KUBREL_RELEASE_DATE}]])
        set(KUBREL_MAN_PAGE_IN [[${in}]])
        set(KUBREL_MAN_PAGE_NAME [[${page}]])
        set(KUBREL_MAN_PAGE_DIR [[${CMAKE_INSTALL_MANDIR}/man${section}]])
        set(KUBREL_DATA_DIR [[${CMAKE_INSTALL_DATADIR}]])
        set(KUBREL_GZIP [[${KUBREL_GZIP}]])
        include([[${PROJECT_SOURCE_DIR}/cmake/InstallManPage.cmake]])
    ")
endfunction()
