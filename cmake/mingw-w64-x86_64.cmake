# Cross build for Windows x64 with Debian's mingw-w64 (posix threads, so std::thread works).
# MARROWBY_WINDOWS_PREFIXES: the folders the Windows libraries (Qt included) are installed in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MARROWBY_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MARROWBY_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MARROWBY_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${MARROWBY_MINGW}-windres)

# CMake reads this file again inside its compile checks, where only the variables named
# here and the environment survive.
if(NOT MARROWBY_WINDOWS_PREFIXES AND DEFINED ENV{MARROWBY_WINDOWS_PREFIXES})
    set(MARROWBY_WINDOWS_PREFIXES "$ENV{MARROWBY_WINDOWS_PREFIXES}")
endif()
set(ENV{MARROWBY_WINDOWS_PREFIXES} "${MARROWBY_WINDOWS_PREFIXES}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MARROWBY_WINDOWS_PREFIXES)

set(CMAKE_FIND_ROOT_PATH /usr/${MARROWBY_MINGW} ${MARROWBY_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(pkgconfig_dirs /usr/${MARROWBY_MINGW}/lib/pkgconfig)
foreach(prefix IN LISTS MARROWBY_WINDOWS_PREFIXES)
    list(APPEND pkgconfig_dirs ${prefix}/lib/pkgconfig ${prefix}/share/pkgconfig)
endforeach()
list(JOIN pkgconfig_dirs ":" pkgconfig_path)
set(ENV{PKG_CONFIG_LIBDIR} "${pkgconfig_path}")
set(ENV{PKG_CONFIG_PATH} "")
# pkg-config's paths are already inside the prefixes; no sysroot to prepend.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# ctest runs the test programs under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/wine)
