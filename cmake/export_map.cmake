# Writes a linker version script that exports exactly the TAVRIN_API routines of HEADER.
include(${CMAKE_CURRENT_LIST_DIR}/export_names.cmake)
set(_out "{\n  global:\n")
foreach(_n IN LISTS EXPORT_NAMES)
  string(APPEND _out "    ${_n};\n")
endforeach()
string(APPEND _out "  local: *;\n};\n")
file(WRITE ${OUT}.tmp "${_out}")
file(RENAME ${OUT}.tmp ${OUT})
