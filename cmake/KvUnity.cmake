# Unity builds: the C++ sources of a target compiled in batches, each batch one generated source
# that includes its files. A fresh tree compiles much less (the headers are parsed once a batch).
#
# CMake's own unity sources include the files by absolute path, so a clone in another folder
# never hits the compiler cache. These batches include them by a path relative to the batch,
# which lies inside the build folder of the source tree: the batch's text is the same in every
# clone, and ccache (whose base directory is the source tree) serves it across folders.
#
# A file that cannot share a batch (a source with compile definitions of its own, or one marked
# with the source property KV_NO_UNITY) is compiled on its own.
option(KV_UNITY "Compile each target's C++ sources in batches (unity build)" OFF)
set(KV_UNITY_BATCH 12 CACHE STRING "Sources per unity batch")

# Precompiled headers beside the batches: with clang, which spends about half of an unoptimized
# batch's time in its front end, each library and the test programs compile the headers nearly
# every file of theirs includes once (GCC at -O2 spends its time in the optimizer and gains too
# little for the headers' own build). A tree without batches compiles every file with its own
# includes only, which keeps those complete.
if(KV_UNITY AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(_kv_pch_default ON)
else()
  set(_kv_pch_default OFF)
endif()
option(KV_PCH "Precompiled headers for the libraries and the test programs (unity builds with clang)" ${_kv_pch_default})

# The standard headers that most files of the system include.
set(KV_PCH_STD <algorithm> <array> <atomic> <cmath> <cstdio> <cstdlib> <cstring> <functional> <map> <memory>
    <mutex> <string> <unordered_map> <utility> <vector>)

# A precompiled header for target of the standard headers and the given headers of the system
# (named as the sources include them; they must lie on the target's layer or below).
function(kv_pch target)
  if(NOT KV_PCH)
    return()
  endif()
  # C++ headers for the C++ sources only.
  set(headers)
  foreach(h ${KV_PCH_STD} ${ARGN})
    string(REPLACE ">" "$<ANGLE-R>" h "${h}")
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

function(kv_unity_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  get_target_property(srcdir ${target} SOURCE_DIR)
  set(batched)
  set(kept)
  foreach(s ${srcs})
    if(NOT IS_ABSOLUTE "${s}")
      set(s "${srcdir}/${s}")
    endif()
    get_source_file_property(defs "${s}" TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    get_source_file_property(opts "${s}" TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    get_source_file_property(own "${s}" TARGET_DIRECTORY ${target} KV_NO_UNITY)
    if(s MATCHES "\\.cpp$" AND s MATCHES "^${CMAKE_SOURCE_DIR}/" AND NOT s MATCHES "^${CMAKE_BINARY_DIR}/"
       AND NOT defs AND NOT opts AND NOT own)
      list(APPEND batched "${s}")
    else()
      list(APPEND kept "${s}")
    endif()
  endforeach()
  list(LENGTH batched n)
  if(n LESS 2)
    return()
  endif()
  set(dir "${CMAKE_BINARY_DIR}/unity/${target}")
  file(MAKE_DIRECTORY "${dir}")
  # Batches never mix folders, so that a file added to one folder moves only that folder's
  # batches and the compiler cache keeps serving the others.
  set(folders)
  foreach(s ${batched})
    get_filename_component(folder "${s}" DIRECTORY)
    list(APPEND folders "${folder}")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(batches)
  foreach(folder ${folders})
    # Named after the folder, so that the batches of the other folders keep their names.
    file(RELATIVE_PATH stem "${CMAKE_SOURCE_DIR}" "${folder}")
    string(REPLACE "/" "_" stem "${stem}")
    set(text "")
    set(count 0)
    set(index 0)
    foreach(s ${batched})
      get_filename_component(sfolder "${s}" DIRECTORY)
      if(NOT sfolder STREQUAL folder)
        continue()
      endif()
      file(RELATIVE_PATH rel "${dir}" "${s}")
      string(APPEND text "#include \"${rel}\"\n")
      math(EXPR count "${count} + 1")
      if(count EQUAL KV_UNITY_BATCH)
        # Written only when the text changes, so a reconfigure rebuilds nothing.
        file(CONFIGURE OUTPUT "${dir}/${stem}_${index}.cpp" CONTENT "${text}")
        list(APPEND batches "${dir}/${stem}_${index}.cpp")
        set(text "")
        set(count 0)
        math(EXPR index "${index} + 1")
      endif()
    endforeach()
    if(count GREATER 0)
      file(CONFIGURE OUTPUT "${dir}/${stem}_${index}.cpp" CONTENT "${text}")
      list(APPEND batches "${dir}/${stem}_${index}.cpp")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
endfunction()

# Every target defined below dir (recursively).
function(kv_collect_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kv_collect_targets("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level CMakeLists.txt, when every target has its sources.
function(kv_unity_all)
  if(NOT KV_UNITY)
    return()
  endif()
  kv_collect_targets("${CMAKE_SOURCE_DIR}" targets)
  foreach(t ${targets})
    kv_unity_target(${t})
  endforeach()
endfunction()
