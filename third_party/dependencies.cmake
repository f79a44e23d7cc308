# Defines the target `dependencies`: the headers and libraries of Skia, FreeType, libpng, zlib, liblzma and
# Mbed TLS. They are fetched and built first if the cache does not hold them yet.
include(${CMAKE_CURRENT_LIST_DIR}/options.cmake)

execute_process(COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/build_dependencies.py
                OUTPUT_VARIABLE DEPENDENCIES_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
file(GLOB recipe_files ${CMAKE_CURRENT_LIST_DIR}/config/*)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${recipe_files}
             ${CMAKE_CURRENT_LIST_DIR}/CMakeLists.txt ${CMAKE_CURRENT_LIST_DIR}/skia_port.cc
             ${CMAKE_CURRENT_LIST_DIR}/build_dependencies.py)

list(TRANSFORM SKIA_HEADER_FOLDERS PREPEND ${DEPENDENCIES_PREFIX}/include/skia/ OUTPUT_VARIABLE skia_includes)
set(dependency_libraries skia freetype png z lzma mbedtls)
list(TRANSFORM dependency_libraries REPLACE ".+" "${DEPENDENCIES_PREFIX}/lib/lib\\0.a")

add_library(dependencies INTERFACE)
target_include_directories(dependencies SYSTEM INTERFACE ${DEPENDENCIES_PREFIX}/include ${skia_includes})
target_compile_definitions(dependencies INTERFACE ${DEPENDENCY_DEFINITIONS})
target_link_libraries(dependencies INTERFACE ${dependency_libraries})

# Only the images take this one; Linux programs have a C library already.
set(IMAGE_C_LIBRARY ${DEPENDENCIES_PREFIX}/lib/libmusl.a)
