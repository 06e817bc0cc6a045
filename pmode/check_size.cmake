# Fails when FILE is larger than MAX_BYTES (add_pmode_program's MAX_FILE_KB).
file(SIZE ${FILE} bytes)
if(bytes GREATER MAX_BYTES)
  message(FATAL_ERROR "${FILE} is ${bytes} bytes, more than the ${MAX_BYTES} it may have")
endif()
