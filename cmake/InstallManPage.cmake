# Run at install time by kubrel_add_man_page: fills in the page
# KUBREL_MAN_PAGE_IN with the prefix of this install, and installs it
# gzip-compressed as KUBREL_MAN_PAGE_NAME.gz into KUBREL_MAN_PAGE_DIR.
# CMAKE_INSTALL_PREFIX here is the install's own (--prefix wins over the
# configured one); DESTDIR, when set, is put before every path written.

function(kubrel_full_path result dir)
    if(IS_ABSOLUTE "${dir}")
        set(${result} "${dir}" PARENT_SCOPE)
    else()
        set(${result} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

kubrel_full_path(CMAKE_INSTALL_FULL_DATADIR "${KUBREL_DATA_DIR}")
kubrel_full_path(kubrel_page_dir "${KUBREL_MAN_PAGE_DIR}")
set(kubrel_page "$ENV{DESTDIR}${kubrel_page_dir}/${KUBREL_MAN_PAGE_NAME}")

message(STATUS "Installing: ${kubrel_page}.gz")
file(READ "${KUBREL_MAN_PAGE_IN}" kubrel_text)
file(CONFIGURE OUTPUT "${kubrel_page}" CONTENT "${kubrel_text}" @ONLY)
execute_process(COMMAND "${KUBREL_GZIP}" -9nf "${kubrel_page}" RESULT_VARIABLE kubrel_status)
if(NOT kubrel_status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${kubrel_page}")
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${kubrel_page}.gz")
