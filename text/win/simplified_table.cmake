# The traditional-to-simplified table of text_win, generated from Unihan's
# kSimplifiedVariant entries (Debian package unicode-data) at build time.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(unihan_variants /usr/share/unicode/Unihan_Variants.txt.bz2 CACHE FILEPATH
    "Unihan variants file, the source of the traditional-to-simplified table")
set(simplified_table ${CMAKE_BINARY_DIR}/generated/simplified_table.cpp)
add_custom_command(
  OUTPUT ${simplified_table}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/generate_simplified_table.py
          ${unihan_variants} ${simplified_table}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/generate_simplified_table.py ${unihan_variants}
  COMMENT "Generating the traditional-to-simplified table"
  VERBATIM)
target_sources(text_win PRIVATE ${simplified_table})
