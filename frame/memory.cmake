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

if(TESSERA_BUILD_GUI)
  target_sources(tessera_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/memory_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/memory_window.h
    ${CMAKE_CURRENT_LIST_DIR}/save_segment_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/save_segment_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/about_box.cpp
    ${CMAKE_CURRENT_LIST_DIR}/about_box.h
    ${CMAKE_CURRENT_LIST_DIR}/file_writing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_writing.h
  )
  target_link_libraries(tessera_ui PUBLIC frame_memory)

  tessera_add_test(frame_memory_window_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/memory_window_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/about_box_test.cpp
    LIBS tessera_ui GUI)
endif()

# How long a page redraw and a scroll through all lines take.
if(TESSERA_BUILD_BENCHMARKS)
  add_executable(memory_page_bench ${CMAKE_CURRENT_LIST_DIR}/bench/memory_page_bench.cpp)
  if(TESSERA_BUILD_GUI)
    target_compile_definitions(memory_page_bench PRIVATE TESSERA_BENCH_WINDOW)
    target_link_libraries(memory_page_bench PRIVATE tessera_ui)
  endif()
  target_link_libraries(memory_page_bench PRIVATE frame_memory benchmark::benchmark)
endif()
