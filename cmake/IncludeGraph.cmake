# The library graph as the build sees it, for scripts/check-includes.sh: every target of the
# project with the files it compiles and the project's targets it links, written at
# configure time to <build>/include-graph.tsv. The check reads the graph from here, from
# the targets themselves, so that no way of spelling a call in CMakeLists.txt can hide a
# library from it.
#
# One line a fact, tab-separated: <target> <type> source <path> or <target> <type> link
# <target>, paths relative to the source tree.

function(jorv_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    jorv_collect_targets(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The values of a target's two properties, the target's own and its interface's, as one list.
function(jorv_target_lists target own interface out)
  set(values "")
  foreach(property ${own} ${interface})
    get_target_property(listed ${target} ${property})
    if(listed)
      list(APPEND values ${listed})
    endif()
  endforeach()
  set(${out} ${values} PARENT_SCOPE)
endfunction()

function(jorv_write_include_graph)
  jorv_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(lines "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    jorv_target_lists(${target} SOURCES INTERFACE_SOURCES sources)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${path} NORMALIZE inside)
      if(inside)
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
        string(APPEND lines "${target}\t${type}\tsource\t${path}\n")
      endif()
    endforeach()
    jorv_target_lists(${target} LINK_LIBRARIES INTERFACE_LINK_LIBRARIES links)
    list(REMOVE_DUPLICATES links)
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link IN_LIST targets)
        string(APPEND lines "${target}\t${type}\tlink\t${link}\n")
      endif()
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/include-graph.tsv CONTENT "${lines}" @ONLY)
endfunction()
