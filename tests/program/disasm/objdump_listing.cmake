# cmake -DOBJDUMP=<objdump> -DINPUT=<elf> -DOUTPUT=<listing> -P objdump_listing.cmake
# The listing of every word of the program's code, zeros included, without
# aliases and with numbered registers.
execute_process(
  COMMAND ${OBJDUMP} -d -z -M no-aliases,gpr-names=numeric,fpr-names=numeric,cp0-names=numeric
          ${INPUT}
  OUTPUT_FILE ${OUTPUT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${INPUT}")
endif()
