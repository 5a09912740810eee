# Rules for MIPS programs built with Debian's cross compiler
# (gcc-mips-linux-gnu): bare-metal big-endian programs for the simulated
# VR4120 board, and the same code as static Linux programs for qemu-user.
# Everything runs as custom commands, so the programs are part of the
# normal build.
#
#   mips_objects(<var> DIR <dir> SOURCES <files>... [ABI 32|n32] [ARCH <cpu>]
#                [CFLAGS <flags>...] [WORKING_DIRECTORY <dir>])
#       Compiles each source (C or .S) to <dir>/<basename>.o; <var> gets the
#       list of objects.  The working directory becomes the compilation
#       directory of the debug information.
#   mips_bare_program(<target> OUTPUT <elf> LINKER_SCRIPT <ld>
#                     OBJECTS <objs>... [ABI 32|n32] [FLAGS <flags>...])
#       Links a static program placed by <ld>, no C library; FLAGS come
#       after the base flags. -EL among the flags of either function puts
#       it in the place of -EB: little-endian objects and programs.
#   mips_linux_program(<target> OUTPUT <elf> OBJECTS <objs>... [ABI 32|n32])
#       Links a static Linux program, no C library (its own _start and raw
#       system calls), for qemu-mips (o32) or qemu-mipsn32 (n32).
# Both link functions add <target>, built by default. sample/CMakeLists.txt
# includes this file; later directories can call the functions directly.

find_program(MIPS_CC mips-linux-gnu-gcc REQUIRED)
find_program(MIPS_OBJCOPY mips-linux-gnu-objcopy REQUIRED)

# Big-endian, no position-independent code, no library, no built-ins: the
# code is exactly what the sources say. In the cache, so that the functions
# work from every directory once this file has been included.
set(MIPS_BASE_FLAGS -EB -mno-abicalls -fno-pic -ffreestanding -nostdlib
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

# The base flags for objects or a link whose own flags may hold -EL: then
# little-endian in place of -EB.
function(_mips_base_flags var flags)
  set(base ${MIPS_BASE_FLAGS})
  if("-EL" IN_LIST flags)
    list(REMOVE_ITEM base -EB)
  endif()
  set(${var} ${base} PARENT_SCOPE)
endfunction()

function(mips_objects var)
  cmake_parse_arguments(ARG "" "DIR;ABI;ARCH;WORKING_DIRECTORY" "SOURCES;CFLAGS" ${ARGN})
  _mips_abi_flags(abi_flags "${ARG_ABI}")
  _mips_base_flags(base_flags "${ARG_CFLAGS}")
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
      COMMAND ${MIPS_CC} ${base_flags} ${abi_flags} -march=${ARG_ARCH}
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
  cmake_parse_arguments(ARG "" "OUTPUT;LINKER_SCRIPT;ABI" "OBJECTS;DEPENDS;FLAGS" ${ARGN})
  _mips_abi_flags(abi_flags "${ARG_ABI}")
  _mips_base_flags(base_flags "${ARG_FLAGS}")
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${MIPS_CC} ${base_flags} ${abi_flags} ${ARG_FLAGS} -static -no-pie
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
    COMMAND ${MIPS_CC} ${MIPS_BASE_FLAGS} ${abi_flags} -static -no-pie
            -Wl,--build-id=none -Wl,-e,_start ${ARG_OBJECTS} -o ${ARG_OUTPUT}
    DEPENDS ${ARG_OBJECTS}
    COMMENT "MIPS: linking ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${ARG_OUTPUT})
endfunction()
