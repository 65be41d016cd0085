# Shared build rules: one library per top folder, its tests beside it in tests/.

set(GLOBKINS_ASSETS_DIR "${CMAKE_SOURCE_DIR}/assets" CACHE PATH "Assets root the game loads from")

function(globkins_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(GLOBKINS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(GLOBKINS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "GLOBKINS_FUZZ needs clang (the fuzz preset sets clang++-16)")
  endif()
  # Every library gets the coverage hooks and the sanitizers; the targets link libFuzzer itself.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(GLOBKINS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# globkins_library(<name> [DIR <dir>] [EXCLUDE <subdir>...] DEPS <targets...>)
# Sources are every .cpp below the folder except tests/ and excluded sub-folders.
function(globkins_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "${ARG_DIR}/tests/")
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ARG_DIR}/${ex}/")
  endforeach()
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  # Shared so that every type record registers itself when the library loads.
  target_link_options(${name} PRIVATE -Wl,--no-as-needed)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  globkins_warnings(${name})
endfunction()

# globkins_tests(<library> [DIR <dir>] [DEPS <extra targets>])
# One GoogleTest binary per library. CTest sees it as several entries split by
# suite prefix: Render* -> render, Data* -> data, Scenario* -> scenario, the rest -> unit.
function(globkins_tests lib)
  if(GLOBKINS_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT tsrcs)
    return()
  endif()
  set(exe ${lib}_tests)
  add_executable(${exe} ${tsrcs})
  target_link_libraries(${exe} PRIVATE ${lib} ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_link_options(${exe} PRIVATE -Wl,--no-as-needed)
  target_compile_definitions(${exe} PRIVATE
    GLOBKINS_ASSETS_DIR="${GLOBKINS_ASSETS_DIR}"
    GLOBKINS_TEST_DATA_DIR="${ARG_DIR}/data")
  globkins_warnings(${exe})
  set(env "GLOBKINS_ASSETS=${GLOBKINS_ASSETS_DIR};SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  add_test(NAME ${lib}.unit COMMAND ${exe} --gtest_filter=-Render*.*:Data*.*:Scenario*.*)
  set_tests_properties(${lib}.unit PROPERTIES LABELS unit ENVIRONMENT "${env}")
  foreach(kind Render Data Scenario)
    string(TOLOWER ${kind} label)
    add_test(NAME ${lib}.${label} COMMAND ${exe} --gtest_filter=${kind}*.*)
    set(kind_env "${env}")
    if(kind STREQUAL "Render")
      # The GL driver keeps allocations past its own unload, where no name rule can match them;
      # under the sanitizers render tests still check memory errors, not leaks.
      list(APPEND kind_env "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1" "LSAN_OPTIONS=detect_leaks=0")
    endif()
    set_tests_properties(${lib}.${label} PROPERTIES LABELS ${label} ENVIRONMENT "${kind_env}")
  endforeach()
endfunction()
