# The UEFI images: the driver in its volume, the sample board's launcher, and the QEMU tests' applications.

# Flash is scarce, and the time goes in Skia and in the runtime, which are compiled for speed.
add_compile_options(${FIRMWARE_OPTIONS} ${FIRMWARE_CXX_OPTIONS} -Os -g1 -fvisibility=hidden)

target_link_libraries(dependencies INTERFACE ${IMAGE_C_LIBRARY} gcc)

sources_below(runtime_sources runtime)
add_part(runtime ${runtime_sources})
# With its built-in functions, the compiler would turn the body of memcpy into a call of memcpy.
target_compile_options(runtime PRIVATE -O2 -fno-builtin)

add_part(uefi ${uefi_sources})
add_part(driver ${driver_sources})
add_part(board ${board_sources})

# add_image(NAME driver|application SOURCES file... [PARTS part...] [ENTRY function]) builds NAME.efi, and
# NAME.elf with its symbols. The entry point has C linkage; unless named, it is ImageMain.
function(add_image name kind)
  cmake_parse_arguments(arg "" "ENTRY" "SOURCES;PARTS" ${ARGN})
  set(script ${CMAKE_SOURCE_DIR}/runtime/image.ld)
  add_executable(${name} ${arg_SOURCES} $<TARGET_OBJECTS:runtime>)
  add_dependencies(${name} generated_code)
  target_link_libraries(${name} PRIVATE uefi ${arg_PARTS})
  target_link_options(${name} PRIVATE -nostdlib -static-pie -T${script}
                      LINKER:-z,text,-z,norelro,-z,noexecstack,-z,pack-relative-relocs,--gc-sections,--build-id=none)
  if(arg_ENTRY)
    target_link_options(${name} PRIVATE LINKER:--defsym=ImageMain=${arg_ENTRY})
  endif()
  set_target_properties(${name} PROPERTIES SUFFIX .elf LINK_DEPENDS "${script};${TOOLS}/make_image.py")
  add_custom_command(
    TARGET ${name} POST_BUILD BYPRODUCTS ${name}.efi
    COMMAND ${PYTHON} ${TOOLS}/make_image.py ${kind} ${name}.elf ${name}.efi)
endfunction()

add_image(VelkSetup driver PARTS driver ENTRY DriverEntryPoint)
add_image(shell application SOURCES board/shell/shell.cc)
set(SHELL_FILE C57AD6B7-0515-40A8-9D21-551652854E37)
add_volume(setup ENTRIES ${DRIVER_FILE}:driver:VelkSetup.efi ${SHELL_FILE}:application:shell.efi ${volume_entries}
           DEPENDS VelkSetup shell ${volume_inputs})

sources_below(launcher_sources board/launcher)
add_image(launcher application SOURCES ${launcher_sources} PARTS board)

# An update for the sample board: the same firmware under a later version.
add_image(flash_driver driver SOURCES board/flash_driver/flash_driver.cc board/flash/flash_service.cc
                                      board/flash/flash_chip.cc board/flash/signing_key.cc)
set(sample_image YRN-KESTREL-X-BRIGADE-VELK-1301.CAP)
add_custom_command(
  OUTPUT ${sample_image}
  COMMAND ${PYTHON} ${TOOLS}/pack_bios_image.py --key ${SIGNING_KEY} --driver flash_driver.efi
          --version 1301 --date 06/15/2018 setup.fv ${sample_image}
  DEPENDS flash_driver setup.fv ${TOOLS}/pack_bios_image.py ${TOOLS}/pack_volume.py ${TOOLS}/signing.py)
add_custom_target(sample_image ALL DEPENDS ${sample_image})
add_dependencies(sample_image setup_volume)

# Each folder of tests/qemu/apps is a driver NAME_app that may call any of the setup driver's code.
folders_in(applications tests/qemu/apps)
# The other vendor's driver builds its forms as the board does.
set(peer_driver_board_sources board/forms/form_builder.cc board/forms/expression.cc board/forms/string_table.cc)
foreach(application ${applications})
  sources_below(application_sources tests/qemu/apps/${application})
  add_image(${application}_app driver SOURCES ${application_sources} ${${application}_board_sources} PARTS driver)
endforeach()
