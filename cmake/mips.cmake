# Rules for MIPS programs built with Debian's cross compiler
# (gcc-mips-linux-gnu): bare-metal programs for the simulated
# VR4120 board, and the same code as static Linux programs for qemu-user.
# Everything runs as custom commands, so the programs are part of the
# normal build.
#
#   mips_objects(<var> DIR <dir> SOURCES <files>... [ABI 32|n32] [ARCH <cpu>]
#                [ENDIAN big|little] [CFLAGS <flags>...] [WORKING_DIRECTORY <dir>])
#       Compiles each source (C or .S) to <dir>/<basename>.o; <var> gets the
#       list of objects.  The working directory becomes the compilation
#       directory of the debug information.
#   mips_bare_program(<target> OUTPUT <elf> LINKER_SCRIPT <ld>
#                     OBJECTS <objs>... [ABI 32|n32] [ENDIAN big|little])
#       Links a static program placed by <ld>, no C library.
#   mips_linux_program(<target> OUTPUT <elf> OBJECTS <objs>... [ABI 32|n32])
#       Links a static Linux program, no C library (its own _start and raw
#       system calls), for qemu-mips (o32) or qemu-mipsn32 (n32).
# Both link functions add <target>, built by default. sample/CMakeLists.txt
# includes this file; later directories can call the functions directly.

find_program(MIPS_CC mips-linux-gnu-gcc REQUIRED)
find_program(MIPS_OBJCOPY mips-linux-gnu-objcopy REQUIRED)

# No position-independent code, no library, no built-ins: the code is
# exactly what the sources say; big-endian unless ENDIAN little asks for the
# other byte order. In the cache, so that the functions work from every
# directory once this file has been included.
set(MIPS_BASE_FLAGS -mno-abicalls -fno-pic -ffreestanding -nostdlib
    -fno-stack-protector -fno-asynchronous-unwind-tables CACHE INTERNAL "MIPS compile flags")

function(_mips_abi_flags var abi)
  if(abi STREQUAL "n32")
    set(${var} -mabi=n32 PARENT_SCOPE)
  elseif(abi STREQUAL "32" OR abi STREQUAL "")
    set(${var} -mabi=32 PARENT_SCOPE)
  else()
    message(FATAL_ERROR "mips.cmake: unknown ABI '${abi}'")
  endif()
endfunction()

function(_mips_endian_flag var endian)
  if(endian STREQUAL "little")
    set(${var} -EL PARENT_SCOPE)
  elseif(endian STREQUAL "big" OR endian STREQUAL "")
    set(${var} -EB PARENT_SCOPE)
  else()
    message(FATAL_ERROR "mips.cmake: unknown byte order '${endian}'")
  endif()
endfunction()

function(mips_objects var)
  cmake_parse_arguments(ARG "" "DIR;ABI;ARCH;ENDIAN;WORKING_DIRECTORY" "SOURCES;CFLAGS" ${ARGN})
  _mips_abi_flags(abi_flags "${ARG_ABI}")
  _mips_endian_flag(endian_flag "${ARG_ENDIAN}")
  if(NOT ARG_ARCH)
    set(ARG_ARCH vr4120)
  endif()
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${ARG_DIR})
  endif()
  file(MAKE_DIRECTORY ${ARG_DIR})
  set(objects)
  foreach(src IN LISTS ARG_SOURCES)
    get_filename_component(base ${src} NAME_WE)
    set(obj ${ARG_DIR}/${base}.o)
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${MIPS_CC} ${endian_flag} ${MIPS_BASE_FLAGS} ${abi_flags} -march=${ARG_ARCH}
              -I${PROJECT_SOURCE_DIR} ${ARG_CFLAGS}
              -MD -MF ${obj}.d -c ${src} -o ${obj}
      DEPENDS ${src}
      DEPFILE ${obj}.d
      WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY}
      COMMENT "MIPS: compiling ${base}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  set(${var} ${objects} PARENT_SCOPE)
endfunction()

function(mips_bare_program target)
  cmake_parse_arguments(ARG "" "OUTPUT;LINKER_SCRIPT;ABI;ENDIAN" "OBJECTS;DEPENDS" ${ARGN})
  _mips_abi_flags(abi_flags "${ARG_ABI}")
  _mips_endian_flag(endian_flag "${ARG_ENDIAN}")
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${MIPS_CC} ${endian_flag} ${MIPS_BASE_FLAGS} ${abi_flags} -static -no-pie
            -T ${ARG_LINKER_SCRIPT} -Wl,--build-id=none -Wl,--no-check-sections
            ${ARG_OBJECTS} -o ${ARG_OUTPUT}
    DEPENDS ${ARG_OBJECTS} ${ARG_LINKER_SCRIPT} ${ARG_DEPENDS}
    COMMENT "MIPS: linking ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${ARG_OUTPUT})
endfunction()

function(mips_linux_program target)
  cmake_parse_arguments(ARG "" "OUTPUT;ABI" "OBJECTS" ${ARGN})
  _mips_abi_flags(abi_flags "${ARG_ABI}")
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${MIPS_CC} -EB ${MIPS_BASE_FLAGS} ${abi_flags} -static -no-pie
            -Wl,--build-id=none -Wl,-e,_start ${ARG_OBJECTS} -o ${ARG_OUTPUT}
    DEPENDS ${ARG_OBJECTS}
    COMMENT "MIPS: linking ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${ARG_OUTPUT})
endfunction()
