# What the dependencies and the code that uses them must agree on.

# Objects compiled this way link both into a UEFI image and into a Linux program. Timer interrupts run on
# the interrupted stack (so no red zone), and firmware has no thread block for a stack guard to live in.
set(FIRMWARE_OPTIONS
    -fPIE -mno-red-zone -fno-stack-protector -U_FORTIFY_SOURCE -fcf-protection=none
    -fno-asynchronous-unwind-tables -ffunction-sections -fdata-sections)
set(FIRMWARE_CXX_OPTIONS -fno-exceptions -fno-rtti -fno-threadsafe-statics)

set(SKIA_HEADER_FOLDERS codec config core effects gpu images pathops ports private utils)

set(DEPENDENCY_DEFINITIONS
    SK_SUPPORT_GPU=0 SK_RELEASE SK_BUILD_FOR_UNIX
    SK_SAMPLES_FOR_X  # Blue in the low byte, as Graphics Output has it.
    FT_CONFIG_OPTIONS_H=<freetype_options.h>
    FT_CONFIG_MODULES_H=<freetype_modules.h>
    MBEDTLS_CONFIG_FILE=<mbedtls_config.h>)
