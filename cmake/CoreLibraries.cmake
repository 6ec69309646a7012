# The core's libraries and the rule that keeps their includes going one way.
#
# Each folder's headers are included as "<folder>/<file>.h" and are reachable only through
# an include root of the folder's own library: a root in the build tree that holds one
# link to that folder and nothing else. A file that includes a header of a library its own
# does not link (directly or through the libraries it links) does not compile. The source
# tree itself is on no include path.
#
# jorv_core_library(name DEPENDS lib...) makes the static library jorv_<name> of
# src/<name>. The libraries it uses must already exist: the order of the calls is the
# dependency graph, bottom first, and a call that names a later library is an error, so no
# cycle can be declared. Each call is recorded (the global properties JORV_CORE_LIBRARIES,
# bottom first, and JORV_CORE_DEPENDS_<target>), so that the include check can hold the
# graph the build really made to the one declared here.

set(JORV_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include/src)

# jorv_include_root(target folder): src/<folder> reachable as "<folder>/..." by the target
# and by whatever links it. The root's path has a /src/ in it, as clang-tidy's header
# filter expects of the project's own headers.
function(jorv_include_root target folder)
  set(root ${JORV_INCLUDE_ROOTS}/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  set_property(GLOBAL PROPERTY JORV_INCLUDE_ROOT_${target} ${root})
endfunction()

# The bottom of the core: the platform's interfaces, which every core library links.
set_property(GLOBAL PROPERTY JORV_CORE_LIBRARIES jorv_platform)

function(jorv_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(target jorv_${name})
  set(links jorv_platform)
  foreach(dependency IN LISTS ARG_DEPENDS)
    if(NOT TARGET jorv_${dependency})
      message(FATAL_ERROR "jorv_core_library(${name}): '${dependency}' is not defined before "
                          "it; list the libraries bottom first, and no cycle")
    endif()
    list(APPEND links jorv_${dependency})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY JORV_CORE_LIBRARIES ${target})
  set_property(GLOBAL PROPERTY JORV_CORE_DEPENDS_${target} ${links})
  add_library(${target} STATIC)
  jorv_include_root(${target} ${name})
  target_link_libraries(${target} PUBLIC ${links})
  jorv_warnings(${target})
  add_subdirectory(src/${name})
endfunction()
