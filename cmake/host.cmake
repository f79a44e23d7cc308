# The Linux programs, which run the driver and the board on the fake firmware: tests, benchmarks, fuzzers.

if(VELK_FLAVOUR STREQUAL bench)
  add_compile_options(-O2 -g1)
else()
  set(sanitizers -fsanitize=address,undefined)
  add_compile_options(-g1 ${sanitizers} -fno-sanitize-recover=all -D_GLIBCXX_ASSERTIONS)
  add_link_options(${sanitizers})
endif()
if(VELK_FLAVOUR STREQUAL fuzz)
  add_compile_options(-O1 -fsanitize=fuzzer-no-link -w)
endif()
add_link_options(-fuse-ld=mold)

find_package(GTest REQUIRED)

sources_below(support_sources tests/fake_firmware tests/support)
add_part(host_parts ${uefi_sources} ${driver_sources} ${board_sources} ${support_sources})
set_source_files_properties(tests/support/paths.cc PROPERTIES COMPILE_DEFINITIONS
                            "SOURCE_FOLDER=\"${CMAKE_SOURCE_DIR}\";BUILD_FOLDER=\"${CMAKE_BINARY_DIR}\"")

function(add_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE host_parts GTest::gmock)
  add_dependencies(${name} resources_volume)
endfunction()

file(GLOB fuzzers CONFIGURE_DEPENDS tests/fuzz/*_fuzzer.cc)

if(VELK_FLAVOUR STREQUAL host)
  enable_testing()
  folders_in(layers tests/host)
  foreach(layer ${layers})
    sources_below(test_sources tests/host/${layer})
    add_program(${layer}_tests ${test_sources})
    add_test(NAME ${layer} COMMAND ${layer}_tests)
  endforeach()

  # The widgets are tested without the setup application: the tests receive these calls of ui/upcalls.h.
  foreach(upcall _ZN2ui20ShowOnScreenKeyboardENS_12KeyboardModeE _ZN2ui20HideOnScreenKeyboardEv
                 _ZN2ui19ShowInvalidRangeBoxEPNS_8UserDataE _ZN2ui16ShowLineLimitBoxEv)
    target_link_options(ui_tests PRIVATE LINKER:--wrap=${upcall})
  endforeach()

  # The fault tests make the driver's operator new fail, as it would halt the machine.
  target_link_options(driver_tests PRIVATE LINKER:--wrap=_Znwm LINKER:--wrap=_Znam)

  # One program replays every corpus. It finds a fuzzer's function by the name that it is given here.
  add_program(replay_corpus tests/fuzz/replay_corpus.cc ${fuzzers})
  set_target_properties(replay_corpus PROPERTIES ENABLE_EXPORTS ON)
  foreach(source ${fuzzers})
    get_filename_component(fuzzer ${source} NAME_WE)
    string(REGEX REPLACE "_fuzzer$" "" name ${fuzzer})
    set_source_files_properties(${source} PROPERTIES COMPILE_DEFINITIONS LLVMFuzzerTestOneInput=${fuzzer})
    add_test(NAME ${name}_corpus COMMAND replay_corpus ${fuzzer} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  endforeach()
elseif(VELK_FLAVOUR STREQUAL bench)
  file(GLOB benchmarks CONFIGURE_DEPENDS tests/bench/*_bench.cc)
  foreach(source ${benchmarks})
    get_filename_component(benchmark ${source} NAME_WE)
    add_program(${benchmark} ${source})
  endforeach()
elseif(VELK_FLAVOUR STREQUAL fuzz)
  foreach(source ${fuzzers})
    get_filename_component(fuzzer ${source} NAME_WE)
    add_program(${fuzzer} ${source})
    target_link_options(${fuzzer} PRIVATE -fsanitize=fuzzer)
  endforeach()
else()
  message(FATAL_ERROR "There is no flavour ${VELK_FLAVOUR}")
endif()
