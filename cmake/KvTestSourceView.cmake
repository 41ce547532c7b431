# Makes a test's own view of the source tree (tests/support/TestPaths.h): VIEW is made anew with a
# link to each entry of SOURCE, except examples/, which is copied, so that the test may open the
# example files for exclusive use and change them while other tests read their own copies.
# Usage: cmake -DSOURCE=<clone> -DVIEW=<folder> -P KvTestSourceView.cmake
if(NOT IS_DIRECTORY "${SOURCE}/examples" OR NOT VIEW)
  message(FATAL_ERROR "KvTestSourceView: SOURCE (with examples/) and VIEW are needed")
endif()
file(REMOVE_RECURSE "${VIEW}")
file(MAKE_DIRECTORY "${VIEW}")
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(entry ${entries})
  if(entry STREQUAL "examples")
    file(COPY "${SOURCE}/examples" DESTINATION "${VIEW}")
  else()
    file(CREATE_LINK "${SOURCE}/${entry}" "${VIEW}/${entry}" SYMBOLIC)
  endif()
endforeach()
