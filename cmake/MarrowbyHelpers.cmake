# Shared build settings and the one way to add a test.

macro(marrowby_common_flags)
    add_compile_options(-Wall -Wextra -Wpedantic -Wno-unused-parameter)
    if(WIN32)
        # The wide (UTF-16) system calls by default, Windows 10's, no min/max macros, and the
        # C library's thread-safe localtime_r and gmtime_r.
        add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00
            _POSIX_THREAD_SAFE_FUNCTIONS)
    else()
        # Debian's hardening: relocations read-only and bound at start (the compiler already
        # makes position-independent executables). ELF's; Windows' PE has no such thing.
        add_link_options(LINKER:-z,relro LINKER:-z,now)
        add_compile_options(-fstack-protector-strong)
        # Checked string and memory calls need optimisation, and would hide the sanitizers'
        # own checks of the same calls.
        if(NOT MARROWBY_SANITIZE)
            add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
        endif()
    endif()
    if(MARROWBY_SANITIZE)
        add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        add_link_options(-fsanitize=address,undefined)
    endif()
endmacro()

# marrowby_platform_sources(TARGET NAME...)
# Adds the platform/ implementation files of TARGET's folder: NAMEWindows.cpp for each NAME
# on Windows, NAMEPosix.cpp elsewhere.
function(marrowby_platform_sources target)
    set(system Posix)
    if(WIN32)
        set(system Windows)
    endif()
    foreach(name IN LISTS ARGN)
        target_sources(${target} PRIVATE "platform/${name}${system}.cpp")
    endforeach()
endfunction()

# marrowby_windows_resources(TARGET)
# On Windows, gives an executable the resources every program of ours carries (UTF-8 as
# its narrow encoding). Nothing elsewhere.
function(marrowby_windows_resources target)
    if(WIN32)
        target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/windows/marrowby.rc")
    endif()
endfunction()

# marrowby_add_test(NAME SOURCES src... LIBS lib...)
# Every test runs headless, with HOME and the XDG folders inside the build tree,
# so that no test can read or write the user's real settings or files. Any test may reach
# the office back end, so LeakSanitizer leaves the UNO runtime's lifelong allocations alone.
function(marrowby_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    marrowby_windows_resources(${name})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set(home "${CMAKE_BINARY_DIR}/test-home/${name}")
    file(MAKE_DIRECTORY "${home}")
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;MARROWBY_CORPUS=${MARROWBY_CORPUS_DIR};ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan-uno.supp")
endfunction()

# marrowby_install_manpage(SOURCE.N.in)
# Fills in the version and date, compresses the page as Debian keeps manual pages, and
# installs it into the section its name ends with.
function(marrowby_install_manpage source)
    get_filename_component(page "${source}" NAME_WLE)
    string(REGEX MATCH "[0-9]$" section "${page}")
    configure_file("${source}" "${page}" @ONLY)
    add_custom_command(
        OUTPUT "${page}.gz"
        COMMAND gzip -9 -n -c "${page}" > "${page}.gz"
        DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/${page}"
        COMMENT "Compressing the manual page ${page}"
        VERBATIM)
    add_custom_target("manpage_${page}" ALL DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/${page}.gz")
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
endfunction()
