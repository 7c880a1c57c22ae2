# The disassembly listing (GUI-free) and the disassembler window.
add_library(disassembly_listing STATIC disassembly_listing.cpp)
target_link_libraries(disassembly_listing PUBLIC decoder assembler frame_core)

tessera_add_test(disassembly_listing_tests
  SOURCES tests/disassembly_listing_test.cpp
  LIBS disassembly_listing)

if(TESSERA_BUILD_GUI)
  # The find and replace dialog is shared by the source, listing and
  # disassembler windows; it lives with the assembler's windows.
  include(${PROJECT_SOURCE_DIR}/assembler/find_dialog.cmake)

  target_sources(tessera_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/disassembler_window.h
    ${CMAKE_CURRENT_LIST_DIR}/disassembler_window.cpp)
  target_link_libraries(tessera_ui PUBLIC disassembly_listing)

  if(TESSERA_BUILD_BENCHMARKS)
    # A whole-memory run shown in the window; numbers in bench/disassembler.md.
    add_executable(disassembler_benchmark ${CMAKE_CURRENT_LIST_DIR}/disassembler_benchmark.cpp)
    target_link_libraries(disassembler_benchmark PRIVATE tessera_ui benchmark::benchmark)
  endif()

  tessera_add_test(disassembler_window_tests GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/disassembler_window_test.cpp
    LIBS tessera_ui)
endif()
