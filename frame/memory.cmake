# The memory window: its GUI-free page model and RAM image files
# (frame_memory), the window itself, the Save Segment dialog and the About
# box (in tessera_ui), their tests and the page redraw benchmark.
add_library(frame_memory STATIC
  ${CMAKE_CURRENT_LIST_DIR}/memory_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ram_files.cpp
)
target_include_directories(frame_memory PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(frame_memory PUBLIC frame_core)

tessera_add_test(frame_memory_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/memory_page_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/ram_files_test.cpp
  LIBS frame_memory)
