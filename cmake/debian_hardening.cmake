# Hardens an optimised build as Debian builds its programs: the compiler and linker flags come from
# dpkg-buildflags with every hardening feature on (fortified functions, stack protector, format
# checks, relocations read-only and resolved at start). Its -g, -O2 and path mapping are left out,
# since the build type decides those. Position-independent code, stack clash protection and
# control-flow protection are asked for here, as this dpkg does not yet give them by flag.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

find_program(ZENDROV_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT ZENDROV_DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags not found: the build is not hardened")
    return()
endif()

function(zendrov_debian_build_flags kind out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${ZENDROV_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*)$")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

zendrov_debian_build_flags(CPPFLAGS hardening_preprocessor)
zendrov_debian_build_flags(CXXFLAGS hardening_compiler)
zendrov_debian_build_flags(LDFLAGS hardening_linker)

check_cxx_compiler_flag(-fstack-clash-protection ZENDROV_HAS_STACK_CLASH_PROTECTION)
if(ZENDROV_HAS_STACK_CLASH_PROTECTION)
    list(APPEND hardening_compiler -fstack-clash-protection)
endif()
check_cxx_compiler_flag(-fcf-protection ZENDROV_HAS_CF_PROTECTION)
if(ZENDROV_HAS_CF_PROTECTION)
    list(APPEND hardening_compiler -fcf-protection)
    # The C library's start files of this Debian carry no control-flow marking, so the linker
    # would drop it from the program although all of the program's own code has it; the marking is
    # set on the program explicitly. A system that enforces it still checks every library loaded.
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
        list(APPEND hardening_linker -Wl,-z,ibt -Wl,-z,shstk)
    endif()
endif()

# _FORTIFY_SOURCE needs the optimiser; an unoptimised debug build only warns about it.
set(zendrov_optimised "$<NOT:$<CONFIG:Debug>>")
foreach(flag IN LISTS hardening_preprocessor hardening_compiler)
    add_compile_options("$<${zendrov_optimised}:${flag}>")
endforeach()
foreach(flag IN LISTS hardening_linker)
    add_link_options("$<${zendrov_optimised}:${flag}>")
endforeach()

check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
