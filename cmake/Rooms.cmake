# Settings that every room shares, and the helpers that declare one.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

include(GNUInstallDirs)
set(CMAKE_INSTALL_RPATH "$ORIGIN" "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

if(MSVC)
  add_compile_options(/W4 /WX /utf-8)
else()
  add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers -fno-semantic-interposition)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-restrict)  # GCC 12 misjudges std::string concatenation
endif()
if(VORN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)  # the instrumentation misleads it
endif()
if(VORN_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

include(GenerateExportHeader)
# Whether the libraries are built as they ship, not for the sanitizers.
if(NOT VORN_SANITIZE AND NOT VORN_FUZZ)
  set(vorn_ships ON)
endif()
set(vorn_exports ${PROJECT_BINARY_DIR}/exports)
# The tests reach inside the libraries, which show only their interface. So where tests are built, each library
# has a twin from the same sources with every symbol visible, of the same name in a folder of its own: the tests
# link the twins, and the twin framework loads the twin connectors beside it. What ships is tested through vorn.
set(vorn_twins ${PROJECT_BINARY_DIR}/lib/tests)

# Declares a library that shows only what `PREFIX_EXPORT` marks, which `FOLDER/export.h` defines. Sets
# `NAME_forms` to the library and its twin, for the settings that both take.
function(vorn_library name type prefix folder)
  set(forms ${name})
  if(VORN_TESTS)
    list(APPEND forms ${name}_visible)
  endif()
  foreach(target ${forms})
    add_library(${target} ${type} ${ARGN})
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${vorn_exports}>)
  endforeach()
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                                           VORN_EXPORT_HEADER ${folder}/export.h)
  generate_export_header(${name} BASE_NAME ${prefix} EXPORT_FILE_NAME ${vorn_exports}/${folder}/export.h)
  # So that a symbol which another library keeps to itself fails the link, not the first call. Not under the
  # sanitizers, whose runtime comes with the program.
  if(vorn_ships)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
  if(VORN_TESTS)
    set_target_properties(${name}_visible PROPERTIES OUTPUT_NAME ${name} DEFINE_SYMBOL ${name}_EXPORTS
                                                     LIBRARY_OUTPUT_DIRECTORY ${vorn_twins})
  endif()
  set(${name}_forms ${forms} PARENT_SCOPE)
endfunction()

# A connector is found by its plain entry points, all named VORN..., and shows nothing else, not even the
# framework's classes and the standard library's templates that it takes in.
function(vorn_entry_points_only name)
  if(vorn_ships)
    target_link_options(${name} PRIVATE LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/entry_points.map)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/entry_points.map)
  endif()
endfunction()

# The library's public headers, named from `base`, and its export header: what is installed of it.
function(vorn_public_headers name base)
  get_target_property(export_header ${name} VORN_EXPORT_HEADER)
  target_sources(${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${base} ${vorn_exports}
                 FILES ${ARGN} ${vorn_exports}/${export_header})
  if(TARGET ${name}_visible)
    target_include_directories(${name}_visible PUBLIC ${base})
  endif()
endfunction()

# Links each form of the library to the same form of those among the libraries given.
function(vorn_link name scope)
  target_link_libraries(${name} ${scope} ${ARGN})
  if(TARGET ${name}_visible)
    set(twins)
    foreach(library ${ARGN})
      if(TARGET ${library}_visible)
        set(library ${library}_visible)
      endif()
      list(APPEND twins ${library})
    endforeach()
    target_link_libraries(${name}_visible ${scope} ${twins})
  endif()
endfunction()

# Fails the configuration unless each .cpp below `folder` is in exactly one of the lists named, whose paths are
# relative to the calling directory, and each listed file is there. The folder is watched, so that the next build
# reports a new file at once, with the list it belongs in: the one that holds its nearest neighbours.
function(vorn_check_sources folder)
  set(faults)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/*.cpp)
  foreach(list ${ARGN})
    foreach(file ${${list}})
      list(APPEND lists_of_${file} ${list})
      set(dir ${file})
      while(dir)
        cmake_path(GET dir PARENT_PATH dir)
        list(APPEND lists_below_${dir} ${list})
      endwhile()
      if(NOT file IN_LIST found)
        string(APPEND faults "\n  ${file} is in `${list}` but is missing")
      endif()
    endforeach()
  endforeach()
  foreach(file ${found})
    list(LENGTH lists_of_${file} count)
    if(count EQUAL 0)
      set(dir ${file})
      set(owners)
      while(dir AND NOT owners)
        cmake_path(GET dir PARENT_PATH dir)
        set(owners ${lists_below_${dir}})
      endwhile()
      list(REMOVE_DUPLICATES owners)
      list(JOIN owners "` or `" owners)
      string(APPEND faults "\n  ${file} is in no list: add it to `${owners}`")
    elseif(count GREATER 1)
      list(JOIN lists_of_${file} "` and `" lists)
      string(APPEND faults "\n  ${file} is listed ${count} times, in `${lists}`")
    endif()
  endforeach()
  if(faults)
    file(RELATIVE_PATH here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
    message(SEND_ERROR "The lists of sources in ${here} do not match the files:${faults}")
  endif()
endfunction()

# Links Open CASCADE toolkits privately. Its own CMake package is not used: Debian's names the
# development files of toolkits that we do not need.
find_path(OCCT_INCLUDE_DIR Standard.hxx PATH_SUFFIXES opencascade REQUIRED)
function(vorn_link_occt target)
  target_include_directories(${target} SYSTEM PRIVATE ${OCCT_INCLUDE_DIR})
  foreach(toolkit ${ARGN})
    find_library(OCCT_${toolkit} ${toolkit} REQUIRED)
    target_link_libraries(${target} PRIVATE ${OCCT_${toolkit}})
  endforeach()
endfunction()
