# Manual pages: written in roff as NAME.SECTION.in beside their program.

include(GNUInstallDirs)
find_program(KUBREL_GZIP gzip REQUIRED)

# kubrel_add_man_page(TARGET SECTION): configures TARGET's page TARGET.SECTION.in
# with the project's variables (@ONLY) into the build folder, records its path
# in TARGET's property KUBREL_MAN_PAGE for the tests, and installs it
# gzip-compressed into man<SECTION>, as Debian's manual pages are. -n keeps the
# archive free of name and time stamp, so the build is reproducible.
function(kubrel_add_man_page target section)
    set(page ${target}.${section})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${page})
    configure_file(${page}.in ${out} @ONLY)
    set_property(TARGET ${target} PROPERTY KUBREL_MAN_PAGE ${out})

    add_custom_command(OUTPUT ${out}.gz
        COMMAND ${KUBREL_GZIP} -9nkf ${page}
        DEPENDS ${out}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        VERBATIM)
    add_custom_target(${target}-man-page ALL DEPENDS ${out}.gz)
    install(FILES ${out}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
