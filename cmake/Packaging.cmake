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

# The demo level behind `make screenshot`; built, never installed.
if(KUBREL_BUILD_EDITOR)
    add_subdirectory(${kubrel_packaging_dir} ${PROJECT_BINARY_DIR}/packaging)
endif()
