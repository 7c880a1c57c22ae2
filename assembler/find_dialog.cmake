# The find and replace dialog (frmFind, frmFindNotFound), shared by the
# source, listing and disassembler windows, and its window tests.
target_sources(tessera_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/find_dialog.h
  ${CMAKE_CURRENT_LIST_DIR}/find_dialog.cpp)

tessera_add_test(find_dialog_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/find_dialog_test.cpp
  LIBS tessera_ui)
