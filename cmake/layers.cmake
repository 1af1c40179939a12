# Libraries by layer. The code is layered runtime -> text -> web -> app, each
# layer's portable part below its Windows part, and the build itself keeps
# every include pointing down: no folder of the source tree is on the include
# path. Each library offers only its own headers, linked into an include tree
# of its own under the build directory, and sees those of the libraries it
# links; an include of a header above fails to compile.

# sign_header_tree(<target> <PUBLIC|INTERFACE> <header>...)
# Offers the headers (paths in the source tree) to <target> and to what links
# it, under their paths in the source tree.
function(sign_header_tree target visibility)
  set(tree ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${tree})
  foreach(header ${ARGN})
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${header})
    get_filename_component(folder ${tree}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${header} ${tree}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${visibility} ${tree})
endfunction()

# sign_layer(<name> FOLDERS <folder>... [LINKS <library>...])
# A static library of the .cpp files in the folders, offering their headers
# and linking the libraries below it. A *_windows.cpp is the Windows side of
# a portable declaration and builds for Windows only, a *_native.cpp
# everywhere else.
function(sign_layer name)
  cmake_parse_arguments(arg "" "" "FOLDERS;LINKS" ${ARGN})
  set(sources)
  set(headers)
  foreach(folder ${arg_FOLDERS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_native\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  add_library(${name} STATIC ${sources})
  sign_header_tree(${name} PUBLIC ${headers})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
endfunction()

# sign_folder_tree(<variable> <name> <folder>...)
# For tests and benchmarks, which include their own headers by their paths
# ("tests/web/loopback_server.h"): an include folder that holds those
# folders of the source tree and nothing else, in <variable>.
function(sign_folder_tree variable name)
  set(tree ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  foreach(folder ${ARGN})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${tree}/${folder} SYMBOLIC)
  endforeach()
  set(${variable} ${tree} PARENT_SCOPE)
endfunction()
