# The seed corpora, one folder per target under build/fuzz/seeds: programs
# the cross compiler builds (unoptimised, optimised, with macro information)
# and what objcopy makes of them and the generated formats no GNU tool
# writes, in every build (the replays run on them); for the fuzzer also the
# demo's configuration and project files, the shipped device files, and
# typed lines kept in the tree.
set(seed_sources ${PROJECT_SOURCE_DIR}/tests/load/programs)
set(seed_flags -G 8 -fno-toplevel-reorder -gdwarf-2)
set(seed_outputs)

# seed_program(<name> <level> <flags> <sources>...): <name>-<level>.elf in
# the ELF corpus.
function(seed_program name level flags)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/seeds/${name}-${level})
  string(REPLACE "," ";" flags "${flags}")
  mips_objects(objects DIR ${dir} WORKING_DIRECTORY ${seed_sources} CFLAGS ${seed_flags} ${flags} SOURCES ${ARGN})
  mips_objects(start DIR ${dir} SOURCES ${seed_sources}/start.S)
  set(elf ${fuzz_seeds}/elf_dwarf2/${name}-${level}.elf)
  mips_bare_program(fuzz_seed_${name}_${level} OUTPUT ${elf}
    LINKER_SCRIPT ${seed_sources}/load.ld OBJECTS ${start} ${objects})
  set(seed_outputs ${seed_outputs} ${elf} PARENT_SCOPE)
endfunction()

foreach(entry IN ITEMS O0:-O0 O2:-O2 g3:-O1,-g3)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 level)
  list(GET parts 1 flags)
  seed_program(types ${level} "${flags}" ${seed_sources}/types.c ${seed_sources}/scopes.c)
  seed_program(values ${level} "${flags}" ${seed_sources}/values.c)
  seed_program(names ${level} "${flags}" ${CMAKE_CURRENT_SOURCE_DIR}/seeds/seed_names.c)
endforeach()
# Calls from main into a second unit, for the frame descriptions of callers,
# callees and their epilogues as each level lays them out.
# Far advances (one- and two-byte) and a frame kept by its frame pointer.
foreach(level IN ITEMS O0 O1 O2)
  seed_program(calls ${level} -${level} ${seed_sources}/calls_main.c ${seed_sources}/calls_fold.c)
  seed_program(frames ${level} -${level} ${CMAKE_CURRENT_SOURCE_DIR}/seeds/seed_frames.c)
endforeach()

# objcopy's ECOFF container (read as COFF too) and S-records of each, and
# the raw bytes of the unoptimised one.
foreach(name IN ITEMS types-O0 types-O2 values-O2 names-g3)
  set(elf ${fuzz_seeds}/elf_dwarf2/${name}.elf)
  set(outputs ${fuzz_seeds}/ecoff/${name}.ecoff ${fuzz_seeds}/coff/${name}.ecoff ${fuzz_seeds}/image/${name}.s)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fuzz_seeds}/ecoff ${fuzz_seeds}/coff ${fuzz_seeds}/image
    COMMAND ${MIPS_OBJCOPY} -O ecoff-bigmips ${elf} ${fuzz_seeds}/ecoff/${name}.ecoff
    COMMAND ${CMAKE_COMMAND} -E copy ${fuzz_seeds}/ecoff/${name}.ecoff ${fuzz_seeds}/coff/
    COMMAND ${MIPS_OBJCOPY} -O srec ${elf} ${fuzz_seeds}/image/${name}.s
    DEPENDS ${elf} VERBATIM)
  list(APPEND seed_outputs ${outputs})
endforeach()
set(raw ${fuzz_seeds}/image/types-O0.bin)
add_custom_command(OUTPUT ${raw}
  COMMAND ${MIPS_OBJCOPY} -O binary -j .text -j .data ${fuzz_seeds}/elf_dwarf2/types-O0.elf ${raw}
  DEPENDS ${fuzz_seeds}/elf_dwarf2/types-O0.elf ${fuzz_seeds}/image/types-O0.s VERBATIM)
list(APPEND seed_outputs ${raw})

# DWARF 1, described ECOFF, COFF and type tables from the generators of the
# load tests; with the DWARF 1 ones the DWARF 2 original, which that tool
# chain loads by its segments.
add_executable(make_seeds seeds/make_seeds.cpp ${PROJECT_SOURCE_DIR}/tests/oracle/host_process.cpp
  ${PROJECT_SOURCE_DIR}/tests/oracle/dwarf_walk.cpp ${PROJECT_SOURCE_DIR}/tests/oracle/elf_image.cpp)
target_include_directories(make_seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR})
set_target_properties(make_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
set(generated ${fuzz_seeds}/elf_dwarf1/program-O0.elf)
add_custom_command(OUTPUT ${generated}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_seeds>
    ${fuzz_seeds}/elf_dwarf2/types-O0.elf ${fuzz_seeds}/elf_dwarf1 ${fuzz_seeds}/ecoff
    ${fuzz_seeds}/coff ${fuzz_seeds}/type_table
  COMMAND ${CMAKE_COMMAND} -E copy ${fuzz_seeds}/elf_dwarf2/types-O0.elf ${fuzz_seeds}/elf_dwarf1/
  DEPENDS make_seeds ${fuzz_seeds}/elf_dwarf2/types-O0.elf ${fuzz_seeds}/ecoff/types-O0.ecoff
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
list(APPEND seed_outputs ${generated})

if(NOT VELDRIN_FUZZ)
  add_custom_target(fuzz_seeds ALL DEPENDS ${seed_outputs})
  return()
endif()

# Files as shipped, and the typed lines of the tree.
set(copied ${fuzz_seeds}/config/RVDVR4120T.CFG)
add_custom_command(OUTPUT ${copied}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${fuzz_seeds}/config ${fuzz_seeds}/project
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/demo/RVDVR4120T.CFG ${fuzz_seeds}/config/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/demo/RVDVR4120T.YPJ ${fuzz_seeds}/project/
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources/FROM ${fuzz_seeds}/fdt
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/expression ${fuzz_seeds}/expression
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/assembler ${fuzz_seeds}/assembler
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/macro ${fuzz_seeds}/macro
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/keystroke ${fuzz_seeds}/keystroke
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/io_definition ${fuzz_seeds}/io_definition
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/config ${fuzz_seeds}/config
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/fdt ${fuzz_seeds}/fdt
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/project ${fuzz_seeds}/project
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/history ${fuzz_seeds}/history
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/command_line ${fuzz_seeds}/command_line
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/source ${fuzz_seeds}/source
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/source_path ${fuzz_seeds}/source_path
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/memo ${fuzz_seeds}/memo
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/plugin ${fuzz_seeds}/plugin
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/seeds/syscall ${fuzz_seeds}/syscall
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/sample/dry.c ${PROJECT_SOURCE_DIR}/sample/runtime.c ${fuzz_seeds}/source/
  COMMAND ${CMAKE_COMMAND} -E copy ${VELDRIN_BIN_DIR}/RVDVR4122.IO ${fuzz_seeds}/io_definition/
  DEPENDS io_definitions VERBATIM)
list(APPEND seed_outputs ${copied})

add_custom_target(fuzz_seeds DEPENDS ${seed_outputs})
add_dependencies(fuzz_targets fuzz_seeds)
