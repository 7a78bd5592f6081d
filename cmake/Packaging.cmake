# Installation of the desktop files. The Debian package, built from debian/,
# installs what this installs.
#
# The application id (KUBREL_APP_ID, set at the top) names the desktop entry,
# the metainfo, the icons and the MIME package, as desktops look them up by it.

include(GNUInstallDirs)
set(kubrel_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

# The editor's own files come with the editor; the MIME type, the thumbnailer
# and the git line with kubrel-map, which uses them alone.
if(KUBREL_BUILD_EDITOR)
install(FILES ${kubrel_packaging_dir}/${KUBREL_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kubrel_packaging_dir}/${KUBREL_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
install(FILES ${kubrel_packaging_dir}/${KUBREL_APP_ID}.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
if(KUBREL_BUILD_EDITOR)
install(FILES ${kubrel_packaging_dir}/icons/${KUBREL_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${kubrel_packaging_dir}/icons/${KUBREL_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()
# File managers run `kubrel-map thumbnail` for the previews of map files.
install(FILES ${kubrel_packaging_dir}/${KUBREL_APP_ID}.thumbnailer
    DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
# The .gitattributes line that shows map files as text in git, for users to copy.
install(FILES ${kubrel_packaging_dir}/gitattributes
    DESTINATION ${CMAKE_INSTALL_DATADIR}/kubrel-map)

# The shell completions of kubrel-map, bash's and zsh's, both made from one
# table of the subcommands, their options and their operands.
set(kubrel_completion_dir ${kubrel_packaging_dir}/completion)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${kubrel_completion_dir}/kubrel-map.table)
file(STRINGS ${kubrel_completion_dir}/kubrel-map.table kubrel_completion_rows REGEX "^[a-z]")
# The rows are pasted between single quotes in both scripts.
if(kubrel_completion_rows MATCHES "['\\\"]")
    message(FATAL_ERROR "kubrel-map.table: no quote or backslash in a row")
endif()
list(JOIN kubrel_completion_rows "\n" KUBREL_MAP_COMPLETION_TABLE)
configure_file(${kubrel_completion_dir}/kubrel-map.bash.in
    ${PROJECT_BINARY_DIR}/completion/bash/kubrel-map @ONLY)
configure_file(${kubrel_completion_dir}/_kubrel-map.in
    ${PROJECT_BINARY_DIR}/completion/zsh/_kubrel-map @ONLY)
# bash-completion looks in DATADIR/bash-completion/completions of every prefix
# in XDG_DATA_DIRS. Debian's zsh looks in /usr/share/zsh/vendor-completions
# for its packages and in /usr/local/share/zsh/site-functions, zsh's own
# place, for the rest; the prefix is known only at install time, as
# `cmake --install --prefix` may change it.
install(FILES ${PROJECT_BINARY_DIR}/completion/bash/kubrel-map
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(CODE "
    set(kubrel_zsh_dir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/site-functions\")
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(kubrel_zsh_dir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions\")
    endif()
    file(INSTALL DESTINATION \"\${kubrel_zsh_dir}\" TYPE FILE
        FILES \"${PROJECT_BINARY_DIR}/completion/zsh/_kubrel-map\")")

# The demo level behind `make screenshot`; built, never installed.
if(KUBREL_BUILD_EDITOR)
    add_subdirectory(${kubrel_packaging_dir} ${PROJECT_BINARY_DIR}/packaging)
endif()
