# What the packers make of resources/: generated code, and the files of the firmware volume.

set(DRIVER_FILE 6F3B9C52-1D84-4E7A-9B60-5A2C8E41D7F3)
set(SETUP_DATA_SECTION FE612B72-203C-47B1-8560-A66D946EB371)
set(MAIN_FONT_FILE 10131007-9EDD-469F-A07A-6D875C1FF85F)

# Puts `file` into the volume as a section of the file `guid`; tools/pack_volume.py lists the kinds.
macro(add_to_volume guid kind file)
  list(APPEND volume_entries ${guid}:${kind}:${file})
  list(APPEND volume_inputs ${file})
endmacro()

# Puts each GUID.EXTENSION in `folder` into the volume. The command that fills it has `stamp` as an output.
macro(add_folder_to_volume folder stamp)
  list(APPEND volume_entries ${folder})
  list(APPEND volume_inputs ${stamp})
endmacro()

# Makes the bytes of `file` the array `constant` of "embedded/NAME.h".
macro(embed_file name constant file)
  add_custom_command(
    OUTPUT ${GENERATED}/embedded/${name}.h
    COMMAND ${PYTHON} ${TOOLS}/embed_file.py ${file} ${constant} ${GENERATED}/embedded/${name}.h
    DEPENDS ${file} ${TOOLS}/embed_file.py)
  list(APPEND generated_headers ${GENERATED}/embedded/${name}.h)
endmacro()

# add_volume(NAME ENTRIES entry... DEPENDS file...) builds NAME.fv.
function(add_volume name)
  cmake_parse_arguments(arg "" "" "ENTRIES;DEPENDS" ${ARGN})
  add_custom_command(
    OUTPUT ${name}.fv
    COMMAND ${PYTHON} ${TOOLS}/pack_volume.py ${name}.fv ${arg_ENTRIES}
    DEPENDS ${arg_DEPENDS} ${TOOLS}/pack_volume.py)
  add_custom_target(${name}_volume ALL DEPENDS ${name}.fv)
  add_dependencies(${name}_volume resources)
endfunction()

# Strings.
file(GLOB catalogues CONFIGURE_DEPENDS ${RESOURCES}/strings/*.txt)
file(STRINGS ${RESOURCES}/strings/en-US.txt string_headers REGEX "^\\[")
list(TRANSFORM string_headers REPLACE "^\\[([a-z_]+)\\].*" "${GENERATED}/strings/\\1.h")
add_custom_command(
  OUTPUT ${GENERATED}/strings/package_list.cc
  BYPRODUCTS ${string_headers} ${GENERATED}/strings/language.h ${GENERATED}/strings/package_list.h
  COMMAND ${PYTHON} ${TOOLS}/pack_strings.py ${RESOURCES}/strings ${GENERATED}/strings
  DEPENDS ${catalogues} ${TOOLS}/pack_strings.py ${TOOLS}/catalogue.py ${TOOLS}/pack_volume.py
  COMMENT "Packing the strings")
list(APPEND generated_sources ${GENERATED}/strings/package_list.cc)

# Fonts. The main one has every character of the strings and of the board's forms; the one that is built
# into the driver has the alphabets only.
sources_below(board_texts board)
add_custom_command(
  OUTPUT ${GENERATED}/fonts/main.ttf
  COMMAND ${PYTHON} ${TOOLS}/pack_font.py ${GENERATED}/fonts/main.ttf ${catalogues} ${board_texts}
  DEPENDS ${catalogues} ${board_texts} ${TOOLS}/pack_font.py
  COMMENT "Packing the main font")
add_to_volume(${MAIN_FONT_FILE} raw ${GENERATED}/fonts/main.ttf)
add_custom_command(
  OUTPUT ${GENERATED}/fonts/built_in.ttf
  COMMAND ${PYTHON} ${TOOLS}/pack_font.py ${GENERATED}/fonts/built_in.ttf
  DEPENDS ${TOOLS}/pack_font.py
  COMMENT "Packing the built-in font")
embed_file(built_in_font kBuiltInFont ${GENERATED}/fonts/built_in.ttf)

# Setup data.
add_custom_command(
  OUTPUT ${GENERATED}/setup_data.bin
  COMMAND ${PYTHON} ${CMAKE_SOURCE_DIR}/tools/pack_setup_data.py ${CMAKE_SOURCE_DIR}/resources/setup_data.toml ${GENERATED}/setup_data.bin
  DEPENDS resources/setup_data.toml tools/pack_setup_data.py
  COMMENT "Packing the setup data")
add_to_volume(${DRIVER_FILE} ${SETUP_DATA_SECTION} ${GENERATED}/setup_data.bin)

# The key that signs the sample board's BIOS images. Each build folder has its own, which never leaves it.
set(SIGNING_KEY ${CMAKE_BINARY_DIR}/signing_key)
add_custom_command(
  OUTPUT ${SIGNING_KEY}/certificate.der
  COMMAND ${PYTHON} ${TOOLS}/signing.py ${SIGNING_KEY}
  COMMENT "Generating the signing key")
embed_file(board_certificate kBoardCertificate ${SIGNING_KEY}/certificate.der)

# Pictures. The packer renders only what has changed, and leaves the headers of unchanged sections alone.
file(GLOB_RECURSE drawings CONFIGURE_DEPENDS ${RESOURCES}/pictures/*)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RESOURCES}/pictures/pictures.txt)
file(STRINGS ${RESOURCES}/pictures/pictures.txt picture_headers REGEX "^\\[")
list(TRANSFORM picture_headers REPLACE "^\\[([a-z_]+)\\].*" "${GENERATED}/pictures/\\1.h")
set(picture_package ${GENERATED}/pictures/files/CC5840D2-D8EA-459E-BAF4-349AC710EBBE.bin)
add_custom_command(
  OUTPUT ${picture_package}
  BYPRODUCTS ${picture_headers}
  COMMAND ${PYTHON} ${TOOLS}/pack_pictures.py ${RESOURCES}/pictures ${GENERATED}/pictures
  DEPENDS ${drawings} ${TOOLS}/pack_pictures.py ${CMAKE_SOURCE_DIR}/ui/theme.h
  COMMENT "Packing the pictures")
list(APPEND generated_headers ${picture_package})
add_folder_to_volume(${GENERATED}/pictures/files ${picture_package})

add_custom_target(generated_code DEPENDS ${generated_sources} ${generated_headers})
add_custom_target(resources DEPENDS ${volume_inputs})
add_dependencies(resources generated_code)

# The driver's volume less the driver's code, for tests that bring their own.
add_volume(resources ENTRIES ${volume_entries} DEPENDS ${volume_inputs})
