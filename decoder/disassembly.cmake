# The disassembly listing (GUI-free) and the disassembler window.
add_library(disassembly_listing STATIC disassembly_listing.cpp)
target_link_libraries(disassembly_listing PUBLIC decoder frame_core)

tessera_add_test(disassembly_listing_tests
  SOURCES tests/disassembly_listing_test.cpp
  LIBS disassembly_listing)
