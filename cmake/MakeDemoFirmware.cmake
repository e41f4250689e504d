# cmake -DOUTPUT=<file> -DMAJOR=<n> -DMINOR=<n> -DSIZE=<bytes> -P MakeDemoFirmware.cmake
# Writes the raw image of the demo firmware: filler text of about SIZE bytes with the version block
# "KVLFWVER" + major byte + minor byte near its start, which the simulated MCU reports after Go.
foreach(argument OUTPUT MAJOR MINOR SIZE)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "MakeDemoFirmware.cmake needs -D${argument}=...")
  endif()
endforeach()
if(MAJOR LESS 1 OR MAJOR GREATER 127 OR MINOR LESS 1 OR MINOR GREATER 127)
  # string(ASCII) cannot make a zero byte, and above 127 it makes UTF-8 sequences, not one byte.
  message(FATAL_ERROR "MakeDemoFirmware.cmake: MAJOR and MINOR must lie in 1..127")
endif()
set(line "Kivrel demo firmware image for the simulated MCU; it runs on no real device.\n")
string(LENGTH "${line}" line_length)
math(EXPR repeats "${SIZE} / ${line_length} + 1")
string(REPEAT "${line}" ${repeats} filler)
string(ASCII ${MAJOR} ${MINOR} version)
file(WRITE "${OUTPUT}" "${line}KVLFWVER${version}\n${filler}")
