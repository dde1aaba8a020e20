# Makes `link` a link to the client library `source`, unless it is there already. Run at
# configure time and again after each build of the command; the program's own build makes
# the same link, and this step never replaces it, so the two never race over it.
#   cmake -Dsource=LIBRARY -Dlink=PATH -P LinkClientLibrary.cmake
if(NOT EXISTS "${link}")
    get_filename_component(folder "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(CREATE_LINK "${source}" "${link}" RESULT result SYMBOLIC)
    if(NOT result EQUAL 0 AND NOT EXISTS "${link}")
        message(FATAL_ERROR "Cannot link ${link} to ${source}: ${result}")
    endif()
endif()
