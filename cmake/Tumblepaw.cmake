# Build helpers shared by every folder of the project.
#
#   tp_library(NAME DIRS dir... DEPS target...)  one static library from the
#       .cpp files of the given folders (relative to the calling folder).
#   tp_test(NAME DIRS dir... DEPS target...)     one GoogleTest executable whose
#       tests CTest discovers and runs one by one, and once more all in one
#       process in random order (NAME.AllTestsInRandomOrder; the seed comes
#       from GTEST_RANDOM_SEED, 0 meaning a new one each run), so a test that
#       depends on what another left behind fails.
#   tp_benchmark(NAME DEPS target...)             one Google Benchmark program from
#       the .cpp files of the calling folder (skipped when the library is missing).
#   tp_add_subdirectories_with_lists(DIR)        adds DIR itself when it has a
#       CMakeLists.txt, then each direct subfolder that has one, so a new
#       module folder needs no edit of a shared list (subfolders the folder's own list adds
#       are not added twice).

include(GoogleTest)

set(TP_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(TP_WERROR)
  list(APPEND TP_WARNINGS -Werror)
endif()
# GCC's -Wrestrict reports overlapping copies inside std::string that cannot
# happen once it inlines the library at -O2 and above (GCC 12 and later); the
# Debug build keeps the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND TP_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()

function(tp_apply_common target)
  target_compile_options(${target} PRIVATE ${TP_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

macro(tp_find_dependencies)
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
  pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  pkg_check_modules(GLES2 REQUIRED IMPORTED_TARGET glesv2)
  pkg_check_modules(CJSON REQUIRED IMPORTED_TARGET libcjson)
  pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
  pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
  find_package(GTest REQUIRED)
  find_package(benchmark QUIET)
  find_package(Java COMPONENTS Development QUIET)
  find_package(JNI QUIET)

  if(TP_FUZZ)
    # Every library carries the fuzzer's coverage hooks; the fuzz programs link libFuzzer itself.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  elseif(TP_SANITIZE)
    # float-cast-overflow: GCC leaves it out of "undefined"; data holds numbers no integer can.
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  elseif(TP_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
  endif()
endmacro()

function(tp_collect_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(tp_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  tp_collect_sources(sources ${ARG_DIRS})
  if(NOT sources)
    # A header-only module.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  tp_apply_common(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

function(tp_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  tp_collect_sources(sources ${ARG_DIRS})
  if(NOT sources)
    message(STATUS "${name}: no test sources, skipped")
    return()
  endif()
  add_executable(${name} ${sources})
  tp_apply_common(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock tp_test_support)
  target_compile_definitions(${name} PRIVATE
    TP_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TP_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    TP_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
  # Sanitizer options come from the environment (scripts/test sets them).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  add_test(NAME ${name}.AllTestsInRandomOrder COMMAND ${name} --gtest_shuffle)
endfunction()

function(tp_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found: ${name} skipped")
    return()
  endif()
  tp_collect_sources(sources .)
  add_executable(${name} ${sources})
  tp_apply_common(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE TP_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()

function(tp_add_subdirectories_with_lists dir)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    return()
  endif()
  set(already)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
    get_directory_property(already DIRECTORY ${dir} SUBDIRECTORIES)
  endif()
  # Module subfolders with their own lists come after the folder's own library,
  # which their targets may link; those the folder's list added are skipped.
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt AND NOT child IN_LIST already)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Writes one line per target of the project, `target|folder|dep=folder;...`,
# with its direct links to other targets of the project (imported and system
# libraries left out), for the layering test. Called once, at the end of the
# top-level list, when every target exists.
function(tp_write_link_table file)
  set(lines)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "UTILITY")
        continue()
      endif()
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
      else()
        get_target_property(links ${target} LINK_LIBRARIES)
      endif()
      set(deps)
      foreach(link ${links})
        string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Za-z_]+,(.+)>$" "\\1" link "${link}")
        if(TARGET ${link})
          get_target_property(imported ${link} IMPORTED)
          if(NOT imported)
            get_target_property(link_dir ${link} SOURCE_DIR)
            file(RELATIVE_PATH link_dir ${PROJECT_SOURCE_DIR} ${link_dir})
            list(APPEND deps "${link}=${link_dir}")
          endif()
        endif()
      endforeach()
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
      list(JOIN deps "," deps)
      list(APPEND lines "${target}|${rel}|${deps}")
    endforeach()
  endwhile()
  list(JOIN lines "\n" text)
  file(WRITE ${file} "${text}\n")
endfunction()
